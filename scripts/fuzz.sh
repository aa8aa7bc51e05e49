#!/usr/bin/env bash
# A fuzz campaign beyond the test command's 60 s: builds the fuzz preset and runs the loader
# and the player targets side by side, each forked into FUZZ_FORKS processes (default 2),
# until FUZZ_SECONDS (default 3600) have passed. Crashes are collected rather than stopping
# the run; they land in build/fuzz/tests/fuzz/TARGET.work/findings, the logs beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${FUZZ_SECONDS:-3600}
forks=${FUZZ_FORKS:-2}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 6 >/dev/null
work=$root/build/fuzz/tests/fuzz
export QUILLMERE_SONG=$root/src/data/song.xm QUILLMERE_CORPUS_FILES=${QUILLMERE_CORPUS_FILES:-$root/build/corpus/files}
pids=()
for target in fuzz_load fuzz_play fuzz_pass; do
  bash tests/fuzz/run_fuzzer.sh "$work/$target" "$work/write_seeds" "$work/$target.work" -max_total_time="$seconds" \
    -fork="$forks" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for target in fuzz_load fuzz_play fuzz_pass; do
  echo "$target: $(ls "$work/$target.work/findings" | wc -l) findings; last figures:"
  grep -E '^#[0-9]+' "$work/$target.work/fuzz.log" | tail -n 1
done
exit $status
