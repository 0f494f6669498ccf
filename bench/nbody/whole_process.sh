#!/usr/bin/env bash
# vombern --run beside the plain double program of the same run (nbody_plain_run, as the release
# preset builds it and built for this processor), as whole processes on the defaults, the
# shipped examples (most of them a few milliseconds, start-up included) and random systems of
# 3, 8, 14 and 21 bodies: the best of REPEAT runs each, pinned to one processor, and the ratios.
# Then vombern --run by every way of its step that VOMBER_LANES names and this processor runs,
# beside the usual choice (auto) and beside the plain program.
# Usage: bench/nbody/whole_process.sh [BUILD_DIR] (default build/bench, cmake --preset bench);
# CPU=n pins elsewhere.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/whole_process_common.sh "$@"
vombern="$build/nbody/vombern"
plain="$build/bench/nbody/nbody_plain_run"
native="$build/bench/nbody/nbody_plain_run_native"
require_built "$vombern" "$plain" "$native"

# Random systems of 3, 8, 14 and 21 bodies that all pull, long enough for the start to vanish.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for n in 3 8 14 21; do
  "$plain" --write-random "$n" "$n" $((600000 / n)) "$work/random$n.vbn"
done

compare_plain "$vombern" "$plain" "$native" "" vbndata/*.vbn "$work"/random*.vbn

# The values the program takes here: it refuses lanes the processor lacks.
lanes=()
for value in auto baseline avx2 avx512 extended; do
  if VOMBER_LANES="$value" "$vombern" --run vbndata/kepler.vbn >/dev/null 2>&1; then
    lanes+=("$value")
  else
    echo "VOMBER_LANES=$value: not on this processor"
  fi
done
echo
printf '%-14s' set
for value in "${lanes[@]}"; do printf ' %10s %7s %7s' "$value ms" "/auto" "/plain"; done
printf '\n'
for file in "" vbndata/*.vbn "$work"/random*.vbn; do
  name="${file:-(defaults)}"
  name="${name##*/}"
  printf '%-14s' "$name"
  auto=""
  p=$(best "$plain" ${file:+"$file"})
  for value in "${lanes[@]}"; do
    if ! t=$(best env VOMBER_LANES="$value" "$vombern" --run ${file:+"$file"}); then
      printf ' %10s %7s %7s' "fault" "" ""
      continue
    fi
    auto="${auto:-$t}"
    awk -v t="$t" -v a="$auto" -v p="$p" \
      'BEGIN { printf " %10.1f %6.2fx %6.2fx", t, (a > 0 ? t / a : 0), (p > 0 ? t / p : 0) }'
  done
  printf '\n'
done
