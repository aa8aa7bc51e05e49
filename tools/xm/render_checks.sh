#!/usr/bin/env bash
# quillmere-xm render: the WAV header, the exact length asked for, one pass through the
# order list as long as openmpt123 reports it (within two blocks, 40 ms), with a jump
# back ending the pass, the same samples as WAV on standard output, FLAC and raw, and a
# refused file named in one line with exit status 1. An interrupted or failed render
# leaves no broken output and keeps the file it was to replace; a closed pipe is no error.
# Usage: render_checks.sh QUILLMERE_XM PLAY_FIXTURE
set -euo pipefail
xm=$1
fixture=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# Little-endian unsigned value of COUNT bytes at OFFSET of FILE.
field() { od -An -tu"$3" -j "$2" -N "$3" "$1" | tr -d ' '; }

check_header() {
  local wav=$1 size
  size=$(stat -c %s "$wav")
  [ "$(head -c 4 "$wav")" = RIFF ] || fail "$wav: no RIFF"
  [ "$(tail -c +9 "$wav" | head -c 8)" = "WAVEfmt " ] || fail "$wav: no WAVE format chunk"
  [ "$(field "$wav" 4 4)" -eq $((size - 8)) ] || fail "$wav: RIFF size"
  [ "$(field "$wav" 20 2)" -eq 1 ] || fail "$wav: not PCM"
  [ "$(field "$wav" 22 2)" -eq 2 ] || fail "$wav: not stereo"
  [ "$(field "$wav" 24 4)" -eq 44100 ] || fail "$wav: not 44100 Hz"
  [ "$(field "$wav" 34 2)" -eq 16 ] || fail "$wav: not 16-bit"
  [ "$(field "$wav" 40 4)" -eq $((size - 44)) ] || fail "$wav: data size"
}

"$fixture" "$tmp/song.xm"
"$fixture" "$tmp/jump.xm" jump
# The fixture with a title: bytes 17 to 36 of the header.
python3 - "$tmp/song.xm" "$tmp/named.xm" <<'PYTHON'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[17:37] = b"A named song".ljust(20, b" ")
open(sys.argv[2], "wb").write(data)
PYTHON

"$xm" render "$tmp/song.xm" -o "$tmp/seconds.wav" --seconds 1.5
check_header "$tmp/seconds.wav"
[ "$(field "$tmp/seconds.wav" 40 4)" -eq $((66150 * 4)) ] || fail "--seconds 1.5 is not 66150 frames"

# Milliseconds of one pass (its first subsong) as openmpt123 reports it ("Duration...: 00:13.711").
peer_pass_ms() {
  openmpt123 --subsong 0 --info "$1" 2>/dev/null |
    awk -F': ' '/^Duration/ { split($2, t, ":"); printf "%d\n", (t[1] * 60 + t[2]) * 1000 + 0.5 }'
}

for name in song jump; do
  "$xm" render "$tmp/$name.xm" -o "$tmp/$name.wav"
  check_header "$tmp/$name.wav"
  ours=$(($(field "$tmp/$name.wav" 40 4) / 4 * 1000 / 44100))
  peer=$(peer_pass_ms "$tmp/$name.xm")
  difference=$((ours - peer))
  if [ -z "$peer" ] || [ "${difference#-}" -gt 40 ]; then
    fail "$name: one pass is $ours ms, openmpt123 says ${peer:-nothing}"
  else
    echo "$name: one pass $ours ms, openmpt123 $peer ms"
  fi
done

# Standard output carries a WAV stream that sox reads whole; FLAC keeps every sample.
"$xm" render "$tmp/song.xm" -o - --seconds 2 | sox -t wav - -n stat 2>"$tmp/stat.txt" || fail "sox cannot read -o -"
grep -q "^Samples read: *176400$" "$tmp/stat.txt" || fail "sox read of -o -: $(head -3 "$tmp/stat.txt")"
"$xm" render "$tmp/song.xm" -o "$tmp/song.flac"
sox "$tmp/song.flac" -t raw "$tmp/flac.raw"
# FLAC carries the song's title and its tracker as tags (the fixture's title is empty).
"$xm" render "$tmp/named.xm" -o "$tmp/named.flac" --seconds 0.5
soxi -a "$tmp/named.flac" >"$tmp/tags.txt"
grep -qx "title=A named song" "$tmp/tags.txt" && grep -q "^software=Quillmere" "$tmp/tags.txt" ||
  fail "the FLAC tags: $(cat "$tmp/tags.txt")"
tail -c +45 "$tmp/song.wav" | cmp -s - "$tmp/flac.raw" || fail "the FLAC render decodes to other samples than the WAV"
"$xm" render "$tmp/song.xm" -o "$tmp/song.raw"
tail -c +45 "$tmp/song.wav" | cmp -s - "$tmp/song.raw" || fail "the raw render holds other bytes than the WAV's data"
"$xm" render "$tmp/song.xm" -o - --raw --seconds 1 | cmp -s - <(head -c 176400 "$tmp/song.raw") ||
  fail "-o - --raw is not the start of the raw render"

