# Sourced by bench/threebody/whole_process.sh and bench/nbody/whole_process.sh (from the top of
# the repository, with the script's arguments): the settings both take, the check that the
# programs are built, the best-of timer and the table of a program beside its plain twins.
build="${1:-build/bench}"
repeat="${REPEAT:-3}"
cpu="${CPU:-$(($(nproc) - 1))}"

# Stops the script when one of the programs is not built.
require_built() {
  local p
  for p in "$@"; do
    [ -x "$p" ] && continue
    echo "missing $p: cmake --preset bench && cmake --build --preset bench" >&2
    exit 2
  done
}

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

# compare_plain PROGRAM PLAIN NATIVE FILE...: PROGRAM --run beside the plain program as the
# release preset builds it and as built for this processor, on each FILE ("" for the defaults),
# and the ratios. A set the program stops early on (a fault) is not compared.
compare_plain() {
  local program="$1" plain="$2" native="$3" file name v p n
  shift 3
  printf '%-14s %10s %10s %10s %9s %9s\n' \
    set "${program##*/} ms" "plain ms" "native ms" "/plain" "/native"
  for file in "$@"; do
    name="${file:-(defaults)}"
    name="${name##*/}"
    if ! v=$(best "$program" --run ${file:+"$file"}); then
      printf '%-14s %10s\n' "$name" "stops early (a fault), not compared"
      continue
    fi
    p=$(best "$plain" ${file:+"$file"})
    n=$(best "$native" ${file:+"$file"})
    awk -v s="$name" -v v="$v" -v p="$p" -v n="$n" \
      'BEGIN { printf "%-14s %10.1f %10.1f %10.1f %8.2fx %8.2fx\n", s, v, p, n, v / p, v / n }'
  done
}
