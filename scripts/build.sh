#!/usr/bin/env bash
# Configures and builds the given CMake presets, by default the 32-bit Windows cross build
# and the native Linux tree (in that order: the Linux tests run the Windows programs).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(windows linux)
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
