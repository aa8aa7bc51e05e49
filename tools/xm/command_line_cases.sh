#!/usr/bin/env bash
# quillmere-xm's command line as a user meets it: each case is a command, the exit status
# it must end with, and words that must appear on its standard output and standard error.
# Usage: command_line_cases.sh QUILLMERE_XM PLAY_FIXTURE
set -uo pipefail
xm=$1
fixture=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
"$fixture" song.xm || exit 1
mkdir folder
printf 'not a module' >refused.xm
cp song.xm locked.xm
chmod 000 locked.xm
touch existing.wav
mkdir -p out
failures=0

# expect STATUS STDOUT_WORDS STDERR_WORDS COMMAND...   ("" expects nothing in particular)
expect() {
  local status=$1 out_words=$2 err_words=$3 actual
  shift 3
  "$@" >stdout.txt 2>stderr.txt
  actual=$?
  if [ "$actual" -ne "$status" ] || { [ -n "$out_words" ] && ! grep -qF -- "$out_words" stdout.txt; } ||
    { [ -n "$err_words" ] && ! grep -qF -- "$err_words" stderr.txt; }; then
    echo "FAIL: $* -> exit $actual (expected $status), wanted '$out_words' / '$err_words'" >&2
    head -c 600 stdout.txt | tr -c '[:print:]\n' '.' >&2
    head -c 600 stderr.txt >&2
    failures=$((failures + 1))
  fi
}

# Usage: --help everywhere to standard output with 0, --version, usage errors with 2.
expect 0 "Usage: quillmere-xm" "" "$xm" --help
expect 0 "quillmere-xm 0." "" "$xm" --version
expect 2 "" "give a command: info, render, play or bench" "$xm"
expect 2 "" "give a command: info, render, play or bench" "$xm" --bogus
expect 2 "" "--seconds goes after the command: quillmere-xm render ... --seconds" "$xm" --seconds 5 render song.xm -o out/x.wav
expect 2 "" "unknown command 'nonsense'" "$xm" nonsense song.xm
for command in info render play bench; do
  expect 0 "Usage: quillmere-xm $command" "" "$xm" "$command" --help
done
expect 2 "" "--bogus" "$xm" render song.xm -o out/bogus.wav --bogus
expect 2 "" "--output" "$xm" render song.xm -o
expect 2 "" "render needs -o OUT for one file, or --out-dir DIR" "$xm" render song.xm
expect 2 "" "--seconds" "$xm" render song.xm -o out/x.wav --seconds abc
expect 2 "" "--seconds" "$xm" render song.xm -o out/x.wav --seconds=-1
# Lengths: above 0, seconds or m:ss, up to the 30:00 every tool shares; said in plain words.
expect 2 "" "--seconds: '0' is not a length above 0 and up to 30:00" "$xm" render song.xm -o out/zero.wav --seconds 0
expect 2 "" "--seconds: '0:00' is not a length above 0" "$xm" render song.xm -o out/zero.wav --seconds 0:00
expect 2 "" "--seconds: '30:00.5' is not a length above 0 and up to 30:00" "$xm" render song.xm -o out/x.wav --seconds 30:00.5
expect 2 "" "--seconds: '1:5' is not a time; give seconds (90, 1.5) or minutes and seconds (1:30)" \
  "$xm" render song.xm -o out/x.wav --seconds 1:5
