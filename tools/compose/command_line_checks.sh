#!/usr/bin/env bash
# The command lines of quillmere-compose and quillmere-song-figures as a user types them:
# each case gives the arguments, the exit status, and words that must appear on standard
# output or standard error. Every case runs in an empty directory, so a command that takes
# an option for a file name leaves that file behind and is caught.
# Usage: command_line_checks.sh QUILLMERE_COMPOSE QUILLMERE_SONG_FIGURES
set -euo pipefail
compose=$(realpath "$1")
figures=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One second of silence, headerless 16-bit stereo, for the figures program to measure.
head -c 176400 /dev/zero >"$tmp/pass.raw"
mkdir "$tmp/folder.xm"

# program | exit | stream | words | arguments (split on spaces; @ is the fixture directory)
cases=(
  "compose|0|out|Usage: quillmere-compose|--help"
  "compose|0|out|--list PATTERN|-h"
  "compose|0|out|quillmere-compose 0.|--version"
  "compose|2|err|OUT.xm or --list PATTERN is needed|"
  "compose|2|err|--bogus|--bogus"
  "compose|2|err|--bogus|song.xm --bogus"
  "compose|2|err|--list|--list"
  "compose|2|err|--list = x|--list x"
  "compose|2|err|no pattern 99 (0 to|--list 99"
  "compose|2|err|no pattern -1|--list=-1"
  "compose|2|err|excludes --list|song.xm --list 2"
  "compose|2|err|second.xm|first.xm second.xm"
  "compose|0|out|00 | C-4|--list 0"
  "compose|0|out|00 | C-4|--list=0"
  "compose|1|err|No such file or directory|@/missing/song.xm"
  "compose|1|err|Is a directory|@/folder.xm"
  "compose|2|err|out.wav: the name must end in .xm|out.wav"
  "compose|2|err|song: the name must end in .xm|song"
  "compose|2|err|.xm: the name must end in .xm|.xm"
  "compose|0|out|song.xm: 20394 bytes|song.xm"
  "compose|0|out|SONG.XM: 20394 bytes|SONG.XM"
  "compose|0|out|--help.xm: 20394 bytes|-- --help.xm"
  "figures|0|out|Usage: quillmere-song-figures|--help"
  "figures|0|out|quillmere-song-figures 0.|--version"
  "figures|2|err|FILE is required|"
  "figures|2|err|--bogus|@/pass.raw --bogus"
  "figures|2|err|--row-frames: must be a number above 0|@/pass.raw --row-frames 0"
  "figures|2|err|--row-frames: must be a number above 0|@/pass.raw --row-frames=x"
  "figures|2|err|--row-frames|@/pass.raw --row-frames"
  "figures|1|err|No such file or directory|@/missing.wav"
  "figures|0|out|length 1.00 s|@/pass.raw"
  "figures|0|out|length 1.00 s|@/pass.raw --row-frames=2400"
)

failures=0
for entry in "${cases[@]}"; do
  IFS="|" read -r program expected stream _ <<<"$entry"
  # The words may hold the separator themselves; they are what lies between the third and
  # the last separator.
  rest=${entry#*|*|*|}
  words=${rest%|*}
  arguments=${entry##*|}
  case $program in
    compose) command=$compose ;;
    figures) command=$figures ;;
  esac
  read -r -a argv <<<"${arguments//@/$tmp}"
  run=$(mktemp -d "$tmp/run.XXXXXX")
  status=0
  (cd "$run" && "$command" "${argv[@]}" >"$tmp/out" 2>"$tmp/err") || status=$?
  problem=""
  if [ "$status" != "$expected" ]; then
    problem="exit $status, expected $expected"
  elif ! grep -qF -- "$words" "$tmp/$stream"; then
    problem="no \"$words\" on standard $([ "$stream" = out ] && echo output || echo error)"
  elif [ "$expected" != 0 ] && [ -s "$tmp/out" ]; then
    problem="a failure that wrote to standard output"
  fi
  # Only a command that writes the song may leave a file, and only the one it was given.
  left=$(cd "$run" && find . -mindepth 1 -printf '%P\n')
  case "$expected:$words" in
    "0:"*": 20394 bytes") [ "$left" = "${words%: *}" ] || problem="${problem:-left \"$left\" instead of ${words%: *}}" ;;
    *) [ -z "$left" ] || problem="${problem:-left a file named \"$left\"}" ;;
  esac
  if [ -n "$problem" ]; then
    echo "FAIL: $(basename "$command") $arguments: $problem" >&2
    sed 's/^/  stdout: /' "$tmp/out" | head -5 >&2
    sed 's/^/  stderr: /' "$tmp/err" | head -5 >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] || exit 1
echo "command lines of quillmere-compose and quillmere-song-figures as expected"
