# Shared by run.sh, test.sh and fuzz.sh: installs what is missing and prepares Wine on a private
# display. Sourced, not run.

PALETAS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# What ./run.sh needs: the Windows programs built and started under Wine on a display, and a
# screenshot of the editor taken.
PALETAS_RUN_PACKAGES=(cmake ninja-build g++ g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine
  wine64 xvfb x11-utils imagemagick nlohmann-json3-dev libcli11-dev libstb-dev libboost1.81-dev
  libz-mingw-w64-dev)
# What ./test.sh and ./fuzz.sh add: the native and sanitizers' builds, GoogleTest for both, the
# fuzzers, the formatting check, the browser suite and the page's checks, the Debian package's
# tools, the man page's renderer and what the README's benchmark lines run (its test runs them).
PALETAS_TEST_PACKAGES=(libgtest-dev libgmock-dev googletest libbenchmark-dev zlib1g-dev clang
  libclang-rt-14-dev clang-format python3 chromium chromium-driver python3-selenium nodejs npm
  strace dpkg-dev lintian groff-base valgrind)
# A package install waits this long for another apt or dpkg (unattended upgrades, say) to let go
# of the package lock rather than stop at once.
PALETAS_APT=(apt-get -o DPkg::Lock::Timeout=600)

# apt-get update takes the package lists' lock without waiting (DPkg::Lock::Timeout is dpkg's
# lock only): it is tried again, for as long, while another apt holds that lock.
apt_update() {
  local tries=0 said
  until said=$(apt-get update -q 2>&1); do
    if ! grep -q "Could not get lock" <<<"$said" || [ $((tries += 1)) -gt 300 ]; then
      echo "$said"
      return 1
    fi
    sleep 2
  done
  echo "$said"
}

# Every name that an installed package is or provides, one a line.
installed_names() {
  dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Provides}\n' 2>/dev/null | awk -F'|' '
    $1 ~ /^ii/ {
      print $2
      n = split($3, provided, ", *")
      for (i = 1; i <= n; i++) { sub(/ .*/, "", provided[i]); if (provided[i] != "") print provided[i] }
    }'
}

# install_missing run|test: installs the packages of that use (test includes run) that are
# missing, as root; otherwise says the command to run as root and stops.
install_missing() {
  local wanted=("${PALETAS_RUN_PACKAGES[@]}") missing=() have
  [ "${1:-test}" = test ] && wanted+=("${PALETAS_TEST_PACKAGES[@]}")
  have=$(installed_names)
  for p in "${wanted[@]}"; do
    grep -qxF "$p" <<<"$have" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local command="apt-get update && ${PALETAS_APT[*]} install -y --no-install-recommends ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}. Install them as root with:" >&2
    echo "  $command" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  mkdir -p "$PALETAS_ROOT/build"
  if ! { apt_update && DEBIAN_FRONTEND=noninteractive "${PALETAS_APT[@]}" install -y -q \
    --no-install-recommends "${missing[@]}"; } >"$PALETAS_ROOT/build/apt.log" 2>&1; then
    tail -n 20 "$PALETAS_ROOT/build/apt.log" >&2
    echo "Installing the packages failed (all of apt's output: build/apt.log); as root:" >&2
    echo "  $command" >&2
    exit 1
  fi
}

build_preset() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$(nproc)"
}

# The private Wine prefix under build/, and Wine quiet and without its .NET and HTML installers.
use_private_prefix() {
  export WINEPREFIX="$PALETAS_ROOT/build/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
}

# The private prefix and, when there is no display or PALETAS_PRIVATE_DISPLAY=1, an Xvfb of
# PALETAS_DISPLAY_DEPTH bits a pixel (24 by default) on a display it finds free itself; stopped by
# stop_wine, which ends only what was started here.
PALETAS_XVFB_PID=""
start_wine() {
  use_private_prefix
  if [ -z "${DISPLAY:-}" ] || [ "${PALETAS_PRIVATE_DISPLAY:-0}" = 1 ]; then
    local number="$PALETAS_ROOT/build/xvfb-display.$$"
    rm -f "$number"
    # Xvfb writes the number of the display it took once it listens there: no other run can take
    # the same number meanwhile, and nothing is waited for but that.
    Xvfb -displayfd 3 -screen 0 "1024x768x${PALETAS_DISPLAY_DEPTH:-24}" -nolisten tcp \
      3>"$number" >"$PALETAS_ROOT/build/xvfb.log" 2>&1 &
    PALETAS_XVFB_PID=$!
    until grep -q '[0-9]' "$number" 2>/dev/null; do
      if ! kill -0 "$PALETAS_XVFB_PID" 2>/dev/null; then
        echo "Xvfb did not start (build/xvfb.log):" >&2
        tail -n 5 "$PALETAS_ROOT/build/xvfb.log" >&2
        PALETAS_XVFB_PID=""
        return 1
      fi
      sleep 0.05
    done
    export DISPLAY=":$(tr -dc 0-9 <"$number")"
    rm -f "$number"
  fi
  make_wine_prefix
}

