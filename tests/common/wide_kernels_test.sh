#!/usr/bin/env bash
# Each object file of a kernel built for a wider instruction set defines one external symbol, its
# entry. An inline function of a header, defined there too, could be the copy the linker keeps
# for the baseline code, which would then need instructions the processor may lack.
# Usage: wide_kernels_test.sh OBJECTS FILE_PART ENTRY_PREFIX
#   OBJECTS: the library's object files, separated by ';'; FILE_PART: what names the wide
#   kernels' objects (e.g. double_kernel_avx); ENTRY_PREFIX: how their entry's name begins.
set -euo pipefail
IFS=';' read -ra objects <<<"$1"
file_part=$2
entry_prefix=$3
found=0
for o in "${objects[@]}"; do
  case "$o" in
    *"$file_part"*) ;;
    *) continue ;;
  esac
  found=$((found + 1))
  # Code only (T, W, i); the unwinder's data references that sanitized builds add are no code.
  symbols=$(nm --defined-only --extern-only -C "$o" | awk '$2 ~ /^[TWi]$/' | cut -d' ' -f3-)
  if [ "$(printf '%s\n' "$symbols" | grep -c .)" != 1 ] ||
    ! printf '%s\n' "$symbols" | grep -q "^$entry_prefix"; then
    printf '%s defines more than its entry:\n%s\n' "$o" "$symbols"
    exit 1
  fi
done
[ "$found" = 2 ] || { echo "expected the AVX2 and AVX-512 kernels, found $found"; exit 1; }
echo "each wide kernel defines its entry alone"
