#!/usr/bin/env bash
# The Linux show's use of the machine: runs it windowed on a private Xvfb display with SDL's
# disk audio for SECONDS (default 12), counting its buffer swaps through a small preloaded
# wrapper of SDL_GL_SwapWindow, then prints the CPU seconds it used and its frame count,
# mean and longest interval between frames. Figures only; nothing is asserted.
# Usage: bench_show_frames.sh [SECONDS]   (QUILLMERE_LINUX: the show, default build/linux's)
set -euo pipefail
cd "$(dirname "$0")/../.."
show=${QUILLMERE_LINUX:-build/linux/src/shell/sdl/quillmere}
seconds=${1:-12}
work=$(mktemp -d)
xvfb=""
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/swaps.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
void SDL_GL_SwapWindow(void* window) {
  static void (*swap)(void*);
  static FILE* log;
  if (!swap) swap = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  swap(window);
  if (!log) log = fopen(getenv("SWAP_LOG"), "w");
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (log) fprintf(log, "%.6f\n", now.tv_sec + now.tv_nsec / 1e9);
}
C
cc -shared -fPIC -O2 "$work/swaps.c" -o "$work/swaps.so" -ldl

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
until grep -q '^[0-9]' "$work/display" 2>/dev/null; do sleep 0.1; done
DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" SWAP_LOG="$work/swaps" \
  LD_PRELOAD="$work/swaps.so" "$show" --windowed >/dev/null 2>&1 &
program=$!
sleep "$seconds"
ticks=$(getconf CLK_TCK)
awk -v t="$ticks" -v s="$seconds" '{ printf "CPU: %.2f s in %s s (%.2f processors)\n", ($14 + $15) / t, s, ($14 + $15) / t / s }' \
  "/proc/$program/stat"
awk 'NR > 1 { d = $1 - p; sum += d; n++; if (d > most) most = d } { p = $1 }
  END { printf "frames: %d, mean interval %.2f ms, longest %.1f ms\n", n + 1, 1000 * sum / n, 1000 * most }' "$work/swaps"