expect 2 "" "--seconds: '1:60' is not a time" "$xm" play song.xm --seconds 1:60
expect 2 "" "--seconds: '0' is not a length" "$xm" bench song.xm --seconds 0
expect 0 "" "" "$xm" render song.xm -o out/colon.raw --seconds 0:00.5
[ "$(stat -c %s out/colon.raw)" -eq 88200 ] || {
  echo "FAIL: --seconds 0:00.5 is not half a second" >&2
  failures=$((failures + 1))
}
expect 0 "30:00" "" "$xm" render --help
expect 2 "" "--rate: '7999' is not a rate in Hz from 8000 to 192000" "$xm" render song.xm -o out/x.wav --rate 7999
expect 2 "" "--rate: '44.1k' is not a rate in Hz" "$xm" render song.xm -o out/x.wav --rate 44.1k
expect 0 "" "" "$xm" render song.xm -o out/rate.raw --rate 192000 --seconds 0.1
expect 2 "" "--start and --start-time cannot be given together" "$xm" render song.xm -o out/x.wav --start 1 --start-time 1
expect 2 "" "--start-time: '-1' is not a time" "$xm" render song.xm -o out/x.wav --start-time=-1
expect 2 "" "--start-time: '30:01' is not a time from 0 to 30:00" "$xm" render song.xm -o out/x.wav --start-time 30:01
expect 2 "" "--start-time: one pass of the song lasts 0:13.711; give --seconds" "$xm" render song.xm -o out/late.wav \
  --start-time 20
expect 0 "" "" "$xm" render song.xm -o out/late.raw --start-time 20 --seconds 0.5
expect 0 "" "" "$xm" render song.xm -o out/zero-start.raw --start-time 0 --seconds 0.5
expect 2 "" "--start: '300' is not an order number from 0 to 255" "$xm" render song.xm -o out/x.wav --start 300
expect 2 "" "--start: 'x' is not an order number from 0 to 255" "$xm" render song.xm -o out/x.wav --start x
expect 2 "" "--repeat: '-1' is not a number of passes from 0 to 1000000" "$xm" play song.xm --repeat -1
expect 2 "" "--mute: '0' is not a channel" "$xm" render song.xm -o out/x.wav --mute 0
expect 2 "" "--solo: '3-1' is not a channel" "$xm" render song.xm -o out/x.wav --solo 3-1
expect 2 "" "--loop and --repeat cannot be given together" "$xm" play song.xm --loop --repeat 2
expect 2 "" "--loop and --repeat cannot be given together" "$xm" play song.xm --repeat 0 --loop
# The parser's own words stay out of help and refusals alike.
for command in render play; do
  "$xm" $command --help >help.txt
  if grep -E 'INT:INT|Excludes|FLOAT|not in range' help.txt >&2; then
    echo "FAIL: $command --help shows the parser's words above" >&2
    failures=$((failures + 1))
  fi
done
expect 2 "" "must end in .wav, .flac or .raw" "$xm" render song.xm -o out/x.mp3
expect 2 "" "--raw goes with" "$xm" render song.xm -o out/x.wav --raw
expect 0 "" "" "$xm" render song.xm -o out/equals.wav --seconds=0.5
expect 0 "" "" "$xm" render --seconds 0.5 -o out/dashes.wav -- song.xm
expect 0 "RIFF" "" "$xm" render song.xm -o - --seconds 0.1

# Several files into a folder, each named after its input: refusals come before anything
# renders; a file that fails is reported, the others still render, and the status is 1.
mkdir batch other
cp song.xm other/second.xm
expect 2 "" "-o names one output; give --out-dir DIR to render several files" "$xm" render song.xm song.xm -o out/x.wav
expect 2 "" "-o and --out-dir cannot be given together" "$xm" render song.xm -o out/x.wav --out-dir batch
expect 2 "" "--out-dir no-such-folder: no such folder" "$xm" render song.xm --out-dir no-such-folder
expect 2 "" "--format: 'mp3' is not wav, flac or raw" "$xm" render song.xm --out-dir batch --format mp3
expect 2 "" "other/../song.xm and song.xm would both be written to batch/song.wav" \
  "$xm" render song.xm other/../song.xm --out-dir batch
expect 2 "" "- (standard input) has no name to write under --out-dir" "$xm" render - --out-dir batch
expect 1 "other/second.xm -> batch/second.flac" "missing.xm: No such file or directory" \
  "$xm" render song.xm missing.xm other/second.xm --out-dir batch --format flac --seconds 0.5
[ "$(ls batch | tr '\n' ' ')" = "second.flac song.flac " ] || {
  echo "FAIL: render --out-dir wrote: $(ls -a batch)" >&2
  failures=$((failures + 1))
}
expect 2 "" "batch/second.flac: already exists (--force replaces it)" \
  "$xm" render other/second.xm song.xm --out-dir batch --format flac --seconds 0.5
