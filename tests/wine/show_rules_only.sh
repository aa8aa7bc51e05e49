#!/usr/bin/env bash
# The show makes only show-rules players: its linker map must name no object of the
# tracker's rules (src/music/tracker_*.cpp), so that none of their code is in the program.
set -euo pipefail
map=$1
[ -f "$map" ] || { echo "no linker map $map" >&2; exit 1; }
if grep -qE "tracker_[a-z_]+\.cpp\.obj" "$map"; then
  echo "quillmere.exe links the tracker's rules:" >&2
  grep -E "tracker_[a-z_]+\.cpp\.obj" "$map" | head -5 >&2
  exit 1
fi
echo "quillmere.exe links no object of the tracker's rules"
