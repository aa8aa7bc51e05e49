#!/usr/bin/env bash
# quillmere-xm play, and the SDL platform's own audio output, recorded through SDL's
# disk audio driver, hold the very samples that quillmere-xm render writes, for their
# first seconds. A recording may begin with silence that SDL played before the song
# started; nothing else may differ.
# Usage: play_matches_render.sh QUILLMERE_XM SDL_OUTPUT_CHECK PLAY_FIXTURE
set -euo pipefail
xm=$1
check=$2
fixture=$3
seconds=3
compare_bytes=$((seconds * 44100 * 4))
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
song=$tmp/song.xm
"$fixture" "$song"

"$xm" render "$song" -o "$tmp/render.wav" --seconds $((seconds + 1))
tail -c +45 "$tmp/render.wav" >"$tmp/render.raw"

# Offset of the first byte that is not zero within the first megabyte, or -1.
first_sound() {
  head -c 1048576 "$1" | od -An -v -tu1 -w1 |
    awk '!found && $1 != 0 { print NR - 1; found = 1 } END { if (!found) print -1 }'
}

render_start=$(first_sound "$tmp/render.raw")
if [ "$render_start" -lt 0 ]; then
  echo "the fixture is silent for its first megabyte" >&2
  exit 1
fi

# compare NAME RECORDING: the recording is the render, after leading silence.
compare() {
  local name=$1 recording=$2
  local start skip
  start=$(first_sound "$recording")
  skip=$((start - render_start))
  if [ "$start" -lt 0 ] || [ "$skip" -lt 0 ] || [ $((skip % 4)) -ne 0 ]; then
    echo "$name: the recording does not start like the render (first sound at byte $start, render at $render_start)" >&2
    return 1
  fi
  if [ "$(stat -c %s "$recording")" -lt $((skip + compare_bytes)) ]; then
    echo "$name: the recording holds less than $seconds s after $skip bytes of silence" >&2
    return 1
  fi
  if ! cmp -s -n "$compare_bytes" -i "$skip:0" "$recording" "$tmp/render.raw"; then
    echo "$name: the samples differ from the render" >&2
    cmp -n "$compare_bytes" -i "$skip:0" "$recording" "$tmp/render.raw" >&2 || true
    return 1
  fi
  echo "$name: $seconds s identical to the render after $((skip / 4)) frames of leading silence"
}

status=0
# SDL's disk driver announces itself on standard error; keep that out of the way.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/play.raw" timeout -s INT $((seconds + 2)) "$xm" play "$song" \
  >/dev/null 2>"$tmp/play.log" || [ $? -eq 124 ] || { cat "$tmp/play.log" >&2; exit 1; }
compare "quillmere-xm play" "$tmp/play.raw" || status=1

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/output.raw" "$check" "$song" $((seconds + 1)) 2>"$tmp/output.log" ||
  { cat "$tmp/output.log" >&2; exit 1; }
compare "SDL platform output" "$tmp/output.raw" || status=1
exit $status
