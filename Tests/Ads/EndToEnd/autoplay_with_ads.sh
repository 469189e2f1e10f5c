#!/bin/sh
# A headless autoplay run of five levels from an empty data dir: exactly one interstitial is asked
# for, before level 5 begins; its test ad comes up and the bot closes it; the five levels complete.
# The banner switched on at start-up is in the trace too.
# Usage: autoplay_with_ads.sh LINKPAINT
set -u
linkpaint=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$linkpaint" --headless --autoplay --levels 5 --seed 5 --data-dir "$work/data" --trace "$work/trace.jsonl" \
  2>"$work/stderr.txt"
code=$?
fail() { echo "autoplay_with_ads: $*"; cat "$work/stderr.txt"; exit 1; }
[ "$code" -eq 0 ] || fail "exit code $code"

grep -q '"event":"ad","call":"SetBannerShown","shown":true' "$work/trace.jsonl" || fail "the banner switch is not in the trace"
asks=$(grep -c '"event":"ad","call":"ShowInterstitial","placement":"LevelCompleted"' "$work/trace.jsonl")
[ "$asks" -eq 1 ] || fail "$asks interstitials asked for, not 1"
# The ask comes between the start of level 4 and the start of level 5, and level 5 follows it.
order=$(grep -o '"event":"level_started","number":[0-9]*\|"call":"ShowInterstitial"' "$work/trace.jsonl" | tr '\n' ' ')
case "$order" in
  *'"number":4 "call":"ShowInterstitial" "event":"level_started","number":5'*) ;;
  *) fail "the interstitial is not asked for just before level 5: $order" ;;
esac

shown=$(grep -c 'MobileAds: test ad on screen: Interstitial' "$work/stderr.txt")
closed=$(grep -c 'MobileAds: test ad closed after' "$work/stderr.txt")
[ "$shown" -eq 1 ] || fail "the test ad came up $shown times"
[ "$closed" -eq 1 ] || fail "the test ad was closed $closed times"

completed=$(grep -c '"event":"level_completed"' "$work/trace.jsonl")
[ "$completed" -eq 5 ] || fail "$completed levels completed"
grep -q 'levelsCompleted\\":5' "$work/data/preferences.json" || fail "five levels are not stored"
exit 0
