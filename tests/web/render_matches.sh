#!/usr/bin/env bash
# The web build's player, run under node, renders the carried song exactly as the native
# quillmere-xm render does: the first 5 s and one whole pass, byte for byte.
#   render_matches.sh RENDER_SONG_JS QUILLMERE_XM SONG_XM
set -euo pipefail
render_js=$1 xm=$2 song=$3
if [ ! -x "$xm" ]; then
  echo "no native quillmere-xm at $xm: build the linux preset first" >&2
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The WAV's data chunk: quillmere-xm writes a 44-byte header with "data" at byte 36.
wav_data() {
  [ "$(dd if="$1" bs=1 skip=36 count=4 status=none)" = data ] || { echo "$1: no plain PCM header" >&2; exit 1; }
  tail -c +45 "$1" > "$2"
}

status=0
for length in 5 pass; do
  if [ $length = pass ]; then
    "$xm" render "$song" -o "$tmp/native.wav" --force
  else
    "$xm" render "$song" -o "$tmp/native.wav" --seconds $length --force
  fi
  wav_data "$tmp/native.wav" "$tmp/native.raw"
  frames=$(( $(stat -c %s "$tmp/native.raw") / 4 ))
  [ "$frames" -gt 0 ] || { echo "native render of $length is empty" >&2; exit 1; }
  node --no-experimental-fetch "$render_js" "$frames" "$tmp/web.raw"
  if cmp "$tmp/native.raw" "$tmp/web.raw"; then
    echo "$length: $frames frames identical"
  else
    echo "$length: the web build's render differs from the native one" >&2
    status=1
  fi
done
exit $status
