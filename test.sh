#!/usr/bin/env bash
# ./test.sh [STAGE...]         sets up, builds and runs the tests of the stages named (every stage
#                              when none is), in the order below, and ends with one line: N passed,
#                              N failed (and ", N skipped" when any test skipped itself), after the
#                              names of the tests that failed. Exit 0 when none failed.
# ./test.sh --list [STAGE...]  the names of those stages' tests, one a line under each stage, as
#                              the runs name them (building what lists them, as a run would).
# The stages:
#   format   the C++ formatting and the page's ESLint and Prettier
#   unit     the native unit tests (ctest -L unit)
#   cli      the command-line tool's tests, the Debian package among them (ctest -L cli)
#   asan     unit and cli under AddressSanitizer and UndefinedBehaviorSanitizer
#   docs     tests/docs/*_test.py: the closing line, the layers, the README followed as written
#   studio   tests/studio/*_test.py: the studio in a real browser, killed, as a process, planted
#   fuzz     each fuzz target briefly, from its committed seeds
#   windows  the Wine tests, the preview again at 16 and 8 bits a pixel, ./run.sh without a display
set -uo pipefail
cd "$(dirname "$0")"

STAGES=(format unit cli asan docs studio fuzz windows)
usage() {
  echo "usage: ./test.sh [--list] [STAGE...]; the stages: ${STAGES[*]}"
}
listing=0
[ "${1:-}" = --list ] && listing=1 && shift
case "${1:-}" in -h | --help)
  usage
  exit 0
  ;;
esac
chosen=()
for stage in "$@"; do
  if [[ " ${STAGES[*]} " != *" $stage "* ]]; then
    echo "test.sh: no stage \"$stage\"" >&2
    usage >&2
    exit 2
  fi
  chosen+=("$stage")
