#!/usr/bin/env bash
# The Windows build's waveOut output under Wine: the show's own audio path (one looping
# header over the ring, the play position from waveOutGetPosition) plays the very samples
# that quillmere-xm render writes. Wine plays through ALSA, pointed here at a file; that
# device runs faster than real time, so a few seconds of waiting cover several rings.
# Needs the Linux build (scripts/build.sh) for render and the fixture song.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux=${LINUX_BUILD:-build/linux}
out=build/waveout
mkdir -p "$out"

# The output check cross-built on the win32 platform; its C runtime starts as usual.
music=$(ls src/music/*.cpp | grep -v memory_file.cpp)
i686-w64-mingw32-g++ -std=c++17 -O2 -msse2 -mfpmath=sse -Wall -Wextra -Isrc -Itools \
  tools/xm/output_check.cpp tools/common/disk_file.cpp $music src/platform/win32/audio_output.cpp \
  src/platform/win32/thread.cpp -static -lwinmm -o "$out/quillmere-output-check.exe"

tmp=$(mktemp -d)
# The prefix's own wineserver goes first, then its files.
trap 'WINEPREFIX=$tmp/prefix wineserver -k 2>/dev/null || true; rm -rf "$tmp"' EXIT
"$linux/tools/xm/quillmere-xm-play-fixture" "$tmp/song.xm"
"$linux/tools/xm/quillmere-xm" render "$tmp/song.xm" -o "$tmp/render.wav" --seconds 20
tail -c +45 "$tmp/render.wav" >"$tmp/render.raw"

mkdir -p "$tmp/home"
printf 'pcm.!default { type file slave.pcm "null" file "%s" format "raw" }\n' "$tmp/waveout.raw" \
  >"$tmp/home/.asoundrc"
export HOME=$tmp/home WINEPREFIX=$tmp/prefix WINEDEBUG=-all
wineboot -i >/dev/null 2>&1
(cd "$tmp" && wine "$root/$out/quillmere-output-check.exe" song.xm 4)

recorded=$(($(stat -c %s "$tmp/waveout.raw") / (44100 * 4)))
seconds=$((recorded < 20 ? recorded : 20))
if [ "$seconds" -lt 3 ]; then
  echo "waveOut under Wine: only $recorded s recorded" >&2
  exit 1
fi
bash tools/xm/compare_recording.sh "waveOut under Wine" "$tmp/render.raw" "$tmp/waveout.raw" "$seconds"
