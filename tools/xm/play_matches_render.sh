#!/usr/bin/env bash
# quillmere-xm play, and the SDL platform's own audio output, recorded through SDL's
# disk audio driver, hold the very samples that quillmere-xm render writes, for their
# first seconds.
# Usage: play_matches_render.sh QUILLMERE_XM OUTPUT_CHECK PLAY_FIXTURE
set -euo pipefail
here=$(dirname "$0")
xm=$1
check=$2
fixture=$3
seconds=3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
song=$tmp/song.xm
"$fixture" "$song"

"$xm" render "$song" -o "$tmp/render.wav" --seconds $((seconds + 1))
tail -c +45 "$tmp/render.wav" >"$tmp/render.raw"

status=0
# SDL's disk driver announces itself on standard error; keep that out of the way.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/play.raw" timeout -s INT $((seconds + 2)) "$xm" play "$song" \
  >/dev/null 2>"$tmp/play.log" || [ $? -eq 124 ] || { cat "$tmp/play.log" >&2; exit 1; }
bash "$here/compare_recording.sh" "quillmere-xm play" "$tmp/render.raw" "$tmp/play.raw" $seconds || status=1

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/output.raw" "$check" "$song" $((seconds + 1)) 2>"$tmp/output.log" ||
  { cat "$tmp/output.log" >&2; exit 1; }
bash "$here/compare_recording.sh" "SDL platform output" "$tmp/render.raw" "$tmp/output.raw" $seconds || status=1
exit $status
