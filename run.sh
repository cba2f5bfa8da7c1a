#!/usr/bin/env bash
# Sets up, builds the Windows program and starts it under Wine in GAME_FOLDER, or in a demo game
# folder under build/demo when none is given. Without a display it runs on a private one, saves a
# screenshot to build/screenshot.png and closes the editor.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing run
mkdir -p build
# Only the programs and the template: the tests' own programs are test.sh's to build.
{ cmake --preset windows && cmake --build --preset windows -j "$(nproc)" --target editor_paletas \
  paletas template; } >build/windows-build.log 2>&1 || { tail -n 40 build/windows-build.log; exit 1; }
exe="$PALETAS_ROOT/build/windows/src/editor_paletas.exe"

headless=0
[ -z "${DISPLAY:-}" ] && headless=1
trap stop_wine EXIT
start_wine

if [ $# -ge 1 ]; then
  folder=$(cd "$1" && pwd)
else
  folder="$PALETAS_ROOT/build/demo"
  if [ ! -f "$folder/tizal.1" ]; then
    wine_run "$PALETAS_ROOT/build/wine-demo.log" "$PALETAS_ROOT/build/windows/src/paletas.exe" \
      demo "Z:$folder" >/dev/null
  fi
  cp "$PALETAS_ROOT/build/windows/mitad.bmp" "$folder/mitad.bmp"
fi
echo "Editor running in $folder"

# What Wine says of the editor (its errors only) goes to build/wine-editor.log, and is shown when
# the editor cannot start.
log="$PALETAS_ROOT/build/wine-editor.log"
if [ "$headless" = 0 ]; then
  (cd "$folder" && wine_run "$log" "$exe")
  exit 0
fi

(cd "$folder" && WINEDEBUG=err+all exec wine "$exe" 2>"$log") &
editor=$!
shot="$PALETAS_ROOT/build/screenshot.png"
# Until the editor's window is there, or the editor has ended; then a second for its first paint.
until xwininfo -root -tree 2>/dev/null | grep -q '"Editor Paletas tizal2"'; do
  if ! kill -0 "$editor" 2>/dev/null; then
    status=0
    wait "$editor" || status=$?
    echo "The editor ended before its window came (status $status); Wine said ($log):" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
  sleep 0.2
done
sleep 1
id=$(xwininfo -root -tree | grep '"Editor Paletas tizal2"' | head -n 1 | awk '{print $1}')
import -window "${id:-root}" "$shot"
wineserver -k >/dev/null 2>&1 || true
wait "$editor" 2>/dev/null || true
echo "Screenshot: $shot"
