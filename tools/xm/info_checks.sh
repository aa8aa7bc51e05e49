#!/usr/bin/env bash
# quillmere-xm info: the carried song's counts, names and pass length as one line of JSON
# and in the summary, and refused files.
# Usage: info_checks.sh QUILLMERE_XM SONG_XM
set -euo pipefail
xm=$1
song=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

expected='{"channels":4,"orders":24,"patterns":15,"instruments":11,"speed":3,"bpm":140,"restart":0,"linear":true,'
actual=$("$xm" info --json "$song")
case "$actual" in
  "$expected"*'"title":"Quillmere"'*'"length_ms":82246,'*'{"name":"kick","samples":1,"sample_list":[{"name":"kick","frames":1000,"bits":8,"loop":"forward",'*) ;;
  *)
    echo "info --json of the carried song: expected $expected... got $actual" >&2
    exit 1
    ;;
esac
summary=$("$xm" info "$song")
for words in "title        Quillmere" "channels     4" "orders       24" "length       1:22.246" "frequencies  linear" \
  "11   1 sample   pad"; do
  grep -qF "$words" <<<"$summary" || { echo "info summary lacks '$words':" >&2; echo "$summary" >&2; exit 1; }
done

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
