# Shared steps of the end-to-end scripts: a private Xvfb display, a private Wine prefix with
# its sound going to a file, starting a program, finding its windows, pressing keys over them,
# photographing them, and cleaning up every process by its id. Sourced, not run.
set -euo pipefail

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-e2e.XXXXXX")
E2E_XVFB_PID=""
E2E_PROGRAM_PID=""
E2E_WINE=0
E2E_SINK_PID=""
SCREEN_WIDTH=1920
SCREEN_HEIGHT=1080

e2e_cleanup() {
  set +e
  if [ -n "$E2E_PROGRAM_PID" ] && kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; then
    kill "$E2E_PROGRAM_PID"
    wait "$E2E_PROGRAM_PID" 2>/dev/null
  fi
  if [ "$E2E_WINE" = 1 ]; then wineserver -k 2>/dev/null; fi
  if [ -n "$E2E_SINK_PID" ]; then
    kill "$E2E_SINK_PID"
    wait "$E2E_SINK_PID" 2>/dev/null
  fi
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID"
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  if [ -n "${E2E_KEEP:-}" ]; then echo "kept $E2E_TMP" >&2; else rm -rf "$E2E_TMP"; fi
}
trap e2e_cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "SKIP: $*" >&2
  exit 77
}

# A private X server on a display number it chooses itself: Xvfb takes the first number whose
# lock it wins and writes it to the given descriptor once it accepts connections, so tests
# started side by side never share a server.
start_display() {
  local number_file=$E2E_TMP/display deadline=$((SECONDS + 60))
  Xvfb -displayfd 3 -screen 0 "${SCREEN_WIDTH}x${SCREEN_HEIGHT}x24" -nolisten tcp -noreset \
    3>"$number_file" >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  until grep -q '^[0-9][0-9]*$' "$number_file" 2>/dev/null; do
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || fail "Xvfb ended before it took a display: $(tail -5 "$E2E_TMP/xvfb.log")"
    [ $SECONDS -le $deadline ] || fail "Xvfb took no display within 60 s"
    sleep 0.1
  done
  export DISPLAY=":$(cat "$number_file")"
  echo "display $DISPLAY (Xvfb $E2E_XVFB_PID)"
}

display_dimensions() { xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p'; }

# A Wine prefix of our own, with ALSA's default device writing what is played to a file
# at the pace of a sound card: the file plugin writes into a FIFO that paced_sink.py reads
# at 44100 frames a second. ALSA's null device alone runs several times faster than real
# time, and a mixing thread starved for a moment on a busy machine was lapped by it.
start_wine() {
  export HOME="$E2E_TMP/home" WINEPREFIX="$E2E_TMP/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$HOME"
  mkfifo "$E2E_TMP/sound.fifo"
  python3 "$(dirname "${BASH_SOURCE[0]}")/paced_sink.py" "$E2E_TMP/sound.fifo" "$E2E_TMP/sound.raw" 176400 &
  E2E_SINK_PID=$!
  printf 'pcm.!default { type file slave.pcm "null" file "%s" format "raw" }\n' "$E2E_TMP/sound.fifo" >"$HOME/.asoundrc"
  E2E_WINE=1
  local started=$SECONDS
  wineboot -i >"$E2E_TMP/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -5 "$E2E_TMP/wineboot.log")"
  echo "Wine prefix ready in $((SECONDS - started)) s"
}

# SDL writes what is played to a file, in real time, in the format the program opened.
use_sdl_disk_audio() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/sound.raw"
}

# Starts the program in the background, output to files; E2E_PROGRAM_PID is its id.
launch() {
  "$@" >"$E2E_TMP/program.out" 2>"$E2E_TMP/program.err" &
  E2E_PROGRAM_PID=$!
}

# Prints "id width height x y" of the first window with this title that is at least (wide)
# the given width, or fails after the timeout in seconds.
wait_for_window() {
  local title=$1 min_width=$2 max_width=$3 timeout=$4 line deadline=$((SECONDS + $4))
  while [ $SECONDS -le $deadline ]; do
    # A window that goes away while the tree is read makes xwininfo fail; that is a look to retry.
    line=$({ xwininfo -root -tree 2>/dev/null || true; } | grep -F "\"$title\":" |
      sed -n 's/^ *\(0x[0-9a-f]*\) .* \([0-9]*\)x\([0-9]*\)+\(-\?[0-9]*\)+\(-\?[0-9]*\) .*/\1 \2 \3 \4 \5/p' |
      awk -v lo="$min_width" -v hi="$max_width" '!found && $2 >= lo && $2 <= hi { print; found = 1 }' || true)
    if [ -n "$line" ]; then
      echo "$line"
      return 0
    fi
    kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || fail "the program ended before a \"$title\" window appeared: $(cat "$E2E_TMP/program.err")"
    sleep 0.1
  done
  fail "no \"$title\" window $min_width to $max_width wide within $timeout s"
}

# "id width height x y" of a window once two looks 0.3 s apart agree: Wine maps its windows
# at their outer size first and shrinks them to the client area a moment later.
settled_window() {
  local id=$1 before="" now deadline=$((SECONDS + 10))
  while [ $SECONDS -le $deadline ]; do
    now=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w, h, x, y}')
    if [ "$now" = "$before" ]; then
      echo "$id $now"
      return 0
    fi
    before=$now
    sleep 0.3
  done
  fail "window $id keeps changing its geometry"
}

