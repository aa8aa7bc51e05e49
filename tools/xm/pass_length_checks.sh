#!/usr/bin/env bash
# quillmere-xm info reports one pass as long as render makes it, within one block (20 ms),
# for every module given: files, or folders whose *.xm files are all taken. A folder
# that does not exist is passed over, so that a corpus not yet fetched is no failure.
# Usage: pass_length_checks.sh QUILLMERE_XM FILE_OR_FOLDER...
set -uo pipefail
xm=$1
shift
files=()
for place in "$@"; do
  if [ -d "$place" ]; then
    while IFS= read -r file; do files+=("$file"); done < <(find "$place" -maxdepth 1 -type f -iname '*.xm' | sort)
  elif [ -e "$place" ]; then
    files+=("$place")
  fi
done
if [ ${#files[@]} -eq 0 ]; then
  echo "pass_length_checks.sh: no modules among $*" >&2
  exit 1
fi

failures=0
worst=0
for file in "${files[@]}"; do
  info=$("$xm" info --json "$file") || { echo "FAIL: info $file" >&2; failures=$((failures + 1)); continue; }
  reported=$(sed -n 's/.*"length_ms":\([0-9]*\),.*/\1/p' <<<"$info")
  bytes=$("$xm" render "$file" -o - --raw | wc -c)
  rendered=$(((bytes / 4 * 1000 + 22050) / 44100))
  difference=$((reported - rendered))
  difference=${difference#-}
  [ "$difference" -gt "$worst" ] && worst=$difference
  if [ -z "$reported" ] || [ "$difference" -gt 20 ]; then
    echo "FAIL: $(basename "$file"): info says ${reported:-nothing} ms, render makes $rendered ms" >&2
    failures=$((failures + 1))
  fi
done
echo "pass length: ${#files[@]} modules, info within $worst ms of render's pass"
exit $((failures > 0))