done
[ ${#chosen[@]} -eq 0 ] && chosen=("${STAGES[@]}")
wanted() { [[ " ${chosen[*]} " == *" $1 "* ]]; }

source scripts/setup.sh
install_missing test
source scripts/tally.sh
mkdir -p build

# The Python suites of a stage, by their files: a new one is found without a word here.
python_suites() {
  local suite
  for suite in "tests/$1"/*_test.py; do
    [ -e "$suite" ] && echo "$suite"
  done
}

# --- The names ---------------------------------------------------------------------------------
if [ "$listing" = 1 ]; then
  # A preset built as test.sh builds it, then the names of its tests that ctest finds (with
  # `ctest_options`: a label, say).
  list_ctest() {
    local preset=$1
    shift
    if ! build_preset "$preset" >"build/$preset-build.log" 2>&1; then
      echo "test.sh: the $preset build failed (build/$preset-build.log)" >&2
      return 1
    fi
    ctest --preset "$preset" -N "$@" 2>"build/$preset-list.log" | sed -nE 's/^ *Test +#[0-9]+: //p'
  }
  # Each suite's tests as the suite itself takes them: tests/docs/tally_test.py ClosingLine.test_x
  # runs that test alone.
  list_python() {
    local suite
    for suite in $(python_suites "$1"); do
      /usr/bin/python3 - "$suite" <<'EOF' || return 1
import importlib, os, sys, unittest
path = sys.argv[1]
folder, name = os.path.split(path)
sys.path.insert(0, os.path.abspath(folder))
def tests(suite):
    for test in suite:
        yield from tests(test) if isinstance(test, unittest.TestSuite) else [test]
for test in tests(unittest.defaultTestLoader.loadTestsFromModule(importlib.import_module(name[:-3]))):
    print(path, test.id().split(".", 1)[1])
EOF
    done
  }
  status=0
  for stage in "${STAGES[@]}"; do
    wanted "$stage" || continue
    echo "== $stage"
    case $stage in
      format) printf '%s\n' "the C++ formatting" "the page's ESLint and Prettier" ;;
      unit | cli) list_ctest native -L "^$stage\$" || status=1 ;;
      asan) list_ctest asan || status=1 ;;
      docs | studio) list_python "$stage" || status=1 ;;
      fuzz) ./fuzz.sh | sed 's/^/fuzz /' || status=1 ;;
      windows)
        # Under Wine, in the Wine tests' own session, which ends with the listing.
        list_ctest windows || status=1
        tests/win32/wine_session.sh stop
        for depth in 16 8; do
          ctest --preset windows -N -R DisplayDepth 2>>build/windows-list.log |
            sed -nE "s/^ *Test +#[0-9]+: (.*)/\\1 at $depth bits a pixel/p"
        done
        echo "run.sh without a display"
        ;;
    esac
  done
  exit $status
fi

# --- The run -----------------------------------------------------------------------------------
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

# A Python suite as the program it is, unbuffered, so that its prints stand where they were made
# among unittest's lines; its log is build/NAME.log.
run_python_suite() {
  local status=0
  echo "== $1"
  PYTHONUNBUFFERED=1 "./$2" >"build/$1.log" 2>&1 || status=$?
  tally_python_suite "$1" "$2" "$status"
}
# The name of a suite's log: studio-kill for tests/studio/kill_test.py.
suite_name() {
  local file=${1##*/}
  echo "$2-${file%_test.py}"
}

# The run's temporary files go to a folder of its own in $TMPDIR (/tmp when unset), which must be
# empty at the end and goes then: nothing a test makes is left behind. Others may pass through it
# as through /tmp, to the shared folders some tests make for another user.
if ! run_folder=$(mktemp -d "${TMPDIR:-/tmp}/paletas-test-run-XXXXXX"); then
  echo "test.sh: no folder of the run's own could be made in ${TMPDIR:-/tmp}" >&2
  exit 1
fi
export TMPDIR=$run_folder
chmod 0711 "$TMPDIR"
trap 'rm -rf "$TMPDIR"' EXIT

if wanted format; then
  echo "== format"
  if git ls-files '*.cc' '*.h' | grep -v '^res/' | xargs clang-format --dry-run -Werror >build/format.log 2>&1; then
    passed=$((passed + 1))
  else
    fail "the C++ formatting"
    echo "formatting differs from .clang-format:"
    grep -E '^[^ ].*error' build/format.log | head -n 10
  fi
  # The page's code as the C++'s: ESLint and Prettier over web/, pinned in the tests' lock file
  # and installed there by the script itself; one pass or fail.
  echo "== page: lint and format"
  if tests/studio/node/check_page.sh >build/page-check.log 2>&1; then
    passed=$((passed + 1))
  else
    fail "the page's ESLint and Prettier"
    echo "web/ does not pass ESLint or Prettier:"
    tail -n 20 build/page-check.log
  fi
fi

# unit and cli are one ctest run of the native build when both are asked for, with every test it
# has, labelled or not.
if wanted unit && wanted cli; then
  run_suite native -j "$(nproc)"
elif wanted unit || wanted cli; then
  run_suite native -j "$(nproc)" -L "^$(wanted unit && echo unit || echo cli)\$"
fi
wanted asan && run_suite asan -j "$(nproc)"

# The README as a newcomer follows it (its packages, its fuzz targets, and every command line of
# its sh blocks run on a fresh clone) runs beside the Wine tests, which keep one processor busy at
# most: its builds take the others. The docs stage's other suites run here.
readme=tests/docs/readme_test.py
if wanted docs; then
  for suite in $(python_suites docs); do
    [ "$suite" = "$readme" ] || run_python_suite "$(suite_name "$suite" docs)" "$suite"
  done
fi
if wanted studio; then
  for suite in $(python_suites studio); do
    run_python_suite "$(suite_name "$suite" studio)" "$suite"
  done
fi

if wanted fuzz; then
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
fi

if wanted docs; then
  echo "== readme$(wanted windows && echo " (beside the Wine tests)")"
  PYTHONUNBUFFERED=1 "./$readme" >build/docs-readme.log 2>&1 &
  readme_pid=$!
fi

if wanted windows; then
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
fi

if wanted docs; then
  readme_status=0
  wait "$readme_pid" || readme_status=$?
  wanted windows && echo "== readme"
  tally_python_suite docs-readme "$readme" "$readme_status"
fi

# Nothing left of the run's temporary files, whatever stages ran.
echo "== temporary files"
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 1 -printf '%f\n' | head -n 10)
if [ -z "$left" ]; then
  passed=$((passed + 1))
  echo "nothing left in the run's temporary folder, $TMPDIR"
else
  fail "temporary files left behind"
  echo "left in $TMPDIR:" $left
fi

closing_line
[ "$failed" -eq 0 ]
