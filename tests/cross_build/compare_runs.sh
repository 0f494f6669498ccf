#!/usr/bin/env bash
# One data file's batch run in two builds of a program, the save and the CSV compared byte for
# byte, and the exit codes too. With a seed, the file's reals are first varied in their last
# digits (a random data file of the same shape).
#   compare_runs.sh REFERENCE_PROGRAM PROGRAM FILE SEED [RUNNER...]
set -uo pipefail
reference=$1 program=$2 file=$3 seed=$4
shift 4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
name=$(basename "$file")
if [ "$seed" != 0 ]; then
  # Every real of the data file ( d.ddddddddddddddE+dddd) gets new last four digits.
  LC_ALL=C awk -v seed="$seed" 'BEGIN { RS = "\r"; ORS = "\r"; srand(seed) }
    { line = $0
      out = ""
      while (match(line, /[0-9]\.[0-9]{14}E[-+][0-9]{4}/)) {
        token = substr(line, RSTART, RLENGTH)
        digits = sprintf("%04d", int(rand() * 10000))
        token = substr(token, 1, 12) digits substr(token, 17)
        out = out substr(line, 1, RSTART - 1) token
        line = substr(line, RSTART + RLENGTH)
      }
      print out line }' "$file" > "$tmp/$name"
  # awk adds a separator after the last record when the file had none: keep the length.
  head -c "$(stat -c %s "$file")" "$tmp/$name" > "$tmp/in.$name" && mv "$tmp/in.$name" "$tmp/$name"
  file=$tmp/$name
fi
"$reference" --run --save "$tmp/a.$name" --csv "$tmp/a.csv" "$file" > /dev/null 2> "$tmp/a.err"
a=$?
"$@" "$program" --run --save "$tmp/b.$name" --csv "$tmp/b.csv" "$file" > /dev/null 2> "$tmp/b.err"
b=$?
status=0
if [ "$a" != "$b" ]; then
  echo "exit codes differ: $a against $b"
  status=1
fi
for out in "$name" csv; do
  f=a.$out g=b.$out
  [ "$out" = csv ] && f=a.csv g=b.csv
  if [ -e "$tmp/$f" ] || [ -e "$tmp/$g" ]; then
    if ! cmp "$tmp/$f" "$tmp/$g"; then
      status=1
    fi
  fi
done
if [ "$a" != 0 ] && [ "$a" != 1 ]; then
  echo "the reference run failed ($a):"
  cat "$tmp/a.err"
  status=1
fi
exit $status
