#!/usr/bin/env bash
# The Linux show on a screen of the given size (WIDTHxHEIGHT), as a viewer without a window
# manager meets it: windowed, the window fits the screen at 16:9 and can be resized, and a
# resize scales the picture into a centred 16:9 rectangle with black bars instead of cropping
# it; fullscreen, the window covers the whole screen at its own resolution, the picture
# letterboxed where the screen is not 16:9; Alt+Enter switches between the two (back to the
# window as it was, or to one that fits when the show started fullscreen); Escape ends
# each run with exit code 0. The loading screen is scaled as the scenes are.
source "$(dirname "$0")/lib.sh"
size=$1
SCREEN_WIDTH=${size%x*} SCREEN_HEIGHT=${size#*x}
require_show linux

start_display
prepare_platform linux

# A scene placed right, and where it sat.
expect_framed_scene() {
  local shot
  shot=$(wait_for_scene "$1" "$2" framed)
  "$E2E_CHECK" framed "$shot"
}

# "id width height x y" once the window has the wanted size (the X server answers a resize at once,
# the program redraws a moment later).
wait_for_size() {
  local id=$1 width=$2 height=$3 window deadline=$((SECONDS + 30))
  while [ $SECONDS -le $deadline ]; do
    window=$(settled_window "$id")
    read -r _ w h _ _ <<<"$window"
    if [ "$w" = "$width" ] && [ "$h" = "$height" ]; then
      echo "$window"
      return 0
    fi
    sleep 0.2
  done
  fail "window $id is ${w}x${h}, not ${width}x${height}, after 30 s"
}

expect_fits_screen() {
  local window=($1)
  local w=${window[1]} h=${window[2]} x=${window[3]} y=${window[4]}
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$SCREEN_WIDTH" ] && [ $((y + h)) -le "$SCREEN_HEIGHT" ] ||
    fail "the window ${w}x${h}+${x}+${y} does not fit the ${size} screen"
  [ $(((w * 9 + 8) / 16)) -eq "$h" ] || fail "the window ${w}x${h} is not 16:9"
  # 1280x720 where there is room for it and a window manager's frame, smaller on a smaller screen.
  if [ "$SCREEN_WIDTH" -ge 1312 ] && [ "$SCREEN_HEIGHT" -ge 800 ]; then
    [ "$w" = 1280 ] || fail "the window is ${w}x${h} on a ${size} screen with room for 1280x720"
  else
    [ "$w" -lt 1280 ] || fail "the window is ${w}x${h}, too large for the ${size} screen"
  fi
}

expect_covers_screen() {
  local window=($1)
  [ "${window[1]}x${window[2]}+${window[3]}+${window[4]}" = "${size}+0+0" ] ||
    fail "the fullscreen window is ${window[1]}x${window[2]}+${window[3]}+${window[4]}, not the ${size} screen"
}

# The loading screen, held up by the probe, is scaled the same way.
launch "$SDL_LOADING_PROBE" 100
window=$(wait_for_window Quillmere 320 100000 60)
window=$(settled_window "${window%% *}")
for shape in "" 800x600; do
  if [ -n "$shape" ]; then
    xdotool windowsize "${window%% *}" "${shape%x*}" "${shape#*x}"
    window=$(wait_for_size "${window%% *}" "${shape%x*}" "${shape#*x}")
  fi
  deadline=$((SECONDS + 30))
  until "$E2E_CHECK" framed "$(shoot "$window" loading)" loading >"$E2E_TMP/loading.log"; do
    [ $SECONDS -le $deadline ] || fail "the loading screen is not scaled into the window: $(cat "$E2E_TMP/loading.log")"
    sleep 0.1
  done
  echo "loading screen: $(cat "$E2E_TMP/loading.log")"
done
press_over "$window" Escape
expect_exit_zero 30 "Escape over the loading screen"

# Windowed: fits, resizable, and resizes scale the picture.
launch_show linux --windowed
window=$(wait_for_window Quillmere 320 100000 60)
window=$(settled_window "${window%% *}")
id=${window%% *}
echo "windowed: $window"
expect_fits_screen "$window"
hints=$(xprop -id "$id" WM_NORMAL_HINTS)
grep -q "maximum size" <<<"$hints" && fail "the window has a maximum size: $hints"
expect_framed_scene "$window" windowed
# A 4:3 window gets bars below and above, a wide one left and right.
for shape in 800x600 900x300; do
  xdotool windowsize "$id" "${shape%x*}" "${shape#*x}"
  resized=$(wait_for_size "$id" "${shape%x*}" "${shape#*x}")
  expect_framed_scene "$resized" "resized-$shape"
  echo "resized to $shape: the picture scaled into it"
done
# Alt+Enter: the whole screen, then back to a window that fits.
press_over "$resized" alt+Return
covered=$(wait_for_size "$id" "$SCREEN_WIDTH" "$SCREEN_HEIGHT")
expect_covers_screen "$covered"
expect_framed_scene "$covered" toggled
press_over "$covered" alt+Return
read -r _ width height x y <<<"$resized"
window=$(wait_for_size "$id" "$width" "$height")
[ "$window" = "$resized" ] || fail "Alt+Enter back gives the window $window, not $resized as it was"
echo "Alt+Enter: fullscreen and back to $window"
press_over "$window" Escape
expect_exit_zero 30 "Escape in the window"

# Fullscreen: the desktop's own mode, the picture letterboxed where the screen is not 16:9.
launch_show linux --fullscreen
window=$(wait_for_window Quillmere 320 100000 60)
window=$(settled_window "${window%% *}")
echo "fullscreen: $window"
expect_covers_screen "$window"
[ "$(display_dimensions)" = "$size" ] || fail "the display mode changed to $(display_dimensions)"
expect_framed_scene "$window" fullscreen
# Started fullscreen, Alt+Enter gives the window that fits the screen.
press_over "$window" alt+Return
fitted=$(wait_for_window Quillmere 320 $((SCREEN_WIDTH - 1)) 30)
fitted=$(settled_window "${fitted%% *}")
expect_fits_screen "$fitted"
expect_framed_scene "$fitted" fitted
echo "Alt+Enter from fullscreen: $fitted"
press_over "$fitted" Escape
expect_exit_zero 30 "Escape in fullscreen, then in the window"
echo "PASS: linux screens $size"
