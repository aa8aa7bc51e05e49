#!/usr/bin/env bash
# The web build's figures, printed: the site's size (raw and gzipped), the wasm player's render
# speed beside the native one over the same song seconds, and the live page's frame rate.
#   tests/web/figures.sh [BUILD_WEB_DIR [BUILD_LINUX_DIR]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
web=${1:-$root/build/web} native=${2:-$root/build/linux}
song=$root/src/data/song.xm
seconds=80

raw=0 packed=0
for file in "$web"/site/*; do
  size=$(stat -c %s "$file") zipped=$(gzip -9c "$file" | wc -c)
  printf '%-16s %8d bytes, %7d gzipped\n' "$(basename "$file")" "$size" "$zipped"
  raw=$((raw + size)) packed=$((packed + zipped))
done
printf '%-16s %8d bytes, %7d gzipped\n' "site" "$raw" "$packed"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
node --no-experimental-fetch "$web/tests/web/render_song.js" $((seconds * 44100)) "$tmp/web.raw"
"$native/tools/xm/quillmere-xm" bench "$song" --ring --seconds $seconds | sed -n '2p' | \
  awk '{ printf "native render: %s s of song in %s s, %s x real time\n", $2, $3, $4 }'

node "$here/page_fps.js" "$web/site"
