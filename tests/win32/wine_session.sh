#!/usr/bin/env bash
# The Wine tests' own session: the private Wine prefix under build/ and an Xvfb display of their
# own, whatever WINEPREFIX and DISPLAY the shell that runs ctest has.
#   wine_session.sh start           starts the display (ctest's fixture set-up)
#   wine_session.sh stop            ends the display and the prefix's wineserver (its clean-up)
#   wine_session.sh run COMMAND...  runs COMMAND in the session (every Wine test, through ctest)
# The display is of PALETAS_DISPLAY_DEPTH bits a pixel, 24 by default.
set -euo pipefail
source "$(dirname "$0")/../../scripts/setup.sh"
state="$PALETAS_ROOT/build/wine-session"
use_private_prefix

# Ends the Xvfb that `state` names, if it is still that Xvfb.
stop_display() {
  [ -f "$state" ] || return 0
  local display pid
  read -r display pid <"$state"
  if grep -qa '^Xvfb' "/proc/$pid/cmdline" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    # Xvfb removes its socket and lock as it ends: wait for that, not for a time.
    while [ -e "/proc/$pid" ] && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; do
      sleep 0.05
    done
  fi
  rm -f "$state"
}

case "${1:-}" in
  start)
    mkdir -p "$PALETAS_ROOT/build"
    stop_display
    PALETAS_PRIVATE_DISPLAY=1 start_wine
    echo "$DISPLAY $PALETAS_XVFB_PID" >"$state"
    echo "Wine tests on display $DISPLAY, prefix $WINEPREFIX"
    ;;
  stop)
    stop_wineserver
    stop_display
    ;;
  run)
    shift
    unset DISPLAY
    if [ -f "$state" ]; then
      read -r DISPLAY _ <"$state"
      export DISPLAY
    fi
    exec "$@"
    ;;
  *)
    echo "usage: wine_session.sh start | stop | run COMMAND..." >&2
    exit 2
    ;;
esac
