#!/usr/bin/env bash
# The show's start failures as a viewer meets them, on linux or windows: answering Yes on a
# display that cannot switch to 1280x720, and a GL driver that lacks one required extension.
# Each writes its reason to standard error, shows the one box "you have error" (titled as the
# system titles a box without a caption), leaves the display mode as it was and ends with exit
# code 1. On linux, a start without any display says so on standard error and also ends with 1.
source "$(dirname "$0")/lib.sh"
platform=$1
require_show "$platform"

start_display
prepare_platform "$platform"
desktop=$(display_dimensions)

# The reason is written before the box opens, so it is there once the box is.
dismiss_error_box() {
  local what=$1 reason=$2 box
  box=$(wait_for_window Error 1 639 60)
  echo "error box after $what: $box"
  local tree
  tree=$(xwininfo -root -tree 2>/dev/null || true)
  if grep -F '"Quillmere":' <<<"$tree" | grep ' 1280x720+' >/dev/null; then
    fail "the show window is still up beside the error box after $what"
  fi
  grep -qE "^quillmere: .*$reason" "$E2E_TMP/program.err" ||
    fail "no reason matching \"$reason\" on standard error after $what: $(cat "$E2E_TMP/program.err")"
  echo "reason on standard error: $(grep '^quillmere: ' "$E2E_TMP/program.err")"
  shoot "$box" "error-box" >/dev/null  # to look at, with E2E_KEEP=1
  press_over "$box" Return
  expect_exit_code 1 30 "the error box of $what"
  [ "$(display_dimensions)" = "$desktop" ] || fail "the display is $(display_dimensions) after $what, was $desktop"
}

start_show_and_answer "$platform" yes
dismiss_error_box "a refused fullscreen mode" "1280x720"

# The flag answers the question in advance: the error box is the first window to appear.
launch_show "$platform" --fullscreen
dismiss_error_box "--fullscreen" "1280x720"

# Mesa leaves out an extension on request; the show needs the ARB program entry points, which come with either.
export MESA_EXTENSION_OVERRIDE="-GL_ARB_vertex_program -GL_ARB_fragment_program"
start_show_and_answer "$platform" no
dismiss_error_box "a missing GL extension" "the GL driver does not offer gl[A-Za-z0-9]+ARB"
unset MESA_EXTENSION_OVERRIDE

if [ "$platform" = linux ]; then
  launch env -u DISPLAY -u WAYLAND_DISPLAY "$QUILLMERE_LINUX"
  expect_exit_code 1 30 "a start without a display"
  grep -q "^you have error$" "$E2E_TMP/program.err" || fail "no error on standard error without a display"
  grep -q "^quillmere: no display" "$E2E_TMP/program.err" || fail "no reason on standard error without a display"
  echo "standard error without a display: $(tr '\n' '|' <"$E2E_TMP/program.err")"
fi
echo "PASS: $platform errors"
