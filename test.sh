#!/usr/bin/env bash
# Sets up, builds both builds, runs every test and ends with one line: N passed, N failed (and
# ", N skipped" when any test skipped itself), after the names of the tests that failed.
set -uo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing test

passed=0
failed=0
skipped=0
failures=()
# Counts one test that failed, by the name it is to be found by.
fail() {
  failed=$((failed + 1))
  failures+=("$1")
}
# Adds the counts of one ctest run, from its closing lines: the skipped among the tests that did
# not run (ctest counts a test that skipped itself among those that passed), and the names of
# those that failed.
count() {
  local log=$1 line total fail skip name
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    fail "ctest of $log (no closing line)"
    return
  fi
  fail=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
  total=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
  skip=$(sed -n '/^The following tests did not run:/,/^$/p' "$log" | grep -cE '\((Skipped|Disabled)\)$')
  passed=$((passed + total - fail - skip))
  skipped=$((skipped + skip))
  failed=$((failed + fail))
  while read -r name; do
    failures+=("$name")
  done < <(sed -n '/^The following tests FAILED:/,/^$/p' "$log" | sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \([^)]*\)$/\1/p')
}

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
# the browser it opens), and what it finds planted beside FILE when it starts.
run_python_suite() {
  echo "== $1"
  /usr/bin/python3 "$2" >"build/$1.log" 2>&1
  tally_python_suite "$1" "$2"
}
# Adds the counts of a unittest suite's run, from its log.
tally_python_suite() {
  local name=$1 script=$2 log="build/$1.log" ran bad skip test
  ran=$(grep -oE '^Ran [0-9]+ tests?' "$log" | grep -oE '[0-9]+' || true)
  if [ -z "$ran" ]; then
    fail "$script (it ran no test)"
    tail -n 20 "$log"
    return
  fi
  bad=0
  for n in $(tail -n 1 "$log" | grep -oE '(failures|errors)=[0-9]+' | grep -oE '[0-9]+'); do
    bad=$((bad + n))
  done
  # A test skipped (one that needs root, say) is counted apart from those that passed.
  skip=$(tail -n 1 "$log" | grep -oE 'skipped=[0-9]+' | grep -oE '[0-9]+' || echo 0)
  passed=$((passed + ran - bad - skip))
  skipped=$((skipped + skip))
  failed=$((failed + bad))
  while read -r test; do
    failures+=("$test")
  done < <(sed -nE 's/^(FAIL|ERROR): (.*)$/\2/p' "$log")
  grep -E '^(FAIL|ERROR): ' "$log" || true
  echo "$ran tests, $bad failed, $skip skipped"
}
run_python_suite studio-browser tests/studio/browser_test.py
run_python_suite studio-page-recovery tests/studio/page_recovery_test.py
run_python_suite studio-kills tests/studio/kill_test.py
run_python_suite studio-life tests/studio/life_test.py
run_python_suite studio-planted tests/studio/planted_test.py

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
/usr/bin/python3 tests/docs/readme_test.py >build/readme.log 2>&1 &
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

wait "$readme"
echo "== readme"
tally_python_suite readme tests/docs/readme_test.py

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

if [ ${#failures[@]} -gt 0 ]; then
  echo "Failed:"
  printf '  %s\n' "${failures[@]}"
fi
echo "$passed passed, $failed failed$([ "$skipped" -gt 0 ] && echo ", $skipped skipped")"
[ "$failed" -eq 0 ]
