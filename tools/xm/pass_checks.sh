#!/usr/bin/env bash
# One pass of songs whose pass is easy to get wrong, through info and render: a song of one
# order and one that restarts at its last order last as long as openmpt123 says, within a
# block (20 ms) and no shorter; a song that never comes back at 32767 BPM stops at the
# bound of work, which info names, and render writes exactly the length info gives.
# Usage: pass_checks.sh QUILLMERE_XM PASS_FIXTURE
set -euo pipefail
xm=$1
fixture=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# Milliseconds of one pass (its first subsong) as openmpt123 reports it ("Duration...: 00:01.920").
peer_pass_ms() {
  openmpt123 --subsong 0 --info "$1" 2>/dev/null |
    awk -F': ' '/^Duration/ { split($2, t, ":"); printf "%d\n", (t[1] * 60 + t[2]) * 1000 + 0.5 }'
}
info_ms() { "$xm" info --json "$1" | sed -n 's/.*"length_ms":\([0-9]*\),.*/\1/p'; }
render_ms() {
  local bytes
  bytes=$("$xm" render "$1" -o - --raw | wc -c)
  echo $(((bytes / 4 * 1000 + 22050) / 44100))
}

for name in one-order restart-last; do
  "$fixture" "$tmp/$name.xm" "$name"
  peer=$(peer_pass_ms "$tmp/$name.xm")
  [ -n "$peer" ] || { fail "$name: openmpt123 gives no duration"; continue; }
  for tool in info render; do
    ours=$("${tool}_ms" "$tmp/$name.xm")
    if [ -z "$ours" ] || [ "$ours" -lt "$peer" ] || [ "$ours" -gt $((peer + 20)) ]; then
      fail "$name: $tool gives one pass of ${ours:-nothing} ms, openmpt123 $peer ms"
    else
      echo "$name: $tool $ours ms, openmpt123 $peer ms"
    fi
  done
  "$xm" info "$tmp/$name.xm" | grep -q "(one pass)" || fail "$name: info does not call it one pass"
done

"$fixture" "$tmp/endless.xm" endless
summary=$("$xm" info "$tmp/endless.xm")
grep -q "or more (measuring stopped at its bound of [0-9]* channel ticks)" <<<"$summary" ||
  fail "endless: info does not name the bound: $(grep length <<<"$summary")"
"$xm" info --json "$tmp/endless.xm" | grep -q '"pass_returns":false,"pass_work_limited":true' ||
  fail "endless: info --json does not say the bound was reached"
reported=$(info_ms "$tmp/endless.xm")
rendered=$(render_ms "$tmp/endless.xm")
# Far below the 30 minutes of song the time limit alone would allow.
if [ -z "$reported" ] || [ "$reported" -ne "$rendered" ] || [ "$reported" -ge 60000 ]; then
  fail "endless: info gives ${reported:-nothing} ms, render writes $rendered ms"
else
  echo "endless: info and render $reported ms, stopped by the bound of work"
fi
exit $status
