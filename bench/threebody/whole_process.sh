#!/usr/bin/env bash
# vomber3 --run beside the plain double program of the same run (threebody_plain_run, as the
# release preset builds it and built for this processor), as whole processes on the defaults and
# the shipped examples: the best of REPEAT runs each, pinned to one processor, and the ratios.
# Then, where a software-extended build is there too (SOFT, default build/soft-release: cmake
# --preset soft-release), both programs' --run in it beside this build's, the ratio soft / x87.
# Usage: bench/threebody/whole_process.sh [BUILD_DIR] (default build/bench, cmake --preset
# bench); CPU=n pins elsewhere.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/whole_process_common.sh "$@"
soft="${SOFT:-build/soft-release}"
vomber3="$build/threebody/vomber3"
plain="$build/bench/threebody/threebody_plain_run"
native="$build/bench/threebody/threebody_plain_run_native"
require_built "$vomber3" "$plain" "$native"

compare_plain "$vomber3" "$plain" "$native" "" vb3data/*.vb3

[ -x "$soft/threebody/vomber3" ] && [ -x "$soft/nbody/vombern" ] || {
  echo "no software-extended build in $soft: the soft / x87 table left out"
  exit 0
}
# The folder of a program in a build.
dir_of() { if [ "$1" = vomber3 ]; then echo threebody; else echo nbody; fi; }
echo
printf '%-22s %10s %10s %9s\n' "program, set" "x87 ms" "soft ms" "soft/x87"
for program in vomber3 vombern; do
  data=vb3data/*.vb3
  [ "$program" = vombern ] && data=vbndata/*.vbn
  for file in "" $data; do
    name="${file:-(defaults)}"
    name="$program ${name##*/}"
    x=$(best "$build/$(dir_of "$program")/$program" --run ${file:+"$file"}) || x=""
    s=$(best "$soft/$(dir_of "$program")/$program" --run ${file:+"$file"}) || s=""
    if [ -z "$x" ] || [ -z "$s" ]; then
      printf '%-22s %10s\n' "$name" "stops early (a fault), not compared"
      continue
    fi
    awk -v n="$name" -v x="$x" -v s="$s" 'BEGIN { printf "%-22s %10.1f %10.1f %8.2fx\n", n, x, s, s / x }'
  done
done
