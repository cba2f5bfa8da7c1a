# The counts of a run of suites and its closing line, for test.sh: N passed, N failed (and
# ", N skipped" when any test skipped itself), after the names of the tests that failed.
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

# Adds the counts of a unittest suite's run, from its log and its exit status (when given). The
# counts come from unittest's own lines wherever they stand: its last "Ran N tests" and the result
# line that follows it ("OK" or "FAILED (...)", with "skipped=N"), which a suite's own prints may
# follow or, when its output was buffered, come after. A test counts once however many of its
# subtests failed; a run whose result line says FAILED, that has none, or that exits other than 0
# is never counted as passed.
tally_python_suite() {
  local name=$1 script=$2 status=${3:-0} log="build/$1.log" summary ran result bad skip test
  summary=$(awk '
    /^Ran [0-9]+ tests? in / { ran = $2; result = ""; next }
    ran != "" && result == "" && /^(OK|FAILED)( \(.*\))?$/ { result = $0 }
    END { if (ran != "") print ran "|" result }' "$log")
  if [ -z "$summary" ] || [ "${summary%%|*}" -eq 0 ]; then
    fail "$script (it ran no test)"
    tail -n 20 "$log"
    return
  fi
  ran=${summary%%|*}
  result=${summary#*|}
  # The tests that failed, erred or passed against their expected failure, each once.
  bad=$(sed -nE 's/^(FAIL|ERROR|UNEXPECTED SUCCESS): ([^ ]+ \([^)]*\)).*$/\2/p' "$log" | sort -u |
    wc -l)
  # A test skipped (one that needs root, say) is counted apart from those that passed.
  skip=$(grep -oE 'skipped=[0-9]+' <<<"$result" | grep -oE '[0-9]+' || echo 0)
  passed=$((passed + ran - bad - skip))
  skipped=$((skipped + skip))
  failed=$((failed + bad))
  while read -r test; do
    failures+=("$test")
  done < <(sed -nE 's/^(FAIL|ERROR|UNEXPECTED SUCCESS): (.*)$/\2/p' "$log")
  grep -E '^(FAIL|ERROR|UNEXPECTED SUCCESS): ' "$log" || true
  if [ "$bad" -eq 0 ]; then
    if [ -z "$result" ]; then
      fail "$script (no result line after its last \"Ran\")"
      bad=1
    elif [ "${result%% *}" = FAILED ]; then
      fail "$script ($result)"
      bad=1
    elif [ "$status" -ne 0 ]; then
      fail "$script (exit $status)"
      bad=1
    fi
  fi
  echo "$ran tests, $bad failed, $skip skipped"
}

# The names of the tests that failed, and the closing line.
closing_line() {
  if [ ${#failures[@]} -gt 0 ]; then
    echo "Failed:"
    printf '  %s\n' "${failures[@]}"
  fi
  echo "$passed passed, $failed failed$([ "$skipped" -gt 0 ] && echo ", $skipped skipped")"
}
