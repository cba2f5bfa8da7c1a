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

# The names of the tests that failed, and the closing line.
closing_line() {
  if [ ${#failures[@]} -gt 0 ]; then
    echo "Failed:"
    printf '  %s\n' "${failures[@]}"
  fi
  echo "$passed passed, $failed failed$([ "$skipped" -gt 0 ] && echo ", $skipped skipped")"
}
