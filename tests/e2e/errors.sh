#!/usr/bin/env bash
# The show's start failures as a viewer meets them, on linux or windows: on windows answering
# Yes on a display that cannot switch to 1280x720 (the Linux show keeps the desktop's mode and
# has no such failure), and on both a GL driver that lacks one required extension. Each writes
# its reason to standard error, shows the one box (titled as the system titles a box without a
# caption) that says "you have error" with the same reason on the line below, leaves the display
# mode as it was and ends with exit code 1. On linux, a start without any display says so in one
# line on standard error, tries no box, and also ends with 1.
source "$(dirname "$0")/lib.sh"
platform=$1
require_show "$platform"

start_display
prepare_platform "$platform"
desktop=$(display_dimensions)
# What the boxes say: Wine traces each box's text as it opens it; on linux a preloaded library
# writes down what the show hands SDL.
boxes=$E2E_TMP/boxes.log
case $platform in
  windows) export WINEDEBUG=-all,+msgbox ;;
  linux) export E2E_LINUX_PRELOAD=$MESSAGE_BOX_LOG_LIBRARY MESSAGE_BOX_LOG=$boxes ;;
esac

# The text of the last error box: "you have error", then the reason.
error_box_text() {
  case $platform in
    windows) sed -n 's/.*trace:msgbox:MSGBOX_OnInit L"\(you have error.*\)"$/\1/p' "$E2E_TMP/program.err" | tail -1 |
      sed 's/\\n/\n/g' ;;
    linux) awk '/^title: Error$/ { text = ""; inside = 1; next } /^--$/ { inside = 0 } inside { text = text $0 "\n" }
      END { printf "%s", text }' "$boxes" ;;
  esac
}

# The reason is written before the box opens, so it is there once the box is.
dismiss_error_box() {
  local what=$1 reason=$2 box
  box=$(wait_for_window Error 1 639 60)
  echo "error box after $what: $box"
  local tree
  tree=$(xwininfo -root -tree 2>/dev/null || true)
  if grep -F '"Quillmere":' <<<"$tree" | awk '{ split($(NF-1), g, "x"); if (g[1] >= 640) found = 1 } END { exit !found }'; then
    fail "the show window is still up beside the error box after $what"
  fi
  grep -qE "^quillmere: .*$reason" "$E2E_TMP/program.err" ||
    fail "no reason matching \"$reason\" on standard error after $what: $(cat "$E2E_TMP/program.err")"
  local said
  said=$(grep '^quillmere: ' "$E2E_TMP/program.err" | sed 's/^quillmere: //')
  echo "reason on standard error: $said"
  local text
  text=$(error_box_text)
  [ "$(sed -n 1p <<<"$text")" = "you have error" ] && [ "$(sed -n 2p <<<"$text")" = "$said" ] ||
    fail "the error box after $what says \"$text\", not \"you have error\" above \"$said\""
  echo "the box says: $(tr '\n' '|' <<<"$text")"
  shoot "$box" "error-box" >/dev/null  # to look at, with E2E_KEEP=1
  press_over "$box" Return
  expect_exit_code 1 30 "the error box of $what"
  [ "$(display_dimensions)" = "$desktop" ] || fail "the display is $(display_dimensions) after $what, was $desktop"
}

if [ "$platform" = windows ]; then
  start_show_and_answer "$platform" yes
  dismiss_error_box "a refused fullscreen mode" "1280x720"

  # The flag answers the question in advance: the error box is the first window to appear.
  launch_show "$platform" --fullscreen
  dismiss_error_box "--fullscreen" "1280x720"
fi

# Mesa leaves out an extension on request; the show needs the ARB program entry points, which come with either.
export MESA_EXTENSION_OVERRIDE="-GL_ARB_vertex_program -GL_ARB_fragment_program"
start_show_and_answer "$platform" no
dismiss_error_box "a missing GL extension" "the GL driver does not offer gl[A-Za-z0-9]+ARB"
unset MESA_EXTENSION_OVERRIDE

if [ "$platform" = linux ]; then
  # Asked the question and told in advance alike: the line, and nothing of the toolkit's.
  for flag in "" --windowed; do
    rm -f "$boxes"
    launch env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR LD_PRELOAD="$E2E_LINUX_PRELOAD" "$QUILLMERE_LINUX" $flag
    expect_exit_code 1 30 "a start without a display"
    [ "$(wc -l <"$E2E_TMP/program.err")" = 1 ] && grep -q "^quillmere: no display" "$E2E_TMP/program.err" ||
      fail "standard error without a display is not the one line: $(cat "$E2E_TMP/program.err")"
    [ ! -s "$boxes" ] || fail "a message box was tried without a display: $(cat "$boxes")"
    echo "standard error without a display${flag:+ ($flag)}: $(cat "$E2E_TMP/program.err")"
  done
fi
echo "PASS: $platform errors"
