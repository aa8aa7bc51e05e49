#!/usr/bin/env bash
# Frames shared among workers come out as one worker makes them: a lossless video made by
# three workers decodes to the same pixels, frame for frame, as one made by a single worker,
# carries the same sound track, and its frames at and beside the joins equal the stills of
# those song times.
set -euo pipefail
capture="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "check_parallel: $*" >&2; exit 1; }
if ! command -v ffmpeg >/dev/null || ! command -v ffprobe >/dev/null; then
  echo "check_parallel: ffmpeg is not installed; nothing to compare"
  exit 0
fi

fps=30 seconds=1.5 frames=45
for jobs in 1 3; do
  "$capture" --video "$work/j$jobs.mp4" --seconds "$seconds" --fps "$fps" --lossless --jobs "$jobs" \
    >/dev/null 2>"$work/err$jobs" || fail "--jobs $jobs failed: $(cat "$work/err$jobs")"
  # One line per decoded frame: its time stamp and the checksum of its RGB pixels.
  ffmpeg -v error -i "$work/j$jobs.mp4" -map 0:v -pix_fmt rgb24 -f framemd5 - | grep -v '^#' |
    awk -F', *' '{print $3, $6}' >"$work/frames$jobs"
  ffmpeg -v error -i "$work/j$jobs.mp4" -map 0:a -c copy -f md5 - >"$work/sound$jobs"
done
[ "$(wc -l <"$work/frames1")" = "$frames" ] || fail "one worker made $(wc -l <"$work/frames1") frames, not $frames"
diff "$work/frames1" "$work/frames3" >"$work/diff" || fail "three workers made other frames: $(head -4 "$work/diff")"
cmp -s "$work/sound1" "$work/sound3" || fail "three workers made another sound track"
[ "$(sort -u -k2 "$work/frames1" | wc -l)" -gt 10 ] || fail "the frames hardly change: nothing was compared"

# Three workers share 45 frames as runs of about 16, 15 and 14: frames 15 and 16 and 30 and 31
# lie on the joins, 0 and 44 at the ends.
for frame in 0 15 16 30 31 44; do
  time="$(awk -v f="$frame" -v r="$fps" 'BEGIN { printf "%.4f", f / r }')"
  "$capture" --at "$time" --out "$work/stills" --fps "$fps" --jobs 1 >"$work/still.txt" 2>/dev/null || fail "still at $time failed"
  png="$(awk '{print $1}' "$work/still.txt")"
  still="$(ffmpeg -v error -i "$png" -pix_fmt rgb24 -f framemd5 - | grep -v '^#' | awk -F', *' '{print $6}')"
  [ "$(sed -n "$((frame + 1))p" "$work/frames3" | awk '{print $2}')" = "$still" ] ||
    fail "frame $frame of the video is not the still at $time s"
done
echo "check_parallel: all checks passed"
