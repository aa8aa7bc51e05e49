#!/usr/bin/env bash
# Hostile variants of XM files through quillmere-xm info and render beside libopenmpt:
# writes the variants of the given modules (scripts/hostile_variants.py), runs each
# through `info` (the whole pass measurement) and `render` (the first seconds), each with
# a time limit, and asks openmpt123 whether it loads the file. Prints one line a variant
# (outcome, seconds, reason, the peer's verdict) into OUT/results.tsv, then the table of
# outcomes (crashed, hung, over 5 s, refused with a reason, played) and what is refused.
# Usage: hostile.sh OUT MODULE.xm...   (QUILLMERE_BUILD: the build tree, default build/linux, or
# QUILLMERE_XM: the program itself;
# HOSTILE_JOBS: variants run side by side, default 2; HOSTILE_RENDER_SECONDS: default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUILLMERE_BUILD:-$PWD/build/linux}
out=$1
shift
jobs=${HOSTILE_JOBS:-2}
export XM=${QUILLMERE_XM:-$build/tools/xm/quillmere-xm} RENDER_SECONDS=${HOSTILE_RENDER_SECONDS:-3} LIMIT=60
[ -x "$XM" ] || { echo "hostile.sh: build $XM first" >&2; exit 2; }
command -v openmpt123 >/dev/null || { echo "hostile.sh: openmpt123 is needed (Debian openmpt123)" >&2; exit 2; }
rm -rf "$out/variants"
mkdir -p "$out/variants"
python3 scripts/hostile_variants.py "$out/variants" "$@"

# One variant: "name outcome seconds peer reason", tab-separated.
run_one() {
  local file=$1 name started info_status render_status seconds outcome reason peer err
  name=$(basename "$file" .xm)
  err=$(mktemp)
  started=$EPOCHREALTIME
  info_status=0
  timeout "$LIMIT" "$XM" info "$file" >/dev/null 2>"$err" || info_status=$?
  render_status=0
  if [ "$info_status" -eq 0 ]; then
    timeout "$LIMIT" "$XM" render "$file" -o - --raw --seconds "$RENDER_SECONDS" 2>>"$err" >/dev/null ||
      render_status=$?
  fi
  seconds=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
  reason=$(grep -v -e ': the file ends early' -e ': the order list' -e ': more than 128' -e ': the restart' "$err" |
    head -1 | sed 's/^quillmere-xm: [^:]*: //')
  for status in "$info_status" "$render_status"; do
    if [ "$status" -eq 124 ]; then outcome=hung; break; fi
    if [ "$status" -ge 128 ]; then outcome=crashed; break; fi
  done
  if [ -z "${outcome:-}" ]; then
    if [ "$info_status" -ne 0 ] || [ "$render_status" -ne 0 ]; then
      outcome=refused
    elif awk -v s="$seconds" 'BEGIN { exit !(s > 5) }'; then
      outcome=over-5-s
    else
      outcome=played
    fi
  fi
  [ "$outcome" = refused ] || reason=""
  if openmpt123 --info "$file" 2>&1 | grep -q "errors loading"; then peer=refuses; else peer=loads; fi
  rm -f "$err"
  printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$outcome" "$seconds" "$peer" "$reason"
}
export -f run_one

find "$out/variants" -name '*.xm' | sort | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {} >"$out/results.tsv"

echo "variants: $(wc -l <"$out/results.tsv")"
echo "outcome     count  (libopenmpt loads of them)"
for outcome in crashed hung over-5-s refused played; do
  awk -F'\t' -v o="$outcome" '$2 == o { n++; if ($4 == "loads") p++ } END { printf "%-10s %6d  (%d)\n", o, n, p }' \
    "$out/results.tsv"
done
echo
echo "refused, by reason: count, of them loaded by libopenmpt, the kinds of variant"
awk -F'\t' '$2 == "refused" {
    n[$5]++; if ($4 == "loads") p[$5]++
    kind = $1; sub(/^.*--/, "", kind); sub(/-[0-9]+$/, "", kind); sub(/^(pattern|instrument)[0-9]+/, "&", kind)
    if (index(kinds[$5], kind " ") == 0 && length(kinds[$5]) < 200) kinds[$5] = kinds[$5] kind " "
  }
  END { for (r in n) printf "%5d %5d  %s: %s\n", n[r], p[r], r, kinds[r] }' "$out/results.tsv" | sort -rn
echo
echo "slowest:"
sort -t$'\t' -k3 -rn "$out/results.tsv" | head -5 | cut -f1-3
