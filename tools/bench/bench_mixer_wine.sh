#!/usr/bin/env bash
# The mixer's cost in the Windows build beside the Linux build's, in one run: bench_mixer
# cross-built for i686 with the show's code generation (size-optimised, SSE2 arithmetic, its
# own 64-bit division helpers), run under Wine in a private prefix, then the Linux
# bench_mixer; last, each build's widest form for steady gains and the Windows figure over
# the Linux one.
# Needs the Linux build (scripts/build.sh). Extra arguments go to both benchmarks.
set -euo pipefail
cd "$(dirname "$0")/../.."
linux=${LINUX_BUILD:-build/linux}
out=build/bench-wine
mkdir -p "$out"

music=$(ls src/music/*.cpp | grep -v memory_file.cpp)
i686-w64-mingw32-g++ -std=c++17 -Os -msse2 -mfpmath=sse -fno-exceptions -fno-rtti -Wall -Wextra -Isrc -Itools \
  tools/bench/bench_mixer.cpp $music src/platform/win32/audio_output.cpp src/platform/win32/thread.cpp \
  src/platform/win32/division_helpers.cpp \
  -static -lwinmm -o "$out/bench_mixer.exe"

tmp=$(mktemp -d)
trap 'WINEPREFIX=$tmp/prefix wineserver -k 2>/dev/null || true; rm -rf "$tmp"' EXIT
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all
wineboot -i >/dev/null 2>&1

echo "Windows build under Wine"
wine "$out/bench_mixer.exe" "$@" | tr -d '\r' | tee "$tmp/windows.txt"
echo
echo "Linux build"
"$linux/tools/bench/bench_mixer" "$@" | tee "$tmp/linux.txt"

# The first figure of a case row is its widest form's.
steady() { grep '^forward loop, steady gains' "$1" | awk '{ print $5 }'; }
windows=$(steady "$tmp/windows.txt")
linux_ns=$(steady "$tmp/linux.txt")
echo
awk -v w="$windows" -v l="$linux_ns" 'BEGIN {
  printf "steady gains, widest form: Windows %.3f ns, Linux %.3f ns per voice-frame; Windows/Linux %.2f\n", w, l, w / l }'
