#!/usr/bin/env bash
# The Windows build's waveOut output under Wine: the show's own audio path (one looping
# header over the ring, the play position from waveOutGetPosition) plays the very samples
# that quillmere-xm render writes, even when its mixing thread is starved for a second, as
# on a busy machine: the ring holds two. Wine plays through ALSA into a file at the pace of
# a sound card (lib.sh), and the check waits for the recording to hold enough sound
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
# Once 4 s are recorded, the newest thread of the program (its mixing thread) is starved.
starve() {
  local deadline=$((SECONDS + 120)) pid
  until [ "$(stat -c %s "$E2E_TMP/sound.raw" 2>/dev/null || echo 0)" -ge $((4 * 176400)) ]; do
    [ $SECONDS -le $deadline ] && kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || return 0
    sleep 0.1
  done
  for pid in $(pgrep -f "$(basename "$WIN32_OUTPUT_CHECK")"); do
    if [ "$(readlink "/proc/$pid/cwd")" = "$E2E_TMP" ]; then
      bash "$(dirname "$0")/starve_thread.sh" "$pid" quillmere-outpu 1 || true
    fi
  done
}
starve &
starver=$!
status=0
bash "$COMPARE_RECORDING" "waveOut under Wine" "$E2E_TMP/render.raw" "$E2E_TMP/sound.raw" $seconds "$E2E_PROGRAM_PID" ||
  status=1
wait "$starver"
[ $status = 0 ] || cat "$E2E_TMP/program.err" >&2
exit $status
