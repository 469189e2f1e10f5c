#!/bin/sh
# A headless autoplay run on an ad network that is slow to show: an interstitial comes up a moment
# after the level begins, while the bot may be dragging a chain. The ad holds the pointer, so the
# bot lifts its finger from the game, closes the ad through its close button and plays on: every
# test ad that came up is closed and every level asked for is completed.
# Usage: autoplay_slow_ads.sh LINKPAINT
set -u
linkpaint=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/sim.json" <<'JSON'
{"showLatency": {"min": 0.5, "max": 1}}
JSON
"$linkpaint" --headless --autoplay --levels 8 --seed 7 --frames 40000 --ads-sim "$work/sim.json" \
  --data-dir "$work/data" --trace "$work/trace.jsonl" 2>"$work/stderr.txt"
code=$?
fail() { echo "autoplay_slow_ads: $*"; tail -5 "$work/stderr.txt"; exit 1; }
[ "$code" -eq 0 ] || fail "exit code $code"
shown=$(grep -c 'MobileAds: test ad on screen: Interstitial' "$work/stderr.txt")
closed=$(grep -c 'MobileAds: test ad closed after' "$work/stderr.txt")
[ "$shown" -ge 3 ] || fail "only $shown test ads came up"
[ "$closed" -eq "$shown" ] || fail "$closed of $shown test ads were closed"
exit 0
