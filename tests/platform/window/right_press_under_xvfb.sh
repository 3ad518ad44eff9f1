#!/usr/bin/env bash
# Opens the right-press probe on a virtual display, rests the pointer far from the window's
# middle, presses and releases the right button without moving it, and expects the game to
# have seen no movement at all. Exits 77 (skipped) without the display tools.
set -uo pipefail
probe="$1"
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
export PROBE="$probe"
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  out=$(mktemp)
  trap "rm -f $out" EXIT
  "$PROBE" >"$out" 2>&1 &
  pid=$!
  for _ in $(seq 300); do grep -q ready "$out" && break; sleep 0.1; done
  if ! grep -q ready "$out"; then echo "the probe did not start:"; cat "$out"; kill $pid; exit 1; fi
  id=$(xdotool search --sync --name "Right Press Probe" | head -n 1)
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