# Photographs the window as NAME until it shows a scene: a new window is black until its first
# picture, and the loading screen comes before the scenes. CHECK is the e2e_check that judges
# the shot, "picture" unless given ("framed" for a window of any size, where just after a resize
# the last picture drawn at the old size may still be there).
wait_for_scene() {
  local window=$1 name=$2 check=${3:-picture} deadline=$((SECONDS + 30)) shot status
  while [ $SECONDS -le $deadline ]; do
    shot=$(shoot "$window" "$name")
    status=0
    "$E2E_CHECK" "$check" "$shot" >"$E2E_TMP/picture.log" || status=$?
    case $status in
      0) echo "$shot"; return 0 ;;
      3) echo "the loading screen is up" >&2 ;;
      2) fail "$(cat "$E2E_TMP/picture.log")" ;;
    esac
    sleep 0.05
  done
  fail "the window showed no scene for 30 s: $(cat "$E2E_TMP/picture.log")"
}

# Photographs the window as NAME until the picture differs from the picture BEFORE (and is not
# black), for at most 30 s; prints the new picture's path.
wait_for_new_picture() {
  local window=$1 before=$2 name=$3 deadline=$((SECONDS + 30)) shot
  while [ $SECONDS -le $deadline ]; do
    shot=$(shoot "$window" "$name")
    "$E2E_CHECK" frames "$before" "$shot" >"$E2E_TMP/frames.log" && { echo "$shot"; return 0; }
    sleep 0.05
  done
  fail "the window showed nothing new for 30 s: $(cat "$E2E_TMP/frames.log")"
}

# Waits until the capture being written holds SECONDS of sound to compare with the render,
# for at most 120 s, then compares them: the exit status of "e2e_check audio".
wait_for_sound() {
  local capture=$1 render=$2 seconds=$3 deadline=$((SECONDS + 120)) status
  while :; do
    if [ -e "$capture" ]; then
      status=0
      "$E2E_CHECK" audio "$capture" "$render" "$seconds" >"$E2E_TMP/audio.log" 2>&1 || status=$?
    else
      status=3
      echo "no capture at $capture yet" >"$E2E_TMP/audio.log"
    fi
    if [ $status != 3 ] || [ $SECONDS -gt $deadline ]; then break; fi
    kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break
    sleep 0.2
  done
  cat "$E2E_TMP/audio.log"
  return $status
}

window_gone() { ! xwininfo -id "$1" >/dev/null 2>&1; }

# There is no window manager, so this does its part: the pointer moves over the window (Wine
# takes a window as active only then) and the keyboard focus is given to it (a window that
# held the focus and went away leaves it nowhere).
press_over() {
  local window=($1) key=$2
  local cx=$((window[3] + window[1] / 2)) cy=$((window[4] + window[2] / 2))
  xdotool mousemove $((cx - 20)) $((cy - 10))
  sleep 0.2
  xdotool mousemove "$cx" "$cy"
  xdotool windowfocus "${window[0]}" 2>/dev/null || true
  sleep 0.2
  xdotool key "$key"
}

# The screen photographed and cut to the window's area, as an 8-bit PPM.
shoot() {
  local window=($1) name=$2
  import -window root -crop "${window[1]}x${window[2]}+${window[3]}+${window[4]}" +repage -depth 8 "$E2E_TMP/$name.ppm"
  echo "$E2E_TMP/$name.ppm"
}

# Waits for the program to end; fails after the timeout or on another exit code than expected.
expect_exit_code() {
  local expected=$1 timeout=$2 what=$3 deadline=$((SECONDS + $2)) status=0
  while kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; do
    [ $SECONDS -le $deadline ] || fail "the program was still running $timeout s after $what"
    sleep 0.1
  done
  wait "$E2E_PROGRAM_PID" || status=$?
  E2E_PROGRAM_PID=""
  [ "$status" = "$expected" ] || fail "exit code $status after $what, expected $expected: $(cat "$E2E_TMP/program.err")"
  echo "exit code $expected after $what"
}

expect_exit_zero() { expect_exit_code 0 "$@"; }

# Only a tree configured without the Windows build skips; the test command builds it first.
require_windows_program() {
  [ -f "$1" ] || skip "no Windows program at '$1' (build the windows preset, then configure the linux preset)"
}

require_show() {
  case $1 in
    linux) [ -x "$QUILLMERE_LINUX" ] || fail "no Linux show at $QUILLMERE_LINUX" ;;
    windows) require_windows_program "$QUILLMERE_WINDOWS" ;;
  esac
}

# Starts the platform's show as a viewer starts it, with any arguments after the platform.
launch_show() {
  local platform=$1
  shift
  case $platform in
    linux) launch env ${E2E_LINUX_PRELOAD:+LD_PRELOAD="$E2E_LINUX_PRELOAD"} "$QUILLMERE_LINUX" "$@" ;;
    windows) launch wine "$QUILLMERE_WINDOWS" "$@" ;;
    *) fail "unknown platform $platform" ;;
  esac
}

prepare_platform() {
  case $1 in
    linux) use_sdl_disk_audio ;;
    windows) start_wine ;;
    *) fail "unknown platform $1" ;;
  esac
}

# The key that answers the question box with Yes or No.
answer_key() {
  case $1-$2 in
    linux-yes) echo Return ;;
    linux-no) echo Escape ;;
    windows-yes) echo y ;;
    windows-no) echo n ;;
  esac
}

# Starts the show, answers the question and prints the show window's "id width height x y".
start_show_and_answer() {
  local platform=$1 answer=$2
  launch_show "$platform"
  local box
  box=$(wait_for_window Quillmere 1 639 60)
  echo "question box: $box" >&2
  press_over "$box" "$(answer_key "$platform" "$answer")"
}
