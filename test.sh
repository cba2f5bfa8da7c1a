#!/usr/bin/env bash
# Sets up, builds both builds, runs every test and ends with one line: N passed, N failed, N
# skipped.
set -uo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing

passed=0
failed=0
skipped=0
# Adds the counts of one ctest run, from its closing line and its list of tests that did not run:
# ctest counts a skipped test (one that needs root, say) among those that passed.
count() {
  local log=$1 line total fail skip
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    failed=$((failed + 1))
    return
  fi
  fail=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
  total=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
  skip=$(grep -cE '^[[:space:]]*[0-9]+ - .*\(Skipped\)$' "$log" || true)
  passed=$((passed + total - fail - skip))
  failed=$((failed + fail))
  skipped=$((skipped + skip))
}

run_suite() {
  local preset=$1
  shift
  local log="build/$preset-ctest.log"
  echo "== $preset: build"
  if ! build_preset "$preset" >"build/$preset-build.log" 2>&1; then
    tail -n 40 "build/$preset-build.log"
    echo "$preset build failed"
    failed=$((failed + 1))
    return
  fi
  echo "== $preset: tests"
  ctest --preset "$preset" "$@" 2>&1 | tee "$log" | grep -E '^ *[0-9]+/[0-9]+ Test|tests passed|FAILED' | grep -vE ' Passed ' || true
  count "$log"
}

mkdir -p build
echo "== format"
if git ls-files '*.cc' '*.h' | grep -v '^res/' | xargs clang-format --dry-run -Werror >build/format.log 2>&1; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "formatting differs from .clang-format:"
  grep -E '^[^ ].*error' build/format.log | head -n 10
fi
# The page's code as the C++'s: ESLint and Prettier over web/, pinned in the tests' lock file and
# installed there by the script itself; one pass or fail.
echo "== page: lint and format"
if tests/studio/node/check_page.sh >build/page-check.log 2>&1; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "web/ does not pass ESLint or Prettier:"
  tail -n 20 build/page-check.log
fi
run_suite native -j "$(nproc)"
run_suite asan -j "$(nproc)"

# Python unittest suites: the studio in a real browser (Debian's headless Chromium, driven by
# Selenium) and its page when the studio goes away, the studio killed in the middle of a save, its life as a process (signals, a kill,
# the browser it opens), and what it finds planted beside FILE when it starts.
run_python_suite() {
  local name=$1 script=$2 log="build/$1.log" ran bad skip
  echo "== $name"
  /usr/bin/python3 "$script" >"$log" 2>&1
  ran=$(grep -oE '^Ran [0-9]+ tests?' "$log" | grep -oE '[0-9]+' || true)
  if [ -z "$ran" ]; then
    failed=$((failed + 1))
    tail -n 20 "$log"
    return
  fi
  bad=0
  for n in $(grep -oE '(failures|errors)=[0-9]+' "$log" | grep -oE '[0-9]+'); do
    bad=$((bad + n))
  done
  # A test skipped (one that needs root, say) is counted apart from those that passed.
  skip=$(grep -oE 'skipped=[0-9]+' "$log" | grep -oE '[0-9]+' | tail -n 1 || true)
  skip=${skip:-0}
  passed=$((passed + ran - bad - skip))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
  grep -E ' \.\.\. (FAIL|ERROR)' "$log" || true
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
      failed=$((failed + 1))
      echo "fuzz $target: FAILED"
      grep -E 'ERROR|SUMMARY|Test unit written' "build/fuzz-$target.log" | head -n 5
    fi
  done
else
  tail -n 30 build/fuzz-build.log
  failed=$((failed + 1))
fi

# The Wine tests read pixels back: they get a display of their own, whatever DISPLAY says. The
# preview's test runs again on displays of 16 and 8 bits a pixel.
trap stop_wine EXIT
PALETAS_PRIVATE_DISPLAY=1 start_wine
run_suite windows
stop_wine
for depth in 16 8; do
  PALETAS_DISPLAY_DEPTH=$depth PALETAS_PRIVATE_DISPLAY=1 start_wine
  echo "== windows: the preview on a display of $depth bits a pixel"
  ctest --preset windows -R DisplayDepth 2>&1 | tee "build/windows-$depth-ctest.log" |
    grep -E 'tests passed|FAILED' || true
  count "build/windows-$depth-ctest.log"
  stop_wine
done
trap - EXIT

# run.sh as a newcomer runs it without a display: it ends well, leaves its screenshot, and
# leaves nothing of its own running.
echo "== run.sh without a display"
# Xvfb and wineserver processes that are still running (an ended one waiting to be reaped is not).
processes() { ps -eo stat=,args= | grep -v '^Z' | grep -cE '[X]vfb|[w]ineserver' || true; }
before=$(processes)
rm -f build/screenshot.png
run_status=0
env -u DISPLAY ./run.sh >build/run-sh.log 2>&1 || run_status=$?
for _ in $(seq 20); do [ "$(processes)" = "$before" ] && break; sleep 0.1; done
if [ "$run_status" = 0 ] && [ -s build/screenshot.png ] && [ "$(processes)" = "$before" ]; then
  passed=$((passed + 1))
  echo "run.sh: exit 0, $(stat -c %s build/screenshot.png)-byte screenshot, nothing left running"
else
  failed=$((failed + 1))
  echo "run.sh FAILED (exit $run_status; processes before $before, after $(processes)):"
  tail -n 5 build/run-sh.log
fi

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
