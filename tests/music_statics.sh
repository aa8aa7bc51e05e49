#!/usr/bin/env bash
# Lists the writable static storage (data and bss symbols) of the music library by object
# file and fails on any outside the files that own process-wide state on purpose: the
# show's playback layer, the carried song's memory file and the installed file callbacks.
# Every other music object keeps its state in the records its callers own.
set -euo pipefail
library="$1"
allowed=" playback.cpp.o memory_file.cpp.o song_file.cpp.o "
report=$(nm -f sysv "$library" | awk -F'|' '
  /^Symbols from / { object = $0; sub(/.*\[/, "", object); sub(/\]:.*$/, "", object); next }
  NF >= 7 {
    name = $1; gsub(/ /, "", name); section = $NF; gsub(/ /, "", section)
    if (section ~ /^\.(data|bss|tdata|tbss)/ && section !~ /\.rel\.ro/) print object, name
  }
')
status=0
while read -r object symbol; do
  [ -n "$object" ] || continue
  echo "$object $(echo "$symbol" | c++filt)"
  case "$allowed" in
    *" $object "*) ;;
    *) echo "  writable static storage outside the show layer: $object" >&2; status=1 ;;
  esac
done <<< "$report"
exit $status
