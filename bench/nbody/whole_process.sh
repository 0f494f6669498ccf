#!/usr/bin/env bash
# vombern --run beside the plain double program of the same run (nbody_plain_run, as the release
# preset builds it and built for this processor), as whole processes on the defaults, the
# shipped examples (most of them a few milliseconds, start-up included) and random systems of
# 3, 14 and 21 bodies: the best of REPEAT runs each, pinned to one processor, and the ratios.
# Then vombern --run by every way of its step that VOMBER_LANES names and this processor runs,
# beside the usual choice (auto).
# Usage: bench/nbody/whole_process.sh [BUILD_DIR] (default build/bench, cmake --preset bench);
# CPU=n pins elsewhere.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/bench}"
repeat="${REPEAT:-3}"
cpu="${CPU:-$(($(nproc) - 1))}"
vombern="$build/nbody/vombern"
plain="$build/bench/nbody/nbody_plain_run"
native="$build/bench/nbody/nbody_plain_run_native"
for p in "$vombern" "$plain" "$native"; do
  [ -x "$p" ] || { echo "missing $p: cmake --preset bench && cmake --build --preset bench" >&2; exit 2; }
done

# The best wall time of `repeat` runs, in milliseconds to a tenth; fails when the command does.
best() {
  local bestns="" start end
  for _ in $(seq "$repeat"); do
    start=$(date +%s%N)
    taskset -c "$cpu" "$@" >/dev/null 2>&1 || return 1
    end=$(date +%s%N)
    if [ -z "$bestns" ] || [ $((end - start)) -lt "$bestns" ]; then bestns=$((end - start)); fi
  done
  awk -v ns="$bestns" 'BEGIN { printf "%.1f\n", ns / 1e6 }'
}

# Random systems of 3, 14 and 21 bodies that all pull, long enough for the start to vanish.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for n in 3 14 21; do
  "$plain" --write-random "$n" "$n" $((600000 / n)) "$work/random$n.vbn"
done

printf '%-14s %10s %10s %10s %9s %9s\n' set "vombern ms" "plain ms" "native ms" "/plain" "/native"
for file in "" vbndata/*.vbn "$work"/random*.vbn; do
  name="${file:-(defaults)}"
  name="${name##*/}"
  if ! v=$(best "$vombern" --run ${file:+"$file"}); then
    printf '%-14s %10s\n' "$name" "stops early (a fault), not compared"
    continue
  fi
  p=$(best "$plain" ${file:+"$file"})
  n=$(best "$native" ${file:+"$file"})
  awk -v s="$name" -v v="$v" -v p="$p" -v n="$n" \
    'BEGIN { printf "%-14s %10d %10d %10d %8.2fx %8.2fx\n", s, v, p, n, v / p, v / n }'
done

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
for value in "${lanes[@]}"; do printf ' %10s %7s' "$value ms" "/auto"; done
printf '\n'
for file in "" vbndata/*.vbn "$work"/random*.vbn; do
  name="${file:-(defaults)}"
  name="${name##*/}"
  printf '%-14s' "$name"
  auto=""
  for value in "${lanes[@]}"; do
    if ! t=$(best env VOMBER_LANES="$value" "$vombern" --run ${file:+"$file"}); then
      printf ' %10s %7s' "fault" ""
      continue
    fi
    auto="${auto:-$t}"
    awk -v t="$t" -v a="$auto" 'BEGIN { printf " %10.1f %6.2fx", t, (a > 0 ? t / a : 0) }'
  done
  printf '\n'
done
