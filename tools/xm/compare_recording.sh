#!/usr/bin/env bash
# A recording of what an audio output played holds the very samples of a render (raw
# 16-bit stereo, no header) for its first SECONDS. The recording may begin with silence
# that the output played before the song started; nothing else may differ.
# With PID, the recording is still being written by that process: the check first waits
# until it holds SECONDS of sound after its leading silence, or the process has ended, or
# WAIT_LIMIT seconds (default 180) have passed; the caller stops the process afterwards.
# Usage: compare_recording.sh NAME RENDER.raw RECORDING.raw SECONDS [PID]
set -euo pipefail
name=$1
render=$2
recording=$3
compare_bytes=$(($4 * 44100 * 4))
writer=${5:-}

# Offset of the first byte that is not zero within the first megabyte, or -1.
first_sound() {
  [ -e "$1" ] || { echo -1; return; }
  head -c 1048576 "$1" | od -An -v -tu1 -w1 |
    awk '!found && $1 != 0 { print NR - 1; found = 1 } END { if (!found) print -1 }'
}

size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

if [ -n "$writer" ]; then
  deadline=$((SECONDS + ${WAIT_LIMIT:-180}))
  start=-1
  while kill -0 "$writer" 2>/dev/null && [ $SECONDS -le $deadline ]; do
    if [ "$start" -lt 0 ]; then start=$(first_sound "$recording"); fi
    if [ "$start" -ge 0 ] && [ "$(size_of "$recording")" -ge $((start + compare_bytes)) ]; then break; fi
    sleep 0.1
  done
fi

render_start=$(first_sound "$render")
start=$(first_sound "$recording")
skip=$((start - render_start))
if [ "$render_start" -lt 0 ]; then
  echo "$name: the render is silent for its first megabyte" >&2
  exit 1
fi
if [ "$start" -lt 0 ] || [ "$skip" -lt 0 ] || [ $((skip % 4)) -ne 0 ]; then
  echo "$name: the recording does not start like the render (first sound at byte $start, render at $render_start)" >&2
  exit 1
fi
if [ "$(size_of "$recording")" -lt $((skip + compare_bytes)) ]; then
  echo "$name: the recording holds less than $4 s after $skip bytes of silence" >&2
  exit 1
fi
if ! cmp -s -n "$compare_bytes" -i "$skip:0" "$recording" "$render"; then
  echo "$name: the samples differ from the render" >&2
  cmp -n "$compare_bytes" -i "$skip:0" "$recording" "$render" >&2 || true
  exit 1
fi
echo "$name: $4 s identical to the render after $((skip / 4)) frames of leading silence"
