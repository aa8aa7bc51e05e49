#!/usr/bin/env bash
# Builds the loader's libFuzzer target with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) in build/fuzz and runs it from a seed corpus of the test modules.
# Exits non-zero when the fuzzer finds a crash, a leak, undefined behaviour or a hang.
# FUZZ_SECONDS sets the run time (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/fuzz
seconds=${FUZZ_SECONDS:-60}
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" -j "$jobs" --target quillmere_music quillmere_platform_headless quillmere_song \
  quillmere_tool_common >/dev/null

libs=(-Wl,--start-group "$build/tools/common/libquillmere_tool_common.a" "$build/src/libquillmere_music.a"
  "$build/src/libquillmere_platform_headless.a" "$build/src/libquillmere_song.a" -Wl,--end-group -lpthread)
includes=(-I"$root/src" -I"$root/tools" -I"$root/tests")
clang++ -std=c++17 -g -O1 $sanitizers -fsanitize=fuzzer "${includes[@]}" tests/fuzz/fuzz_load.cpp "${libs[@]}" \
  -o "$build/fuzz_load"
clang++ -std=c++17 -g -O1 $sanitizers "${includes[@]}" tests/fuzz/write_seeds.cpp "${libs[@]}" \
  -o "$build/write_seeds"

seeds=$build/seeds
corpus=$build/corpus
findings=$build/findings
mkdir -p "$seeds" "$corpus" "$findings"
"$build/write_seeds" "$seeds"
cp src/data/song.xm "$seeds/embedded.xm"
# Real modules too, when scripts/corpus.sh has fetched them.
if [ -d build/corpus/files ]; then find build/corpus/files -name '*.xm' -size -200k -exec cp {} "$seeds/" \;; fi
printf 'kw1="Extended Module: "\n' >"$build/xm.dict"

echo "fuzzing the loader for ${seconds} s" >&2
status=0
"$build/fuzz_load" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=200000 \
  -dict="$build/xm.dict" -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "$seeds" \
  >"$build/fuzz.log" 2>&1 || status=$?
tail -n 15 "$build/fuzz.log" >&2
if [ "$status" -ne 0 ]; then
  echo "fuzz.sh: the fuzzer found a fault (exit $status); inputs in $findings, log in $build/fuzz.log" >&2
  exit 1
fi
