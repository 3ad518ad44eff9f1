#!/usr/bin/env bash
# Opens the right-press probe on a virtual display, rests the pointer far from the window's
# middle, presses and releases the right button without moving it, and expects the game to
# have seen no movement at all. Exits 77 (skipped) without the display tools.
exec "$(dirname "$0")/probe_under_xvfb.sh" "$1" "Right Press Probe" '
  xdotool mousemove --window "$id" 30 40
  sleep 0.3
  xdotool mousedown 3
  sleep 0.5
  xdotool mouseup 3
  wait $pid
  status=$?
  cat "$out"
  [ $status -eq 0 ] && grep -q "^moved 0.0 0.0" "$out"
'
