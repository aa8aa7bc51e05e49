#!/usr/bin/env bash
# Real XM files from Debian game packages against the peer players: every file must
# load; the first 60 s rendered by quillmere-xm and by libopenmpt (44100 Hz, linear
# interpolation) must sound alike (loudness envelope and spectrum). Then the CPU time of
# rendering them is printed beside libxmp's and libopenmpt's. Exits non-zero when a file
# does not load or a similarity target is missed. The packages are fetched with `apt-get download` into build/corpus.
# QUILLMERE_BUILD names the build tree (default build/linux).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${QUILLMERE_BUILD:-$root/build/linux}
cache=$root/build/corpus
seconds=60
# The way of playing that the figures are for: the tracker's, as these files were written for it.
rules=${QUILLMERE_RULES:-tracker}
packages=(pekka-kana-2-data flobopuyo bomberclone-data vodovod vor njam-data solarwolf)
envelope_median_target=0.97
envelope_floor=0.80
spectrum_median_target=0.98

if [ ! -f "$build/CMakeCache.txt" ]; then cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null; fi
cmake --build "$build" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target quillmere-xm quillmere-compare >/dev/null
xm=$build/tools/xm/quillmere-xm
compare=$build/tools/compare/quillmere-compare

mkdir -p "$cache/debs" "$cache/files" "$cache/renders"
for package in "${packages[@]}"; do
  if ! ls "$cache/debs/${package}"_*.deb >/dev/null 2>&1; then
    (cd "$cache/debs" && apt-get download -q "$package" >/dev/null)
  fi
done
rm -rf "$cache/extract" "$cache/files"
mkdir -p "$cache/extract" "$cache/files"
for deb in "$cache/debs"/*.deb; do
  package=$(basename "$deb"); package=${package%%_*}
  dpkg -x "$deb" "$cache/extract/$package"
done
# Every module, plain or compressed, as build/corpus/files/PACKAGE--NAME.xm.
while IFS= read -r path; do
  package=${path#"$cache/extract/"}; package=${package%%/*}
  name=$(basename "$path")
  case "$name" in
    *.gz) gzip -dc "$path" >"$cache/files/$package--${name%.gz}" ;;
    *.bz2) bzip2 -dc "$path" >"$cache/files/$package--${name%.bz2}" ;;
    *.xz) xz -dc "$path" >"$cache/files/$package--${name%.xz}" ;;
    *) cp "$path" "$cache/files/$package--$name" ;;
  esac
done < <(find "$cache/extract" -type f \( -iname '*.xm' -o -iname '*.xm.gz' -o -iname '*.xm.bz2' -o -iname '*.xm.xz' \) | sort)
mapfile -t files < <(find "$cache/files" -type f -iname '*.xm' | sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "corpus.sh: no XM files found in ${packages[*]}" >&2
  exit 1
fi

failed=0
# info: one line of JSON for a song; for a refused file one line naming it and the reason.
if ! "$xm" info --json "${files[0]}" | grep -Eqx '\{"channels":[0-9]+,"orders":[0-9]+,"patterns":[0-9]+,"instruments":[0-9]+,"speed":[0-9]+,"bpm":[0-9]+,"restart":[0-9]+,"linear":(true|false),.*\}'; then
  echo "corpus.sh: quillmere-xm info does not print the song's JSON line" >&2; failed=1
fi
printf 'Extended Module:-not one' >"$cache/not-a-module.xm"
if "$xm" info "$cache/not-a-module.xm" >/dev/null 2>"$cache/info-error.txt" ||
  [ "$(cat "$cache/info-error.txt")" != "quillmere-xm: $cache/not-a-module.xm: not an XM module" ]; then
  echo "corpus.sh: quillmere-xm info does not refuse a file that is not a module" >&2; failed=1
fi

table=$cache/similarity.txt
: >"$table"
printf '%-52s %9s %9s\n' "file (first ${seconds} s, against libopenmpt)" envelope spectrum
for file in "${files[@]}"; do
  name=$(basename "$file" .xm)
  if ! "$xm" info "$file" >/dev/null; then
    failed=1
    continue
  fi
  ours=$cache/renders/$name.quillmere.wav
  peer=$cache/renders/$name.openmpt.wav
  "$xm" render "$file" -o "$ours" --seconds "$seconds" --rules "$rules" --force 2>/dev/null
  "$compare" render openmpt "$file" "$peer" --seconds "$seconds" --force
  read -r _ envelope _ spectrum < <("$compare" metrics "$ours" "$peer")
  printf '%-52s %9s %9s\n' "$name" "$envelope" "$spectrum" | tee -a "$table"
done

# Medians and the lowest envelope correlation of the table.
read -r envelope_median spectrum_median envelope_lowest < <(awk '
  { e[NR] = $2; s[NR] = $3 }
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END { low = 1; for (i = 1; i <= NR; i++) if (e[i] < low) low = e[i]
        printf "%.4f %.4f %.4f\n", median(e, NR), median(s, NR), low }' "$table")
printf '%-52s %9s %9s\n' "median of $(wc -l <"$table") files" "$envelope_median" "$spectrum_median"
printf '%-52s %9s\n' "lowest envelope correlation" "$envelope_lowest"
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
if below "$envelope_median" "$envelope_median_target"; then
  echo "corpus.sh: median envelope correlation $envelope_median is below $envelope_median_target" >&2; failed=1
fi
if below "$envelope_lowest" "$envelope_floor"; then
  echo "corpus.sh: a file's envelope correlation $envelope_lowest is below $envelope_floor" >&2; failed=1
fi
if below "$spectrum_median" "$spectrum_median_target"; then
  echo "corpus.sh: median spectrum similarity $spectrum_median is below $spectrum_median_target" >&2; failed=1
fi

# CPU time of rendering the same seconds of every file, side by side in one run.
echo
ours_cpu=$("$xm" bench "${files[@]}" --seconds "$seconds" --rules "$rules" | awk '$1 == "total" { print $3 }')
xmp_cpu=$("$compare" bench xmp "${files[@]}" --seconds "$seconds" | awk '$1 == "total" { print $4 }')
openmpt_cpu=$("$compare" bench openmpt "${files[@]}" --seconds "$seconds" | awk '$1 == "total" { print $4 }')
audio=$(( ${#files[@]} * seconds ))
printf '%-24s %12s %12s %12s\n' "player (${#files[@]} files)" "cpu s" "x realtime" "vs libxmp"
for row in "quillmere-xm $ours_cpu" "libxmp $xmp_cpu" "libopenmpt $openmpt_cpu"; do
  set -- $row
  awk -v n="$1" -v c="$2" -v a="$audio" -v x="$xmp_cpu" \
    'BEGIN { printf "%-24s %12.3f %12.1f %12.2f\n", n, c, a / c, c / x }'
done
# A figure to read, not a test: timings depend on the machine and its load.
if below "$xmp_cpu" "$ours_cpu"; then echo "note: quillmere-xm is slower than libxmp on this run" >&2; fi
exit "$failed"
