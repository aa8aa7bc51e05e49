#!/usr/bin/env bash
# Fresh machine to green: installs what is missing, builds everything, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
ctest --preset linux -j "$(nproc)" --timeout 900
# The web build, tested against the native tree's programs.
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
ctest --preset web -j "$(nproc)" --timeout 900
# Sanitizer runs, the fuzzer and the comparison with peer players on real files.
for extra in waveout tsan fuzz corpus; do
  if [ -x "scripts/$extra.sh" ]; then
    echo "== scripts/$extra.sh" >&2
    "scripts/$extra.sh"
  fi
done