expect 0 "" "" "$xm" render song.xm --out-dir batch/ --format raw --seconds 0.5 --force
"$xm" render song.xm -o out/half.raw --seconds 0.5
cmp -s batch/song.raw out/half.raw || {
  echo "FAIL: render --out-dir does not write what -o writes" >&2
  failures=$((failures + 1))
}

# Errors name the file and the system's reason.
expect 1 "" "missing.xm: No such file or directory" "$xm" render missing.xm -o out/m.wav
expect 1 "" "folder: is a directory" "$xm" info folder
expect 1 "" "refused.xm: " "$xm" render refused.xm -o out/r.wav
expect 1 "" "no-such-dir/x.wav: No such file or directory" "$xm" render song.xm -o no-such-dir/x.wav
expect 1 "" "folder.wav: Is a directory" bash -c "mkdir -p folder.wav && '$xm' render song.xm -o folder.wav --force"
expect 2 "" "existing.wav: already exists (--force replaces it)" "$xm" render song.xm -o existing.wav
expect 0 "" "" "$xm" render song.xm -o existing.wav --force --seconds 0.2
expect 2 "" "song.raw: is the input file" bash -c "cp song.xm song.raw && '$xm' render song.raw -o song.raw --force"
expect 2 "" "channel 5: the song has 4 channels" "$xm" render song.xm -o out/c.wav --mute 5
expect 2 "" "--start 8: the song's orders are 0 to 7" "$xm" render song.xm -o out/s.wav --start 8
# As root every file can be read, so the refusal is asked for as an ordinary user.
if command -v setpriv >/dev/null && [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$tmp"
  expect 1 "" "locked.xm: Permission denied" setpriv --reuid=65534 --regid=65534 --clear-groups "$xm" info locked.xm
fi

# info: several files, the unreadable ones reported, the rest still shown, 1 at the end.
expect 1 "channels     4" "missing.xm: No such file or directory" "$xm" info song.xm missing.xm song.xm
expect 0 '"channels":4,"orders":8,' "" "$xm" info --json song.xm
[ "$("$xm" info --json song.xm song.xm | wc -l)" -eq 2 ] || {
  echo "FAIL: info --json of two files is not two lines" >&2
  failures=$((failures + 1))
}

# Samples under their instruments (frames, stored bits, loop, name), the format version and
# the file's size, also in JSON; an empty name leaves no spaces at the end of a line.
expect 0 "format       XM 1.04, $(stat -c %s song.xm) bytes" "" "$xm" info song.xm
grep -qE '^ +1 +64 frames +16-bit +forward loop 0\+64 +saw$' stdout.txt &&
  grep -qE '^ +1 +12000 frames +16-bit +no loop +bell$' stdout.txt || {
  echo "FAIL: info lists no samples as expected:" >&2
  cat stdout.txt >&2
  failures=$((failures + 1))
}
if grep -n ' $' stdout.txt >&2; then
  echo "FAIL: info leaves spaces at the end of the lines above" >&2
  failures=$((failures + 1))
fi
if ! { "$xm" info --json song.xm && "$xm" info --json - <song.xm; } | python3 -c '
import json, sys
file, piped = [json.loads(line) for line in sys.stdin]
assert file["format_version"] == "1.04" and file["file_bytes"] > 0, file
assert piped["file_bytes"] is None, piped
samples = [s for i in file["instrument_list"] for s in i["sample_list"]]
assert samples[0] == {"name": "saw", "frames": 64, "bits": 16, "loop": "forward", "loop_start": 0,
                      "loop_frames": 64}, samples[0]
assert samples[1]["name"] == "bell" and samples[1]["loop"] == "none", samples[1]'; then
  echo "FAIL: info --json does not carry the samples, version and size" >&2
  failures=$((failures + 1))
fi

# Names are outside input: quotes, backslashes, control bytes and Latin-1 come out as
# valid JSON and as text that cannot steer the terminal.
python3 - <<'PYTHON'
with open("song.xm", "rb") as f:
    data = bytearray(f.read())
data[17:37] = b'a"b\\c\x07\x1b[2J\xe9'.ljust(20, b"\0")
with open("named.xm", "wb") as f:
    f.write(data)
PYTHON
expect 0 "title        a\"b\\c??[2Jé" "" "$xm" info named.xm
if ! "$xm" info --json named.xm | python3 -c '
import json, sys
assert json.loads(sys.stdin.read())["title"] == "a\"b\\c\x07\x1b[2J\xe9"'; then
  echo "FAIL: info --json does not carry the title as JSON" >&2
  failures=$((failures + 1))
fi

# Standard input as "-", and pipes by their names, read as the file itself.
expect 0 "channels     4" "" bash -c "'$xm' info - <song.xm"
expect 0 '"channels":4,"orders":8,' "" bash -c "cat song.xm | '$xm' info --json /dev/stdin"
expect 0 '"channels":4,"orders":8,' "" bash -c "'$xm' info --json <(cat song.xm)"
expect 1 "" "quillmere-xm: standard input: not an XM module" bash -c "'$xm' info - <refused.xm"
expect 2 "" "- (standard input) can be given once" "$xm" info - -
"$xm" render song.xm -o out/file.raw --seconds 1
expect 0 "" "" bash -c "cat song.xm | '$xm' render - -o out/piped.raw --seconds 1"
cmp -s out/file.raw out/piped.raw || {
  echo "FAIL: render - of a pipe is not the render of the file" >&2
  failures=$((failures + 1))
}
expect 0 "" "" bash -c "cat song.xm | SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='$tmp/disk.raw' '$xm' play - --seconds 0.2"

# A song of no orders: every command says what the file lacks, and nothing renders.
python3 - <<'PYTHON'
with open("song.xm", "rb") as f:
    data = bytearray(f.read())
data[64:66] = b"\0\0"  # the song length: no orders
with open("no-orders.xm", "wb") as f:
    f.write(data)
PYTHON
expect 0 "length       none: the order list is empty" "" "$xm" info no-orders.xm
expect 0 '"orders":0,' "" "$xm" info --json no-orders.xm
grep -qF '"length_ms":0,' stdout.txt || {
  echo "FAIL: info --json of a song of no orders: $(cat stdout.txt)" >&2
  failures=$((failures + 1))
}
expect 1 "" "no-orders.xm: the order list is empty: the song has nothing to play" \
  "$xm" render no-orders.xm -o out/no-orders.wav
grep -q -- "--start" stderr.txt && {
  echo "FAIL: render of a song of no orders speaks of --start: $(cat stderr.txt)" >&2
  failures=$((failures + 1))
}
expect 1 "" "no-orders.xm: the order list is empty" env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/disk.raw" \
  "$xm" play no-orders.xm --seconds 0.2
[ ! -e out/no-orders.wav ] || {
  echo "FAIL: render of a song of no orders left a file" >&2
  failures=$((failures + 1))
}

# play says why it has no sound, and plays the rest after a refused file.
expect 1 "" "no audio output: " env SDL_AUDIODRIVER=no-such-driver "$xm" play song.xm
if grep -q "no audio output: $" stderr.txt; then
  echo "FAIL: no audio output without a reason" >&2
  failures=$((failures + 1))
fi
expect 1 "song.xm (2 of 2)" "missing.xm: No such file or directory" env SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$tmp/disk.raw" "$xm" play missing.xm song.xm --seconds 0.2
expect 1 "" "missing.xm: No such file or directory" "$xm" bench missing.xm --seconds 1

# No zero-length output was left by a refused length.
[ ! -e out/zero.wav ] || {
  echo "FAIL: a refused --seconds 0 left out/zero.wav" >&2
  failures=$((failures + 1))
}

# -o - is standard output, never a file named "-".
[ ! -e ./- ] || {
  echo "FAIL: render -o - wrote a file named -" >&2
  failures=$((failures + 1))
}
[ "$failures" -eq 0 ] && echo "command line: every case as expected"
exit $((failures > 0))
