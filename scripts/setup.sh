# Shared by run.sh and test.sh: installs what is missing and prepares Wine on a private display.
# Sourced, not run.

PALETAS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PALETAS_PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev googletest libbenchmark-dev
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64 xvfb xauth x11-utils imagemagick
  nlohmann-json3-dev libcli11-dev libstb-dev zlib1g-dev libz-mingw-w64-dev libboost1.81-dev clang
  libclang-rt-14-dev clang-format python3 chromium chromium-driver python3-selenium strace
  dpkg-dev lintian)

install_missing() {
  local missing=()
  for p in "${PALETAS_PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

build_preset() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$(nproc)"
}

# A private Wine prefix under build/ and an Xvfb on a free display (of PALETAS_DISPLAY_DEPTH bits
# a pixel, 24 by default); stopped by stop_wine, which ends only what was started here.
PALETAS_XVFB_PID=""
start_wine() {
  export WINEPREFIX="$PALETAS_ROOT/build/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  if [ -z "${DISPLAY:-}" ] || [ "${PALETAS_PRIVATE_DISPLAY:-0}" = 1 ]; then
    local n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "1024x768x${PALETAS_DISPLAY_DEPTH:-24}" -nolisten tcp \
      >"$PALETAS_ROOT/build/xvfb.log" 2>&1 &
    PALETAS_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Preparing the Wine prefix (once)..."
    wineboot -i >/dev/null 2>&1
  fi
}

# Every command here may fail (no server left to stop) without ending the caller's trap early.
stop_wine() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "$PALETAS_XVFB_PID" ]; then
    kill "$PALETAS_XVFB_PID" 2>/dev/null || true
    wait "$PALETAS_XVFB_PID" 2>/dev/null || true
    PALETAS_XVFB_PID=""
  fi
  return 0
}
