#!/usr/bin/env bash
# probe_under_xvfb.sh PROBE TITLE PLAY: opens the probe's window on a virtual display, waits for
# it to print "ready", then runs PLAY (a shell snippet that drives the window with xdotool; it
# finds the window's id in $id and the probe's output in $out and ends with the verdict).
# Exits 77 (skipped) without the display tools.
set -uo pipefail
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
export PROBE="$1" TITLE="$2" PLAY="$3"
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  out=$(mktemp)
  trap "rm -f $out" EXIT
  "$PROBE" >"$out" 2>&1 &
  pid=$!
  for _ in $(seq 300); do grep -q ready "$out" && break; sleep 0.1; done
  if ! grep -q ready "$out"; then echo "the probe did not start:"; cat "$out"; kill $pid; exit 1; fi
  id=$(xdotool search --sync --name "$TITLE" | head -n 1)
  eval "$PLAY"
'
