#!/usr/bin/env bash
# Where the bytes of quillmere.exe go: the file's size, each section's size and the file
# bytes it takes after 512-byte alignment, the largest contributors by object file and by
# function from the linker's map, and the change against the sizes recorded in the tree.
# A report, never a verdict: tests/e2e/executable.sh holds the ceiling.
#   exe_size.sh EXE MAP [SIZES]           print the report
#   exe_size.sh --update EXE MAP [SIZES]  print it and record the figures in SIZES
set -euo pipefail
update=0
if [ "${1:-}" = --update ]; then
  update=1
  shift
fi
[ $# -ge 2 ] || {
  echo "usage: $0 [--update] EXE MAP [SIZES]" >&2
  exit 2
}
exe=$1
map=$2
sizes=${3:-$(dirname "$0")/quillmere_exe_size.txt}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
top=${TOP:-15}
for file in "$exe" "$map"; do
  [ -f "$file" ] || {
    echo "$0: no $file" >&2
    exit 1
  }
done

# Hexadecimal by hand: mawk and gawk read "0x..." differently.
hex_awk='function hex(s,   i, n, c) {
  s = tolower(s); sub(/^0x/, "", s); n = 0
  for (i = 1; i <= length(s); i++) { c = index("0123456789abcdef", substr(s, i, 1)); n = n * 16 + c - 1 }
  return n
}'

current=$(mktemp)
trap 'rm -f "$current"' EXIT
headers=$("$objdump" -p "$exe" | awk "$hex_awk"' $1 == "SizeOfHeaders" { print hex($2) }')
{
  echo "file $(stat -c %s "$exe")"
  # Section name, size in memory, and whether the file holds its bytes (.bss does not).
  "$objdump" -h "$exe" | awk "$hex_awk"'
    $1 ~ /^[0-9]+$/ { name = $2; size = hex($3); getline; file = index($0, "CONTENTS") ? 1 : 0
                      printf "%s %d %d\n", name, size, file }'
} >"$current"

echo "== quillmere.exe: $(awk '$1 == "file" { print $2 }' "$current") bytes"
awk -v headers="$headers" '$1 != "file" {
       held = $3 ? int(($2 + 511) / 512) * 512 : 0
       printf "  %-9s %7d bytes, %6d in the file\n", $1, $2, held; total += held }
     END { printf "  %-9s %7s        %6d in the file, and %d of headers\n", "sections", "", total, headers }' "$current"

# Input sections of the map: a line " .name ADDR SIZE FILE" (or the name alone, the rest on
# the next line), then the symbols it defines as "ADDR NAME". Output sections start in the
# first column. A function is named by its first symbol, else by its section's name.
pieces=$(awk "$hex_awk"'
  function flush() {
    if (pending && size > 0) {
      n = symbol != "" ? symbol : piece
      sub(/^\.text\$/, "", n)
      key = piece; sub(/^\.text\$/, "", key); sub(/\..*/, "", key)
      printf "%s\t%d\t%s\t%s\t%s\n", out, size, file, n, key
    }
    pending = 0
  }
  function take(s, f) { size = hex(s); file = f; symbol = ""; pending = 1 }
  /^Linker script and memory map/ { inmap = 1; next }
  !inmap { next }
  /^\.[^ ]+/ { flush(); out = $1; next }
  /^\/DISCARD\// { flush(); out = ""; next }
  /^ \*/ { flush(); next }
  /^ \.[^ ]+/ {
    flush(); piece = $1
    if (NF >= 4 && $2 ~ /^0x/ && $3 ~ /^0x/) take($3, $4); else waiting = 1
    next
  }
  waiting && $1 ~ /^0x/ && $2 ~ /^0x/ { waiting = 0; take($2, $3); next }
  { waiting = 0 }
  pending && symbol == "" && $1 ~ /^0x/ && $2 !~ /^0x/ && $0 !~ /=|PROVIDE/ {
    line = $0; sub(/^ *0x[0-9a-fA-F]+ +/, "", line); symbol = line
  }
  END { flush() }' "$map")

# Link-time optimisation compiles the program's own code into one new object; its functions
# are given back to the objects that define them, by the function sections of the (fat)
# objects in the project's archives that the map names. Inlined functions count in callers.
origins=$(
  sed -n 's/^LOAD //p' "$map" | grep -v '^/' | (
    cd "$(dirname "$map")"
    while read -r archive; do
      if [ -f "$archive" ]; then
        "$objdump" -h "$archive" 2>/dev/null | sed "s|^In archive .*|archive $(basename "$archive")|"
      fi
    done
  ) | awk '$1 == "archive" { archive = $2; next }
           / file format / { member = $1; sub(/:$/, "", member); next }
           $2 ~ /^\.text\$/ { s = $2; sub(/^\.text\$/, "", s); sub(/\..*/, "", s)
                              if (!(s in seen)) { seen[s] = 1; printf "%s\t%s(%s)\n", s, archive, member } }'
)

# Import pieces are named by their library, other pieces by library and member.
attributed=$(awk -F'\t' 'NR == FNR { origin[$1] = $2; next }
  { f = $3 == "dll" ? "(made by the linker)" : $3; sub(/.*\//, "", f)
    if ($1 == ".idata") sub(/\(.*/, "", f)
    if (f ~ /ltrans/) f = ($1 == ".text" && ($5 in origin)) ? origin[$5] : "(link-time code, " $1 ")"
    print $0 "\t" f }' <(echo "$origins") - <<<"$pieces")

echo
echo "== largest objects (bytes in sections the file holds)"
awk -F'\t' '$1 ~ /^\.(text|data|rdata|eh_frame|idata|reloc|tls|CRT)$/ { bytes[$6] += $2; all += $2 }
  END { for (f in bytes) printf "%7d  %s\n", bytes[f], f; printf "%7d  (all objects)\n", all }' <<<"$attributed" |
  sort -rn | head -n $((top + 1))

echo
echo "== largest functions (.text)"
awk -F'\t' '$1 == ".text" { printf "%7d  %s  [%s]\n", $2, $4, $6 }' <<<"$attributed" |
  sort -rn | head -n "$top" | { command -v c++filt >/dev/null && c++filt || cat; }

echo
echo "== against $(basename "$sizes")"
if [ -f "$sizes" ]; then
  awk 'NR == FNR { if ($1 !~ /^#/) was[$1] = $2; next }
       { now[$1] = $2; order[++n] = $1 }
       END {
         for (i = 1; i <= n; i++) {
           k = order[i]
           if (k in was) printf "  %-9s %7d, was %7d: %+d\n", k, now[k], was[k], now[k] - was[k]
           else printf "  %-9s %7d, new\n", k, now[k]
         }
         for (k in was) if (!(k in now)) printf "  %-9s gone, was %d\n", k, was[k]
       }' "$sizes" <(awk '{ print $1, $2 }' "$current")
else
  echo "  no recorded sizes"
fi

if [ $update = 1 ]; then
  {
    echo "# quillmere.exe's size and its sections' sizes in bytes, as tools/bench/exe_size.sh"
    echo "# --update last recorded them; the report prints the change against these figures."
    awk '{ print $1, $2 }' "$current"
  } >"$sizes"
  echo "recorded in $sizes"
fi
