#!/bin/sh
# The instructions each strict JSON reader takes on each case of reader_cost, counted by callgrind
# (repeatable, unlike a time). Usage: bench/reader_cost.sh [BUILD_DIR]
set -eu
build=${1:-build/native}
tool="$build/bench/reader_cost"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for case in $("$tool"); do
  valgrind --tool=callgrind --toggle-collect=measured --callgrind-out-file="$out/$case" \
    "$tool" "$case" >/dev/null 2>&1
  instructions=$(sed -n 's/^summary: //p' "$out/$case")
  printf '%-26s %14s instructions\n' "$case" "$instructions"
done
