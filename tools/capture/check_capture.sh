#!/usr/bin/env bash
# End-to-end check of quillmere-capture: PNG stills of the right size, the same frame
# whichever other frames are saved in the run, and a video with picture and sound.
set -euo pipefail
capture="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "check_capture: $*" >&2; exit 1; }

# The refusals of bad command lines are cases in check_command_line.sh.
"$capture" --at 0.5,7.4 --out "$work/a" >/dev/null 2>&1 || fail "stills run failed"
"$capture" --at 7.4 --out "$work/b" >/dev/null 2>&1 || fail "single still run failed"
for f in "$work/a/t0000.500.png" "$work/a/t0007.400.png" "$work/b/t0007.400.png"; do
  [ -f "$f" ] || fail "missing $f"
  # The IHDR chunk: width and height as big-endian 32-bit numbers at bytes 16 and 20.
  size="$(od -An -tu1 -j16 -N8 "$f" | tr -s ' ' | sed 's/^ //')"
  [ "$size" = "0 0 5 0 0 0 2 208" ] || fail "$f is not 1280x720 ($size)"
done
cmp -s "$work/a/t0007.400.png" "$work/b/t0007.400.png" || fail "the frame at 7.4 s depends on which frames were saved"
if cmp -s "$work/a/t0000.500.png" "$work/a/t0007.400.png"; then fail "two song times gave the same picture"; fi

if command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null; then
  "$capture" --video "$work/v.mp4" --seconds 2 --fps 30 >/dev/null 2>&1 || fail "video run failed"
  streams="$(ffprobe -v error -show_entries stream=codec_name,width,height,nb_frames,sample_rate,channels -of csv=p=0 "$work/v.mp4")"
  echo "$streams" | grep -q '^h264,1280,720,60$' || fail "unexpected video stream: $streams"
  echo "$streams" | grep -q '^aac,44100,2,' || fail "unexpected sound stream: $streams"
  ls -A "$work" | grep -q 'quillmere-capture-' && fail "the scratch folder was left behind"
fi
# Without ffmpeg the video run says so and fails.
message="$(PATH=/nonexistent "$capture" --video "$work/none.mp4" --seconds 1 2>&1 || true)"
echo "$message" | grep -q 'ffmpeg is not installed' || fail "no clear message without ffmpeg: $message"
echo "check_capture: all checks passed"
