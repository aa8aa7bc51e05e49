#!/usr/bin/env bash
# The playback tests under ThreadSanitizer: the mixing thread, the shutdown handshake
# and the virtual device. Any data race fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/tsan
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j "$(nproc)" --target test_music
TSAN_OPTIONS="halt_on_error=1" "$build/tests/test_music" --gtest_filter='Playback*'
