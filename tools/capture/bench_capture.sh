#!/usr/bin/env bash
# Figures for the capture's speed: one whole pass of the show to MP4 with --jobs N (default:
# every usable processor) and with --jobs 1, in one run, as times and as multiples of the
# show's length. Also a still late in the song. Prints the machine's load beside them, since
# the figures depend on what else it runs.
#   tools/capture/bench_capture.sh build/linux/tools/capture/quillmere-capture [N]
set -euo pipefail
capture="$1"
jobs="${2:-$(nproc)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Runs one capture and prints its wall-clock seconds.
timed() {
  local start end
  start="$(date +%s.%N)"
  "$@" >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  end="$(date +%s.%N)"
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
parallel="$(timed "$capture" --video "$work/parallel.mp4" --jobs "$jobs")"
length="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/parallel.mp4")"
serial="$(timed "$capture" --video "$work/serial.mp4" --jobs 1)"
still="$(timed "$capture" --at 80 --out "$work/still" --jobs 1)"
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v p="$parallel" -v s="$serial" -v l="$length" -v j="$jobs" -v t="$still" 'BEGIN {
  printf "show length        %7.2f s\n", l
  printf "--jobs %-3d         %7.2f s  %.2f x the show\n", j, p, p / l
  printf "--jobs 1           %7.2f s  %.2f x the show\n", s, s / l
  printf "speed-up           %7.2f x\n", s / p
  printf "still at 80 s      %7.2f s\n", t
}'
