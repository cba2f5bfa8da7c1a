#!/bin/sh
# The instructions each case of reader_cost (the strict JSON readers) and history_cost (an edit as
# the studio's history grows) takes, counted by callgrind: repeatable, unlike a time.
# Usage: bench/instruction_cost.sh [BUILD_DIR]
set -eu
build=${1:-build/native}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for program in reader_cost history_cost; do
  tool="$build/bench/$program"
  for case in $("$tool"); do
    valgrind --tool=callgrind --toggle-collect=measured --callgrind-out-file="$out/$case" \
      "$tool" "$case" >/dev/null 2>&1
    instructions=$(sed -n 's/^summary: //p' "$out/$case")
    printf '%-26s %14s instructions\n' "$case" "$instructions"
  done
done
