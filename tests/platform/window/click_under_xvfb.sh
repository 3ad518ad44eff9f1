#!/usr/bin/env bash
# Opens the click probe on a virtual display, clicks its button with the pointer, then
# presses its key, and expects both clicks. Exits 77 (skipped) without the display tools.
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
  id=$(xdotool search --sync --name "Click Probe" | head -n 1)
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
