#!/usr/bin/env bash
# Installs the library into a temporary prefix and builds the examples against it, once
# with pkg-config and once with find_package, as a program outside this tree would. Each C
# program's WAV must equal quillmere-xm render's, and the SDL program's recording under
# SDL's disk driver must hold the C program's samples.
set -euo pipefail
build="$1" examples="$2" xm_tool="$3" song="$4"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" > "$tmp/install.log"
libdir=$(dirname "$(find "$tmp/prefix" -name libquillmere.a)")

"$xm_tool" render "$song" -o "$tmp/pass.wav"
"$xm_tool" render "$song" --seconds 3 -o "$tmp/seconds.wav"
same() {
  cmp "$1" "$2" || { echo "$3: not the bytes quillmere-xm renders" >&2; exit 1; }
  echo "$3: same as quillmere-xm render ($(stat -c %s "$2") bytes)"
}

# pkg-config, shared and static.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
cflags=$(pkg-config --cflags quillmere)
cc -Wall -Wextra -Werror $cflags -o "$tmp/render_pc" "$examples/render_wav.c" $(pkg-config --libs quillmere) \
  -Wl,-rpath,"$(pkg-config --variable=libdir quillmere)"
cc -Wall -Wextra -Werror $cflags -o "$tmp/render_pc_static" "$examples/render_wav.c" \
  "$(pkg-config --variable=libdir quillmere)/libquillmere.a" $(pkg-config --static --libs-only-l quillmere | sed 's/-lquillmere//')
c++ -std=c++17 -Wall -Wextra -Werror $cflags $(pkg-config --cflags sdl2) -o "$tmp/play_pc" "$examples/play_sdl.cpp" \
  $(pkg-config --libs quillmere sdl2) -Wl,-rpath,"$(pkg-config --variable=libdir quillmere)"
"$tmp/render_pc" "$song" "$tmp/a.wav"
same "$tmp/pass.wav" "$tmp/a.wav" "render_wav (pkg-config, one pass)"
"$tmp/render_pc_static" "$song" "$tmp/b.wav" 3
same "$tmp/seconds.wav" "$tmp/b.wav" "render_wav (pkg-config, static, 3 s)"

# find_package.
cmake -S "$examples" -B "$tmp/examples" -DCMAKE_PREFIX_PATH="$tmp/prefix" -DCMAKE_BUILD_TYPE=Release > "$tmp/configure.log"
cmake --build "$tmp/examples" -j2 > "$tmp/build.log" || { cat "$tmp/build.log" >&2; exit 1; }
"$tmp/examples/render_wav" "$song" "$tmp/c.wav" 3
same "$tmp/seconds.wav" "$tmp/c.wav" "render_wav (find_package, 3 s)"
"$tmp/examples/render_wav_static" "$song" "$tmp/d.wav"
same "$tmp/pass.wav" "$tmp/d.wav" "render_wav_static (find_package, one pass)"
"$xm_tool" render "$song" --seconds 1 --raw -o "$tmp/second.raw"
"$tmp/examples/one_second" "$song" > "$tmp/e.raw"
same "$tmp/second.raw" "$tmp/e.raw" "one_second (find_package)"
if ldd "$tmp/examples/render_wav_static" | grep -q quillmere; then
  echo "render_wav_static needs a Quillmere library at run time" >&2
  exit 1
fi

# The SDL programs play 3 s in real time to a file: its first 3 s of sound are the C program's samples.
for player in "$tmp/play_pc" "$tmp/examples/play_sdl"; do
  rm -f "$tmp/played.raw"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/played.raw" timeout 120 "$player" "$song" 3
  tail -c +45 "$tmp/c.wav" > "$tmp/c.raw"
  bytes=$(stat -c %s "$tmp/c.raw")
  [ "$(stat -c %s "$tmp/played.raw")" -ge "$bytes" ] || { echo "$player: recording shorter than 3 s" >&2; exit 1; }
  # SDL's audio thread may write silence while the device is still paused, before the first
  # pull: the recording is compared from the first frame that is not silent in both.
  python3 - "$tmp/c.raw" "$tmp/played.raw" <<'PY' || { echo "$player: recording differs" >&2; exit 1; }
import sys
def sound(path):
    data = open(path, "rb").read()
    start = 0
    while start + 4 <= len(data) and data[start:start + 4] == bytes(4):
        start += 4
    return data[start:]
expected, played = sound(sys.argv[1]), sound(sys.argv[2])
sys.exit(0 if len(expected) > 0 and played[:len(expected)] == expected else 1)
PY
  echo "$(basename "$player"): recording holds the C program's $bytes bytes"
done
