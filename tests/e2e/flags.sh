#!/usr/bin/env bash
# The show's command line, on linux or windows: --help and --version print on standard output
# and end with 0, an unknown option is named on standard error and ends with 2, and none of
# them opens a window (on Windows without a console, the usage comes in a box). --windowed
# starts the show without the question; on a machine without a sound device it says so in one
# line on standard error and plays on silent, and Escape still ends it with 0.
source "$(dirname "$0")/lib.sh"
platform=$1
require_show "$platform"

start_display
prepare_platform "$platform"

# arguments | exit code | stream | text that starts a line of it
cases=(
  "--help|0|out|usage: quillmere [--windowed | --fullscreen]"
  "-h|0|out|usage: quillmere"
  "--version|0|out|quillmere 0."
  "--bogus|2|err|quillmere: unknown option --bogus"
  "--windowed song.xm|2|err|quillmere: unexpected argument song.xm"
  "--windowed --fullscreen|2|err|quillmere: choose --windowed or --fullscreen, not both"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments expected stream text <<<"$entry"
  read -r -a argv <<<"$arguments"
  launch_show "$platform" "${argv[@]}"
  expect_exit_code "$expected" 60 "quillmere $arguments"
  output=$E2E_TMP/program.$stream
  awk -v text="$text" 'index($0, text) == 1 { found = 1 } END { exit !found }' "$output" ||
    fail "quillmere $arguments: no line starting \"$text\" in $output: $(cat "$output")"
  if [ "$expected" = 0 ]; then
    [ ! -s "$E2E_TMP/program.err" ] || fail "quillmere $arguments wrote to standard error: $(cat "$E2E_TMP/program.err")"
  else
    [ ! -s "$E2E_TMP/program.out" ] || fail "quillmere $arguments wrote to standard output: $(cat "$E2E_TMP/program.out")"
  fi
  tree=$(xwininfo -root -tree 2>/dev/null || true)
  ! grep -qF '"Quillmere":' <<<"$tree" || fail "quillmere $arguments left a window behind"
done

# A Windows program started from Explorer has no standard output; the usage then comes in a
# box, which Return closes.
if [ "$platform" = windows ]; then
  wine "$QUILLMERE_WINDOWS" --help >&- 2>"$E2E_TMP/program.err" &
  E2E_PROGRAM_PID=$!
  box=$(wait_for_window Quillmere 1 639 60)
  echo "usage box without standard output: $box"
  press_over "$box" Return
  expect_exit_zero 30 "the usage box"
fi

# No sound device: SDL is given a driver that does not exist; Wine loses its sound drivers.
case $platform in
  linux) export SDL_AUDIODRIVER=no-such-driver ;;
  windows) export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv,wineoss.drv=d" ;;
esac
launch_show "$platform" --windowed
# The question box would be far smaller; nobody answers it here, so only the show window
# appearing shows that none was asked.
window=$(wait_for_window Quillmere 640 100000 60)
window=$(settled_window "${window%% *}")
deadline=$((SECONDS + 60))
until grep -q "^quillmere: no sound device" "$E2E_TMP/program.err"; do
  [ $SECONDS -le $deadline ] || fail "no line about the missing sound device: $(cat "$E2E_TMP/program.err")"
  kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || fail "the show ended without sound: $(cat "$E2E_TMP/program.err")"
  sleep 0.1
done
echo "without sound: $(grep '^quillmere: ' "$E2E_TMP/program.err")"
[ "$(grep -c '^quillmere: ' "$E2E_TMP/program.err")" = 1 ] ||
  fail "more than the one line about the sound device: $(cat "$E2E_TMP/program.err")"
wait_for_scene "$window" silent >/dev/null
press_over "$window" Escape
expect_exit_zero 30 "Escape in a show without sound"
echo "PASS: $platform flags"
