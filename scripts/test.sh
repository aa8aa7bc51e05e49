#!/usr/bin/env bash
# Fresh machine to green: installs what is missing, builds every tree, runs each tree's CTest
# suite (the size report of the Windows show, Linux with the Windows build under Wine, the
# web build against the Linux tree, the unit tests under ASan and UBSan, playback under
# ThreadSanitizer, 60 s of each fuzz target), after the comparison with peer players on real
# files. Every step runs; the exit status is non-zero when any failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The Windows tree first (the Linux tests run its programs), the Linux tree before the web one.
presets=(linux web asan tsan fuzz)
scripts/build.sh windows "${presets[@]}"
failed=()
# Fetches Debian packages and prints a table of figures: not a CTest case. First, so that its
# real modules are among the fuzzers' seeds even on a fresh clone.
echo "== scripts/corpus.sh" >&2
scripts/corpus.sh || failed+=("scripts/corpus.sh")
# The windows tree's one test is the size report, printed in full.
for preset in windows "${presets[@]}"; do
  echo "== ctest --preset $preset" >&2
  ctest --preset "$preset" -j "$(nproc)" || failed+=("ctest --preset $preset")
done
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
