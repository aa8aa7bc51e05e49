#!/usr/bin/env bash
# quillmere-xm info: the carried song's counts as one line of JSON, and a refused file.
# Usage: info_checks.sh QUILLMERE_XM SONG_XM
set -euo pipefail
xm=$1
song=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

expected='{"channels":4,"orders":24,"patterns":15,"instruments":11,"speed":3,"bpm":140,"restart":0,"linear":true}'
actual=$("$xm" info "$song")
if [ "$actual" != "$expected" ]; then
  echo "info of the carried song: expected $expected, got $actual" >&2
  exit 1
fi

printf 'Extended Module:Xnot really a module' > "$tmp/bad.xm"
status=0
"$xm" info "$tmp/bad.xm" > "$tmp/out" 2> "$tmp/err" || status=$?
if [ "$status" -ne 1 ] || [ -s "$tmp/out" ] || [ "$(wc -l < "$tmp/err")" -ne 1 ] || ! grep -q "bad.xm" "$tmp/err"; then
  echo "a refused file must give exit 1 and one line on stderr naming it (exit $status):" >&2
  cat "$tmp/err" >&2
  exit 1
fi
status=0
"$xm" info "$tmp/missing.xm" 2> "$tmp/err" || status=$?
if [ "$status" -ne 1 ] || ! grep -q "missing.xm" "$tmp/err"; then
  echo "a missing file must give exit 1 naming it (exit $status)" >&2
  exit 1
fi
echo "info checks passed: $(cat "$tmp/err")"
