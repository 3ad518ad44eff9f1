#!/usr/bin/env bash
# Opens the click probe on a virtual display, clicks its button with the pointer, then
# presses its key, and expects both clicks. Exits 77 (skipped) without the display tools.
exec "$(dirname "$0")/probe_under_xvfb.sh" "$1" "Click Probe" '
  xdotool mousemove --window "$id" 200 150
  sleep 0.2
  xdotool click --window "$id" 1
  for _ in $(seq 150); do [ "$(grep -c click "$out")" -ge 1 ] && break; sleep 0.1; done
  xdotool key --window "$id" e
  wait $pid
  status=$?
  cat "$out"
  [ "$(grep -c click "$out")" -eq 2 ] && [ $status -eq 0 ]
'
