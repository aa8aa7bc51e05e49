#!/usr/bin/env bash
# The Windows build's waveOut output under Wine: the show's own audio path (one looping
# header over the ring, the play position from waveOutGetPosition) plays the very samples
# that quillmere-xm render writes. Wine plays through ALSA, pointed at a file; that device
# runs faster than real time, and the check waits for the recording to hold enough sound
# rather than for a fixed time.
source "$(dirname "$0")/lib.sh"
require_windows_program "$WIN32_OUTPUT_CHECK"
seconds=20

"$XM_PLAY_FIXTURE" "$E2E_TMP/song.xm"
"$QUILLMERE_XM" render "$E2E_TMP/song.xm" -o "$E2E_TMP/render.wav" --seconds $seconds
tail -c +45 "$E2E_TMP/render.wav" >"$E2E_TMP/render.raw"

start_wine
cd "$E2E_TMP"
# Asked to play far longer than it takes; stopped once the recording holds enough.
launch wine "$WIN32_OUTPUT_CHECK" song.xm 600
status=0
bash "$COMPARE_RECORDING" "waveOut under Wine" "$E2E_TMP/render.raw" "$E2E_TMP/sound.raw" $seconds "$E2E_PROGRAM_PID" ||
  status=1
[ $status = 0 ] || cat "$E2E_TMP/program.err" >&2
exit $status