# --rate: the player mixes at that rate and the file says so; one pass lasts as long as at
# 44100 Hz (within two 20 ms blocks); 44100 is the usual render to the byte.
"$xm" render "$tmp/song.xm" -o "$tmp/rate48.wav" --rate 48000 --seconds 1.5
[ "$(field "$tmp/rate48.wav" 24 4)" -eq 48000 ] || fail "--rate 48000: the header says $(field "$tmp/rate48.wav" 24 4) Hz"
[ "$(field "$tmp/rate48.wav" 40 4)" -eq $((72000 * 4)) ] || fail "--rate 48000 --seconds 1.5 is not 72000 frames"
sox "$tmp/rate48.wav" -n stat 2>&1 | awk '/^RMS +amplitude/ { exit !($3 > 0.01) }' || fail "--rate 48000 is silent"
"$xm" render "$tmp/song.xm" -o "$tmp/rate96.flac" --rate 96000
ms96=$(soxi -D "$tmp/rate96.flac" | awk '{ printf "%d", $1 * 1000 }')
[ $((ms96 - 13711)) -le 40 ] && [ $((13711 - ms96)) -le 40 ] || fail "one pass at 96000 Hz lasts $ms96 ms, not 13711"
"$xm" render "$tmp/song.xm" -o "$tmp/rate44.raw" --rate 44100
cmp -s "$tmp/rate44.raw" "$tmp/song.raw" || fail "--rate 44100 is not the usual render"

# --start-time is exact: the frames from T, as seconds or m:ss, are the whole render's
# frames from T, to the end of the pass or for the --seconds asked.
"$xm" render "$tmp/song.xm" -o "$tmp/from.raw" --start-time 2.5
tail -c +$((110250 * 4 + 1)) "$tmp/song.raw" | cmp -s - "$tmp/from.raw" ||
  fail "--start-time 2.5 is not the rest of the whole render from 2.5 s"
"$xm" render "$tmp/song.xm" -o "$tmp/from.wav" --start-time 0:07.25 --seconds 1
tail -c +45 "$tmp/from.wav" >"$tmp/from.wav.raw"
cmp -s -i $((319725 * 4)):0 -n 176400 "$tmp/song.raw" "$tmp/from.wav.raw" && [ "$(stat -c %s "$tmp/from.wav.raw")" -eq 176400 ] ||
  fail "--start-time 0:07.25 --seconds 1 is not that second of the whole render"

# Interrupted midway, a render leaves neither a broken output nor its temporary file, and
# the file it was to replace stays as it was. Job control gives the render the default
# SIGINT action that a background job would otherwise lack.
for kind in wav flac; do
  rm -rf "$tmp/kept" && mkdir "$tmp/kept"
  out=$tmp/kept/long.$kind
  printf 'the old recording' >"$out"
  set -m
  "$xm" render "$tmp/song.xm" -o "$out" --force --seconds 30:00 2>"$tmp/interrupted.txt" &
  render=$!
  set +m
  # Midway: once the temporary file beside the output holds a second of sound, far from
  # the 300 MB of the whole (the render is fast, so the file is watched closely).
  for _ in $(seq 6000); do
    part=$(find "$tmp/kept" -name ".long.$kind.part-*" -size +200k | head -1)
    [ -n "$part" ] && break
    sleep 0.01
  done
  [ -n "$part" ] || fail "$kind: no temporary file beside the output while rendering"
  kill -INT "$render"
  ended=0
  wait "$render" || ended=$?
  [ "$ended" -eq 130 ] || fail "$kind: render ended by SIGINT exits with $ended, not 130"
  [ "$(cat "$out")" = "the old recording" ] || fail "$kind: the interrupted render changed the file it was to replace"
  left=$(find "$tmp/kept" -mindepth 1 ! -name "long.$kind" -printf '%P ')
  [ -z "$left" ] || fail "$kind: an interrupted render left $left"
done
# A write that fails (here the file size limit) says why once and leaves nothing behind.
printf 'the old recording' >"$tmp/kept/big.wav"
if (ulimit -f 100 && trap '' XFSZ && "$xm" render "$tmp/song.xm" -o "$tmp/kept/big.wav" --force --seconds 10) \
  2>"$tmp/big.txt"; then
  fail "a render past the file size limit succeeds"
fi
[ "$(wc -l <"$tmp/big.txt")" -eq 1 ] && grep -q "big.wav: File too large$" "$tmp/big.txt" ||
  fail "a failed write: $(cat "$tmp/big.txt")"
[ "$(cat "$tmp/kept/big.wav")" = "the old recording" ] || fail "a failed write changed the file it was to replace"
left=$(find "$tmp/kept" -mindepth 1 -name '.*' -printf '%P ')
[ -z "$left" ] || fail "a failed write left $left"

# A reader that closes the pipe early ends the render at once and quietly, whether
# SIGPIPE ends the program or is ignored and the write fails.
for pipe_signal in default ignored; do
  for form in "-o - --raw" "-o -"; do
    # shellcheck disable=SC2086  # the form is split on purpose
    (
      [ $pipe_signal = ignored ] && trap '' PIPE
      "$xm" render "$tmp/song.xm" $form --seconds 30:00 2>"$tmp/pipe.txt" | head -c 1000 >/dev/null
      echo "${PIPESTATUS[0]}" >"$tmp/pipe.status"
    )
    status_of_render=$(cat "$tmp/pipe.status")
    [ ! -s "$tmp/pipe.txt" ] || fail "render $form | head with SIGPIPE $pipe_signal says: $(cat "$tmp/pipe.txt")"
    case $status_of_render in 0 | 141) ;; *) fail "render $form | head with SIGPIPE $pipe_signal exits $status_of_render" ;; esac
  done
done

printf 'not a module' >"$tmp/refused.xm"
if "$xm" render "$tmp/refused.xm" -o "$tmp/refused.wav" 2>"$tmp/refused.txt"; then
  fail "a refused file renders"
elif [ "$?" -ne 1 ] || [ "$(wc -l <"$tmp/refused.txt")" -ne 1 ] || ! grep -q "refused.xm: " "$tmp/refused.txt"; then
  fail "a refused file: $(cat "$tmp/refused.txt")"
fi
exit $status
