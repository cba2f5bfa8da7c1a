#!/usr/bin/env bash
# ./fuzz.sh                  lists the fuzz targets, one name a line
# ./fuzz.sh TARGET SECONDS   builds and runs one target that long, from its committed seeds
# A crash is saved as fuzz/crash-TARGET-*; add it to fuzz/corpus/TARGET as a regression case.
set -euo pipefail
cd "$(dirname "$0")"
# The targets are the files fuzz/TARGET_fuzz.cc, as the build finds them.
targets=()
for source in fuzz/*_fuzz.cc; do
  name=${source#fuzz/}
  targets+=("${name%_fuzz.cc}")
done
if [ $# -eq 0 ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
target=$1
seconds=${2:-60}
if [[ ! " ${targets[*]} " == *" $target "* ]]; then
  echo "fuzz.sh: no target '$target' (targets: ${targets[*]})" >&2
  exit 2
fi
source scripts/setup.sh
install_missing test
mkdir -p build
# This target alone: test.sh builds them all first, a single run needs only its own.
{ cmake --preset fuzz && cmake --build --preset fuzz -j "$(nproc)" --target "${target}_fuzz"; } \
  >"build/fuzz-$target-build.log" 2>&1 || { tail -n 30 "build/fuzz-$target-build.log"; exit 1; }
work="build/fuzz/corpus-$target"
mkdir -p "$work"
# New inputs go to a working corpus under build/; the committed seeds are only read.
exec "build/fuzz/fuzz/${target}_fuzz" "$work" "fuzz/corpus/$target" -max_total_time="$seconds" \
  -max_len=8192 -print_final_stats=1 -artifact_prefix="fuzz/crash-$target-" -close_fd_mask=3
