#!/usr/bin/env bash
# quillmere-capture's command line as a user meets it: each case is a command, the exit
# status it must end with, and words that must appear on standard output or standard error.
set -uo pipefail
capture="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "check_command_line: $*" >&2; failures=$((failures + 1)); }

touch "$work/plain-file"
mkdir "$work/folder.mp4"
echo keep >"$work/kept.mp4"
mkdir "$work/kept-stills" && echo keep >"$work/kept-stills/t0001.000.png"
# exit status | stream (out/err) | words | arguments
cases=(
  "0|out|--video|--help"
  "0|out|--jobs|--help"
  "0|out|quillmere-capture|--version"
  "2|err|--bogus|--bogus"
  "2|err|--bogus|--at 1 --out $work/d --bogus"
  "2|err|--fps|--video $work/v.mp4 --fps"
  "2|err|--fps|--video $work/v.mp4 --fps=0"
  "2|err|--jobs|--video $work/v.mp4 --jobs 0"
  "2|err|--at|--at 1,x --out $work/d"
  "2|err|--at|--at -1 --out $work/d"
  "2|err|--out|--at 1"
  "2|err|--at|--out $work/d"
  "2|err|--video|--at 1 --out $work/d --video $work/v.mp4"
  "2|err|--video|--seconds 2"
  "2|err|--video|--lossless --at 1 --out $work/d"
  "2|err|--at with --out, or --video|"
  "2|err|stray|-- stray"
  "2|err|--at: '30:01' is not a time from 0 to 30:00|--at 30:01 --out $work/d"
  "2|err|--seconds: '1801' is not a length above 0 and up to 30:00|--video $work/v.mp4 --seconds 1801"
  "2|err|--fps: '0' is not a frame rate from 1 to 240|--video $work/v.mp4 --fps 0"
  "2|err|--at and --video cannot be given together|--at 1 --out $work/d --video $work/v.mp4"
  "2|err|--seconds goes with --video|--seconds 2"
  "1|err|cannot write $work/missing/v.mp4: No such file or directory|--video $work/missing/v.mp4 --seconds 1"
  "1|err|cannot write $work/folder.mp4: Is a directory|--video $work/folder.mp4 --seconds 1"
  "2|err|$work/out.txt: the name must end in .mp4, .m4v, .mov or .mkv|--video $work/out.txt --seconds 1"
  "2|err|$work/noname: the name must end in .mp4|--video $work/noname"
  "2|err|$work/kept.mp4: already exists (--force replaces it)|--video $work/kept.mp4 --seconds 1"
  "2|err|$work/kept-stills/t0001.000.png: already exists (--force replaces it)|--at 0.5,1 --out $work/kept-stills"
  "1|err|$work/plain-file: Not a directory|--at 1 --out $work/plain-file"
  "1|err|$work/plain-file/d: Not a directory|--at 1 --out $work/plain-file/d"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r expected stream words arguments <<<"$entry"
  # shellcheck disable=SC2086  # the arguments are split on purpose
  "$capture" $arguments >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" != "$expected" ]; then
    fail "'$arguments' ended with $status, not $expected: $(cat "$work/err")"
    continue
  fi
  grep -qF -- "$words" "$work/$stream" || fail "'$arguments' did not say '$words' on std$stream: $(cat "$work/$stream")"
  # An output that cannot be written, or cannot be made as asked, is found before any
  # frame is drawn.
  if [ "$expected" != 0 ] && grep -q 'frames' "$work/err"; then fail "'$arguments' rendered frames first"; fi
done
[ -e "$work/missing" ] && fail "a failed run made the missing folder"
# The parser's own words stay out of the help.
"$capture" --help >"$work/help"
grep -E 'FLOAT|INT:|Needs|Excludes|in \[' "$work/help" && fail "--help shows the parser's words above"
[ -e "$work/out.txt" ] && fail "a refused container left $work/out.txt"
[ "$(cat "$work/kept.mp4")" = keep ] || fail "a refused capture changed the video that exists"
[ "$(ls "$work/kept-stills")" = t0001.000.png ] && [ "$(cat "$work/kept-stills/t0001.000.png")" = keep ] ||
  fail "a refused capture changed the stills folder: $(ls "$work/kept-stills")"

# Times on one frame make one file; without a terminal the progress is a line per tenth.
"$capture" --at 7.4,7.401,0.2 --out "$work/stills" --jobs 2 >"$work/out" 2>"$work/err" || fail "stills run failed: $(cat "$work/err")"
files="$(ls "$work/stills")"
[ "$files" = "$(printf 't0000.200.png\nt0007.400.png')" ] || fail "stills on one frame were not written once: $files"
# A still that is there is replaced only with --force.
"$capture" --at 0.2 --out "$work/stills" >/dev/null 2>&1
[ $? = 2 ] || fail "a still that exists was replaced without --force"
"$capture" --at 0.2 --out "$work/stills" --force >/dev/null 2>"$work/err.force" ||
  fail "--force did not replace a still: $(cat "$work/err.force")"
grep -q 't0007.400.png.*(for 7.4 7.401)' "$work/out" || fail "the shared still does not name both times: $(cat "$work/out")"
grep -q $'\r' "$work/err" && fail "progress wrote carriage returns into a file"
lines="$(grep -c 'frames' "$work/err")"
[ "$lines" -ge 1 ] && [ "$lines" -le 10 ] || fail "progress took $lines lines in a file, not one per tenth"

# Interrupted while its workers write, a stills capture leaves under the stills' names
# only whole pictures (each ends with PNG's IEND chunk) and no partial file besides.
many="$(seq -s, 0 0.04 20)"
for wanted in 1 2 4 6 8 10; do
  rm -rf "$work/cut"
  "$capture" --at "$many" --out "$work/cut" --jobs 2 >/dev/null 2>&1 &
  id=$!
  waited=0
  until [ "$(compgen -G "$work/cut/*.png" | wc -l)" -ge "$wanted" ] || [ "$waited" -ge 1200 ]; do
    sleep 0.05
    waited=$((waited + 1))
  done
  kill -INT "$id"
  wait "$id"
  for file in "$work/cut"/*; do
    [ -e "$file" ] || continue
    case "$file" in
      *.png) [ "$(tail -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = 49454e44ae426082 ] ||
        fail "an interrupted capture left a cut picture $(basename "$file")" ;;
      *) fail "an interrupted capture left $(basename "$file")" ;;
    esac
  done
done

if command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null; then
  # --seconds=S and --video - together: fragmented MP4 on standard output, the summary on stderr.
  "$capture" --video - --seconds=0.25 --fps 20 >"$work/piped.mp4" 2>"$work/err" || fail "--video - failed: $(cat "$work/err")"
  frames="$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 "$work/piped.mp4")"
  [ "$frames" = 5 ] || fail "the piped video holds '$frames' frames, not 5"
  grep -q moof "$work/piped.mp4" || fail "the piped video is not fragmented"
  grep -q 'standard output: 5 frames' "$work/err" || fail "no summary on stderr: $(cat "$work/err")"
  # One worker is one worker.
  "$capture" --video "$work/one.mp4" --seconds 0.1 --jobs 1 >"$work/out" 2>/dev/null || fail "--jobs 1 failed"
  grep -q ' by 1 worker (' "$work/out" || fail "the summary of one worker: $(cat "$work/out")"
  # An existing file is replaced only by a finished video; a failed run leaves it as it was.
  echo keep >"$work/old.xyz"
  "$capture" --video "$work/old.xyz" --seconds 0.1 >/dev/null 2>"$work/err" && fail "a video in an unknown container was made"
  [ "$(cat "$work/old.xyz")" = keep ] || fail "a failed capture changed the file it would have replaced"
  echo junk >"$work/old.mp4"
  "$capture" --video "$work/old.mp4" --seconds 0.1 --force >/dev/null 2>"$work/err" ||
    fail "replacing a file failed: $(cat "$work/err")"
  ffprobe -v error "$work/old.mp4" || fail "the replaced file is not a video"
  if command -v script >/dev/null; then
    # On a terminal, --video - is refused before anything runs.
    script -qec "$capture --video - --seconds 1" /dev/null >"$work/tty" 2>&1
    status=$?
    [ "$status" = 2 ] || fail "--video - on a terminal ended with $status"
    grep -q 'standard output is a terminal' "$work/tty" || fail "--video - on a terminal gave no reason: $(cat "$work/tty")"
  fi
fi

# Starts a long video (ten minutes) into $work/NAME in the background (its id in $id) and
# returns once a worker has begun encoding, or fails after 120 s.
start_long_video() {
  "$capture" --video "$work/$1" --seconds 600 --jobs 2 >/dev/null 2>"$work/err" &
  id=$!
  local waited=0
  until compgen -G "$work/.quillmere-capture-*/run0.mp4" >/dev/null || [ "$waited" -ge 1200 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  [ "$waited" -lt 1200 ] || fail "no worker began encoding within 120 s"
}

# Ends as a failed capture must: with status $2 ($3), leaving neither $1 nor the scratch folder.
check_failed_video() {
  wait "$id"
  local status=$?
  [ "$status" = "$2" ] || fail "$3 ended with $status, not $2: $(cat "$work/err")"
  [ -e "$work/$1" ] && fail "$3 left its output"
  compgen -G "$work/.quillmere-capture-*" >/dev/null && fail "$3 left its scratch folder"
}

if command -v ffmpeg >/dev/null; then
  # Interrupted while the workers draw, it ends with 130 and leaves nothing behind.
  start_long_video stopped.mp4
  kill -INT "$id"
  check_failed_video stopped.mp4 130 "an interrupted capture"

  # A worker killed from outside fails the capture, which says so and cleans up.
  start_long_video killed.mp4
  # The capture's own children are its workers.
  worker="$(cut -d' ' -f1 "/proc/$id/task/$id/children" 2>/dev/null)"
  [ -n "$worker" ] && kill -KILL "$worker"
  check_failed_video killed.mp4 1 "a capture whose worker was killed"
  grep -q 'a worker was ended by signal 9' "$work/err" || fail "a killed worker was not reported: $(cat "$work/err")"

  # With the capture itself killed outright, its workers stop instead of drawing on.
  start_long_video orphaned.mp4
  workers="$(cat "/proc/$id/task/$id/children" 2>/dev/null)"
  kill -KILL "$id"
  wait "$id" 2>/dev/null
  # A worker is gone once its process is, or is a zombie waiting to be reaped.
  running() {
    local worker
    for worker in $workers; do
      [ -r "/proc/$worker/stat" ] && [ "$(cut -d' ' -f3 "/proc/$worker/stat" 2>/dev/null)" != Z ] && return 0
    done
    return 1
  }
  waited=0
  while running && [ "$waited" -lt 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  running && fail "workers went on for 60 s after the capture was killed"
  [ -n "$workers" ] || fail "the killed capture had no workers to look at"
fi

[ "$failures" = 0 ] || exit 1
echo "check_command_line: all checks passed"
