#!/bin/sh
# The instructions each case of reader_cost (the strict JSON readers) and history_cost (an edit as
# the studio's history grows) takes, counted by callgrind: repeatable, unlike a time.
# Usage: bench/instruction_cost.sh [BUILD_DIR]
set -eu
build=${1:-build/native}
if ! command -v valgrind >/dev/null; then
  echo "instruction_cost.sh: valgrind not found (the package valgrind; scripts/setup.sh lists" \
    "it)" >&2
  exit 127
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for program in reader_cost history_cost; do
  tool="$build/bench/$program"
  if [ ! -x "$tool" ]; then
    echo "instruction_cost.sh: no $tool (cmake --build --preset native --target $program)" >&2
    exit 1
  fi
  for case in $("$tool"); do
    status=0
    valgrind --tool=callgrind --toggle-collect=measured --callgrind-out-file="$out/$case" \
      "$tool" "$case" >"$out/$case.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
      echo "instruction_cost.sh: $program $case under callgrind exited $status:" >&2
      tail -n 10 "$out/$case.log" >&2
      exit "$status"
    fi
    instructions=$(sed -n 's/^summary: //p' "$out/$case")
    printf '%-26s %14s instructions\n' "$case" "$instructions"
  done
done
