#!/usr/bin/env bash
# Frames shared among workers come out as one worker makes them: a lossless video made by
# four workers decodes to the same pixels, frame for frame, as one made by a single worker,
# carries the same sound track, and its frames equal the stills of their song times.
set -euo pipefail
capture="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "check_parallel: $*" >&2; exit 1; }
if ! command -v ffmpeg >/dev/null || ! command -v ffprobe >/dev/null; then
  echo "check_parallel: ffmpeg is not installed; nothing to compare"
  exit 0
fi

# Two frames a second over one pass of the song go through every scene, so the runs of four
# workers start in different scenes, after the tunnel has changed the clear colour and after
# scene set-ups; the single worker draws every frame in full.
fps=2
for jobs in 1 4; do
  "$capture" --video "$work/j$jobs.mp4" --fps "$fps" --lossless --jobs "$jobs" \
    >/dev/null 2>"$work/err$jobs" || fail "--jobs $jobs failed: $(cat "$work/err$jobs")"
  # One line per decoded frame: its time stamp and the checksum of its RGB pixels.
  ffmpeg -v error -i "$work/j$jobs.mp4" -map 0:v -pix_fmt rgb24 -f framemd5 - | grep -v '^#' |
    awk -F', *' '{print $3, $6}' >"$work/frames$jobs"
  ffmpeg -v error -i "$work/j$jobs.mp4" -map 0:a -c copy -f md5 - >"$work/sound$jobs"
done
frames="$(wc -l <"$work/frames1")"
[ "$frames" -gt 150 ] || fail "one worker made $frames frames of a pass of over 75 s"
[ "$(wc -l <"$work/frames4")" = "$frames" ] || fail "four workers made $(wc -l <"$work/frames4") frames, not $frames"
diff "$work/frames1" "$work/frames4" >"$work/diff" || fail "four workers made other frames: $(head -4 "$work/diff")"
cmp -s "$work/sound1" "$work/sound4" || fail "four workers made another sound track"
[ "$(sort -u -k2 "$work/frames1" | wc -l)" -gt $((frames / 2)) ] || fail "the frames hardly change: nothing was compared"

# Stills step over every frame before theirs without drawing it; they must still equal the
# drawn frames, at the ends, about where four workers' runs meet, and late in the song.
last=$((frames - 1)) quarter=$((frames / 4))
picks="0 $((quarter - 1)) $quarter $((quarter + 1)) $((2 * quarter)) $((3 * quarter)) $last"
times="$(for frame in $picks; do awk -v f="$frame" -v r="$fps" 'BEGIN { printf "%.3f,", f / r }'; done)"
"$capture" --at "${times%,}" --out "$work/stills" --fps "$fps" --jobs 1 >"$work/stills.txt" 2>/dev/null ||
  fail "stills at $times failed"
for frame in $picks; do
  png="$(awk -v f="$frame" '$3 == f {print $1}' "$work/stills.txt")"
  [ -n "$png" ] || fail "no still for frame $frame: $(cat "$work/stills.txt")"
  still="$(ffmpeg -v error -i "$png" -pix_fmt rgb24 -f framemd5 - | grep -v '^#' | awk -F', *' '{print $6}')"
  [ "$(sed -n "$((frame + 1))p" "$work/frames4" | awk '{print $2}')" = "$still" ] ||
    fail "frame $frame of the video is not the still at its song time"
done
echo "check_parallel: all checks passed"