# The mark of a prefix whose wineboot finished, put in it just before it is moved into place.
PALETAS_PREFIX_MADE=.paletas-prefix-made

# Makes $WINEPREFIX unless it is whole. wineboot works in a folder of its own beside it, which is
# moved into place only once wineboot has finished and its server has ended: a wineboot cut short
# leaves nothing that Wine would take for a prefix (it would start nothing there, and say nothing
# under WINEDEBUG=-all). One found in place without the mark (cut short before this was so) is made
# again. When wineboot fails, what Wine said (WINEDEBUG set to show its errors) is shown. The
# folder of a making cut short (run.sh killed, its terminal closed) goes at the next call.
make_wine_prefix() {
  remove_abandoned_makings
  [ -f "$WINEPREFIX/$PALETAS_PREFIX_MADE" ] && return 0
  local target=$WINEPREFIX making lock status=0
  local log="$target-wineboot.log"
  mkdir -p "$(dirname "$target")"
  echo "Preparing the Wine prefix (once)..."
  # The folder is locked by this shell alone while it is made (wineboot and its server are not
  # given the lock, so that a kill of this shell lets go of it); a folder whose lock is taken by
  # another's clean-up before this one has it is left to it.
  while :; do
    making=$(mktemp -d "$target.making.XXXXXX") || return 1
    exec {lock}<"$making"
    flock -n "$lock" && [ -d "$making" ] && break
    exec {lock}<&-
  done
  WINEPREFIX=$making WINEDEBUG=err+all wineboot -i >"$log" 2>&1 {lock}<&- || status=$?
  WINEPREFIX=$making stop_wineserver {lock}<&-
  if [ "$status" != 0 ]; then
    echo "Wine could not make its prefix: wineboot -i ended with status $status, saying" \
      "(all of it in $log):" >&2
    tail -n 15 "$log" >&2
    rm -rf "$making"
    exec {lock}<&-
    return 1
  fi
  touch "$making/$PALETAS_PREFIX_MADE"
  if [ -e "$target" ] && [ ! -f "$target/$PALETAS_PREFIX_MADE" ]; then
    echo "The Wine prefix $target was not whole: it is made again"
    stop_wineserver {lock}<&-
    rm -rf "$target"
  fi
  # Another run may have put one in place meanwhile: that one stays.
  mv -T "$making" "$target" 2>/dev/null || rm -rf "$making"
  exec {lock}<&-
}

# Removes the folders beside $WINEPREFIX of makings that no shell makes any more, each with its
# wineserver, if one still runs. A making under way holds its folder's lock: that folder stays; one
# found free is removed under its lock, so that a making that comes to it meanwhile makes another.
remove_abandoned_makings() {
  local folder lock
  for folder in "$WINEPREFIX".making.*; do
    if [ ! -d "$folder" ] || [ -L "$folder" ]; then continue; fi
    exec {lock}<"$folder" 2>/dev/null || continue
    if flock -n "$lock"; then
      WINEPREFIX=$folder stop_wineserver {lock}<&-
      rm -rf "$folder"
    fi
    exec {lock}<&-
  done
}

# Runs the Windows program COMMAND... under Wine with Wine's errors sent to LOG; when it fails,
# says so with what Wine said there, which WINEDEBUG=-all would hide (a DLL that cannot be
# loaded, say), and returns its status.
wine_run() {
  local log=$1 status=0
  shift
  WINEDEBUG=err+all wine "$@" 2>"$log" || status=$?
  if [ "$status" != 0 ]; then
    echo "Under Wine, $(basename "$1") ended with status $status; Wine said ($log):" >&2
    tail -n 15 "$log" >&2
  fi
  return "$status"
}

# Ends the prefix's wineserver and returns once it has ended. Debian's Wine keeps the server's
# socket in a folder $TMPDIR/wine-XXXXXX, named in the prefix's file "wineserver", and leaves it
# behind: then both go, and the next server makes its own.
stop_wineserver() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  local record="$WINEPREFIX/wineserver" name
  [ -f "$record" ] || return 0
  name=$(cat "$record")
  case $name in wine-??????) rm -rf "${TMPDIR:-/tmp}/$name" ;; esac
  rm -f "$record"
}

# Every command here may fail (no server left to stop) without ending the caller's trap early. It
# returns once the prefix's wineserver and the Xvfb have ended.
stop_wine() {
  if [ -n "${WINEPREFIX:-}" ]; then stop_wineserver; fi
  if [ -n "$PALETAS_XVFB_PID" ]; then
    kill "$PALETAS_XVFB_PID" 2>/dev/null || true
    wait "$PALETAS_XVFB_PID" 2>/dev/null || true
    PALETAS_XVFB_PID=""
  fi
  return 0
}
