#!/usr/bin/env bash
# The native window's run time under Xvfb: main-menu key 1 to "færdig" in the window's title, for
# both programs' default runs at free tempo (vomber3's with sinke 0), as bench/web/page_speed.mjs
# times the page. Usage: window_speed.sh BUILD (a native build tree, e.g. build/release) [ROUNDS]
set -euo pipefail
build=$(realpath "$1")
rounds=${2:-3}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
display=:$((70 + RANDOM % 200))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
cp -r "$root/vbndata" "$root/vb3data" "$work/"
cd "$work"
sleep 0.5
now() { date +%s.%N; }
# WM_NAME: the title as Xlib sets it (the bytes of its UTF-8, read as Latin-1).
title() { xprop -id "$1" WM_NAME 2>/dev/null || true; }
for program in vombern vomber3; do
  best=
  for ((i = 1; i <= rounds; i++)); do
    case $program in vombern) binary=$build/nbody/vombern ;; *) binary=$build/threebody/vomber3 ;; esac
    "$binary" --window --tempo fri >/dev/null 2>&1 &
    pid=$!
    id=
    for _ in $(seq 200); do id=$(xdotool search --onlyvisible --class "^$program$" 2>/dev/null | head -1) && [ -n "$id" ] && break; sleep 0.05; done
    sleep 0.5
    xdotool mousemove 0 0
    if [ "$program" = vomber3 ]; then
      xdotool type --delay 50 3430
      for _ in 1 2 3; do xdotool key Return; sleep 0.1; done
      sleep 0.3
    fi
    start=$(now)
    xdotool key 1
    until [[ $(title "$id") == *rdig* || $(title "$id") == *stoppet* ]]; do
      (( $(echo "$(now) - $start > 300" | bc) )) && { echo "$program: no end in 300 s" >&2; exit 1; }
    done
    end=$(now)
    t=$(echo "$end - $start" | bc)
    echo "$program round $i: $t s"
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc) )); then best=$t; fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  echo "$program: best $best s"
done
