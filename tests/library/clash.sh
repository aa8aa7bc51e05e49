#!/usr/bin/env bash
# Each clash program, linked against the static or the shared library, renders the same
# seconds of a module as quillmere-xm render.
set -euo pipefail
xm_tool="$1" song="$2"
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$xm_tool" render "$song" --seconds 3 --raw -o "$tmp/expected.raw"
for program in "$@"; do
  "$program" "$song" 3 > "$tmp/got.raw"
  cmp "$tmp/expected.raw" "$tmp/got.raw" || { echo "$program: not the rendered bytes" >&2; exit 1; }
  echo "$(basename "$program"): $(stat -c %s "$tmp/got.raw") bytes as rendered"
done
