#!/usr/bin/env bash
# quillmere-xm play ends by itself after the passes asked for: one pass by default, one
# more for each --repeat, each pass the samples render makes of it. Recorded through SDL's
# disk audio driver; each run is waited for until it ends (the timeout only stops a hung one).
# Usage: play_passes.sh QUILLMERE_XM PLAY_FIXTURE
set -euo pipefail
here=$(dirname "$0")
xm=$1
fixture=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$fixture" "$tmp/short.xm" short
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

pass_bytes=$("$xm" render "$tmp/short.xm" -o - --raw | wc -c)
"$xm" render "$tmp/short.xm" -o "$tmp/render.raw" --seconds 10
for repeat in 0 1; do
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/play$repeat.raw" timeout 120 "$xm" play "$tmp/short.xm" \
    --repeat $repeat </dev/null >/dev/null 2>"$tmp/play$repeat.log" || { fail "play --repeat $repeat: exit $?"; continue; }
  passes=$((repeat + 1))
  recorded=$(stat -c %s "$tmp/play$repeat.raw")
  # Render's pass holds the block in which the song returns, play stops as that block is
  # heard: up to two blocks (40 ms) less, or a poll and an SDL buffer more (within 0.5 s).
  if [ "$recorded" -lt $((passes * pass_bytes - 7072)) ] || [ "$recorded" -gt $((passes * pass_bytes + 88200)) ]; then
    fail "play --repeat $repeat recorded $recorded bytes for $passes passes of $pass_bytes"
  fi
  bash "$here/compare_recording.sh" "play --repeat $repeat" "$tmp/render.raw" "$tmp/play$repeat.raw" \
    $((passes * pass_bytes / 176400)) || status=1
done
exit $status
