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

# Runs one capture and prints its wall-clock seconds and the processor seconds that it, its
# workers and their encoders used.
timed() {
  local TIMEFORMAT='%R %U %S'
  { time "$@" >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; exit 1; }; } 2>"$work/time"
  awk '{ printf "%.2f %.1f\n", $1, $2 + $3 }' "$work/time"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
timed "$capture" --video "$work/parallel.mp4" --jobs "$jobs" >"$work/figures"
read -r parallel parallelCpu <"$work/figures"
length="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/parallel.mp4")"
timed "$capture" --video "$work/serial.mp4" --jobs 1 >"$work/figures"
read -r serial serialCpu <"$work/figures"
timed "$capture" --at 80 --out "$work/still" --jobs 1 >"$work/figures"
read -r still stillCpu <"$work/figures"
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v p="$parallel" -v pc="$parallelCpu" -v s="$serial" -v sc="$serialCpu" -v l="$length" -v j="$jobs" \
  -v t="$still" -v cores="$(nproc)" 'BEGIN {
  printf "show length        %7.2f s\n", l
  printf "--jobs %-3d         %7.2f s  %.2f x the show   %6.1f processor-s\n", j, p, p / l, pc
  printf "--jobs 1           %7.2f s  %.2f x the show   %6.1f processor-s\n", s, s / l, sc
  printf "speed-up           %7.2f x\n", s / p
  printf "all %d processors to themselves: at best %.2f x the show\n", cores, pc / cores / l
  printf "still at 80 s      %7.2f s\n", t
}'
