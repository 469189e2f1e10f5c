#!/bin/sh
# Two seeded headless runs on an ad network with random failures and several callback threads give
# the same trace and the same log, byte for byte.
# Usage: seeded_ads_repeat.sh LINKPAINT
set -u
linkpaint=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/sim.json" <<'JSON'
{"seed": 4, "fillRate": 0.6, "loadFailureRate": 0.2, "showFailureRate": 0.3,
 "loadLatency": {"min": 0.2, "max": 3}, "callbackThread": "Any", "callbackThreadCount": 3}
JSON
for run in 1 2; do
  "$linkpaint" --headless --autoplay --levels 7 --seed 8 --ads-sim "$work/sim.json" --data-dir "$work/data$run" \
    --trace "$work/trace$run.jsonl" 2>"$work/stderr$run.txt" || { echo "run $run failed"; cat "$work/stderr$run.txt"; exit 1; }
done
grep -q '"call":"ShowInterstitial"' "$work/trace1.jsonl" || { echo "no interstitial was asked for"; exit 1; }
cmp "$work/trace1.jsonl" "$work/trace2.jsonl" || { echo "the traces differ"; exit 1; }
cmp "$work/stderr1.txt" "$work/stderr2.txt" || { echo "the logs differ"; exit 1; }
exit 0
