#!/usr/bin/env bash
# Sets up, builds both builds, runs every test and ends with one line: N passed, N failed (and
# ", N skipped" when any test skipped itself), after the names of the tests that failed.
set -uo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing test

source scripts/tally.sh

run_suite() {
  local preset=$1
  shift
  local log="build/$preset-ctest.log"
  echo "== $preset: build"
  if ! build_preset "$preset" >"build/$preset-build.log" 2>&1; then
    tail -n 40 "build/$preset-build.log"
    fail "the $preset build"
    return
  fi
  echo "== $preset: tests"
  ctest --preset "$preset" "$@" 2>&1 | tee "$log" | grep -E '^ *[0-9]+/[0-9]+ Test|tests passed' |
    grep -vE ' Passed ' || true
  count "$log"
}

# The run's temporary files go to a folder of its own in /tmp, which must be empty at the end and
# goes then: nothing a test makes is left behind. Others may pass through it as through /tmp, to
# the shared folders some tests make for another user.
TMPDIR=$(mktemp -d /tmp/paletas-test-run-XXXXXX)
export TMPDIR
chmod 0711 "$TMPDIR"
trap 'rm -rf "$TMPDIR"' EXIT
mkdir -p build
echo "== format"
if git ls-files '*.cc' '*.h' | grep -v '^res/' | xargs clang-format --dry-run -Werror >build/format.log 2>&1; then
  passed=$((passed + 1))
else
  fail "the C++ formatting"
  echo "formatting differs from .clang-format:"
  grep -E '^[^ ].*error' build/format.log | head -n 10
fi
# The page's code as the C++'s: ESLint and Prettier over web/, pinned in the tests' lock file and
# installed there by the script itself; one pass or fail.
echo "== page: lint and format"
if tests/studio/node/check_page.sh >build/page-check.log 2>&1; then
  passed=$((passed + 1))
else
  fail "the page's ESLint and Prettier"
  echo "web/ does not pass ESLint or Prettier:"
  tail -n 20 build/page-check.log
fi
run_suite native -j "$(nproc)"
run_suite asan -j "$(nproc)"

# Python unittest suites: the studio in a real browser (Debian's headless Chromium, driven by
# Selenium) and its page when the studio goes away, the studio killed in the middle of a save, its life as a process (signals, a kill,
# the browser it opens), what it finds planted beside FILE, and its flows across runs and programs.
# Unbuffered, so that a suite's prints stand where they were made among unittest's lines.
run_python_suite() {
  local status=0
  echo "== $1"
  PYTHONUNBUFFERED=1 /usr/bin/python3 "$2" >"build/$1.log" 2>&1 || status=$?
  tally_python_suite "$1" "$2" "$status"
}
# The closing line as this script makes it, from real ctest and unittest runs.
run_python_suite tally tests/docs/tally_test.py
# Each folder of src/ includes only the layers below it.
run_python_suite layers tests/docs/layers_test.py
# The studio's page in a real browser, one suite a view of it.
run_python_suite studio-page tests/studio/page_test.py
run_python_suite studio-overview tests/studio/overview_test.py
run_python_suite studio-team tests/studio/team_test.py
run_python_suite studio-editor tests/studio/editor_test.py
run_python_suite studio-keys tests/studio/keys_test.py
run_python_suite studio-history tests/studio/history_test.py
run_python_suite studio-match tests/studio/match_test.py
run_python_suite studio-clashes tests/studio/clashes_test.py
run_python_suite studio-palette tests/studio/palette_test.py
run_python_suite studio-packs tests/studio/packs_test.py
run_python_suite studio-save tests/studio/save_test.py
run_python_suite studio-offers tests/studio/offers_test.py
run_python_suite studio-sync tests/studio/sync_test.py
run_python_suite studio-sign-in tests/studio/sign_in_test.py
run_python_suite studio-texts tests/studio/texts_test.py
run_python_suite studio-page-recovery tests/studio/page_recovery_test.py
run_python_suite studio-kills tests/studio/kill_test.py
run_python_suite studio-life tests/studio/life_test.py
run_python_suite studio-planted tests/studio/planted_test.py
run_python_suite studio-flows tests/studio/flows_test.py

# Each fuzz target briefly, from its committed seeds; a crash fails the run.
echo "== fuzz"
if build_preset fuzz >build/fuzz-build.log 2>&1; then
  for target in $(./fuzz.sh); do
    if ./fuzz.sh "$target" "${PALETAS_FUZZ_SECONDS:-5}" >"build/fuzz-$target.log" 2>&1; then
      passed=$((passed + 1))
      echo "fuzz $target: $(grep -o 'stat::number_of_executed_units: [0-9]*' "build/fuzz-$target.log" | grep -o '[0-9]*$') runs, no crash"
    else
      fail "fuzz $target"
      echo "fuzz $target: FAILED"
      grep -E 'ERROR|SUMMARY|Test unit written' "build/fuzz-$target.log" | head -n 5
    fi
  done
else
  tail -n 30 build/fuzz-build.log
  fail "the fuzz build"
fi

# The README as a newcomer follows it (its packages, its fuzz targets, and every command line of
# its sh blocks run on a fresh clone) runs beside the Wine tests, which keep one processor busy at
# most: its builds take the others.
echo "== readme (beside the Wine tests)"
PYTHONUNBUFFERED=1 /usr/bin/python3 tests/docs/readme_test.py >build/readme.log 2>&1 &
readme=$!

# The Wine tests run in a Wine session of their own (tests/win32/wine_session.sh, a fixture of
# ctest's): the private prefix and a display of their own, whatever DISPLAY says. The preview's
# test runs again on displays of 16 and 8 bits a pixel.
run_suite windows
for depth in 16 8; do
  echo "== windows: the preview on a display of $depth bits a pixel"
  PALETAS_DISPLAY_DEPTH=$depth ctest --preset windows -R DisplayDepth 2>&1 |
    tee "build/windows-$depth-ctest.log" | grep -E 'tests passed' || true
  count "build/windows-$depth-ctest.log"
done

# run.sh as a newcomer runs it without a display: it ends well, leaves its screenshot, and
# leaves nothing of its own running.
echo "== run.sh without a display"
# The Xvfb and wineserver processes of this clone's Wine prefix, by their environment: other
# programs' on the machine are not counted.
processes() {
  local pid n=0
  for pid in $(pgrep 'Xvfb|wineserver'); do
    if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$PWD/build/wineprefix"; then
      n=$((n + 1))
    fi
  done
  echo "$n"
}
before=$(processes)
rm -f build/screenshot.png
run_status=0
env -u DISPLAY ./run.sh >build/run-sh.log 2>&1 || run_status=$?
if [ "$run_status" = 0 ] && [ -s build/screenshot.png ] && [ "$(processes)" = "$before" ]; then
  passed=$((passed + 1))
  echo "run.sh: exit 0, $(stat -c %s build/screenshot.png)-byte screenshot, nothing left running"
else
  fail "run.sh without a display"
  echo "run.sh FAILED (exit $run_status; processes before $before, after $(processes)):"
  tail -n 5 build/run-sh.log
fi

readme_status=0
wait "$readme" || readme_status=$?
echo "== readme"
tally_python_suite readme tests/docs/readme_test.py "$readme_status"

# Nothing left of the run's temporary files.
echo "== temporary files"
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 1 -printf '%f\n' | head -n 10)
if [ -z "$left" ]; then
  passed=$((passed + 1))
  echo "nothing left in the run's temporary folder"
else
  fail "temporary files left behind"
  echo "left in $TMPDIR:" $left
fi

closing_line
[ "$failed" -eq 0 ]
