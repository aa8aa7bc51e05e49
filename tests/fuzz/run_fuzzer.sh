#!/usr/bin/env bash
# Runs one libFuzzer target from a fresh seed corpus (the loader tests' small modules, the
# show's song, and the real files scripts/corpus.sh fetched, when QUILLMERE_CORPUS_FILES
# holds them) plus the corpus it grew before. Inputs that fail land in WORKDIR/findings.
# Exits non-zero when the fuzzer finds a crash, a leak, undefined behaviour or a hang.
# Usage: run_fuzzer.sh FUZZER WRITE_SEEDS WORKDIR [LIBFUZZER OPTION...]
# Environment: QUILLMERE_SONG (the song file), QUILLMERE_CORPUS_FILES (optional folder).
set -euo pipefail
fuzzer=$1
write_seeds=$2
work=$3
shift 3
name=$(basename "$fuzzer")
seeds=$work/seeds
corpus=$work/corpus
findings=$work/findings
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$findings"
"$write_seeds" "$seeds"
cp "$QUILLMERE_SONG" "$seeds/embedded.xm"
if [ -n "${QUILLMERE_CORPUS_FILES:-}" ] && [ -d "$QUILLMERE_CORPUS_FILES" ]; then
  find "$QUILLMERE_CORPUS_FILES" -name '*.xm' -size -200k -exec cp {} "$seeds/" \;
fi
printf 'kw1="Extended Module: "\n' >"$work/xm.dict"

log=$work/fuzz.log
echo "$name: $(ls "$seeds" | wc -l) seeds, options: $*" >&2
status=0
"$fuzzer" -timeout=10 -rss_limit_mb=2048 -max_len=200000 -dict="$work/xm.dict" -artifact_prefix="$findings/" \
  -print_final_stats=1 "$@" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
tail -n 15 "$log" >&2
if [ "$status" -ne 0 ]; then
  echo "$name: the fuzzer found a fault (exit $status); inputs in $findings, log in $log" >&2
  exit 1
fi
