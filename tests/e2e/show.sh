#!/usr/bin/env bash
# The show as a viewer runs it, on linux (SDL2) or windows (under Wine): answer No, watch the
# window for a few seconds, press Escape; then again, closing the window instead. On this screen,
# with room for it, the window's client area must be 1280x720, the pictures coloured and
# moving, starting on the opening scene's dark red, the sound the song's, and the exit code 0
# both times.
source "$(dirname "$0")/lib.sh"
platform=$1
require_show "$platform"

start_display
prepare_platform "$platform"

start_show_and_answer "$platform" no
window=$(wait_for_window Quillmere 640 100000 60)
window=$(settled_window "${window%% *}")
echo "show window: $window"
read -r id width height x y <<<"$window"
[ "$width" = 1280 ] && [ "$height" = 720 ] || fail "client area ${width}x${height}, wanted 1280x720"
# Centred: the sides are even, and a title bar drawn above the client area takes at most 40.
left=$(((SCREEN_WIDTH - width) / 2)) top=$(((SCREEN_HEIGHT - height) / 2))
[ "$x" -ge $((left - 4)) ] && [ "$x" -le $((left + 4)) ] && [ "$y" -ge "$top" ] && [ "$y" -le $((top + 40)) ] ||
  fail "the window is at ($x, $y), not centred on the ${SCREEN_WIDTH}x${SCREEN_HEIGHT} screen"
# The Windows window is not resizable: it asks the window manager for exactly its size as the
# least and most. The Linux one can be resized, its picture scaled (screens.sh).
hints=$(xprop -id "$id" WM_NORMAL_HINTS)
if [ "$platform" = windows ]; then
  grep -q "minimum size: 1280 by 720" <<<"$hints" && grep -q "maximum size: 1280 by 720" <<<"$hints" ||
    fail "the window can be resized: $hints"
elif grep -q "maximum size" <<<"$hints"; then
  fail "the window cannot be resized: $hints"
fi

# Under Wine the sound runs faster than real time and the scenes follow it, so the opening
# scene is looked for in the first pictures after the loading screen. It may stand still
# at first there: a frame that misses the song's row 0 does not set the scene up. In its
# first tenth of a second the beat brings the boxes right up to the camera and they fill the
# picture, leaving no dark red, which a busy machine may well photograph: the next few new
# pictures are looked at too, all well inside the scene's seven seconds.
opening=$(wait_for_scene "$window" opening)
for i in 1 2 3; do
  "$E2E_CHECK" opening "$opening" >/dev/null && break
  opening=$(wait_for_new_picture "$window" "$opening" "opening$i")
done
"$E2E_CHECK" opening "$opening" || fail "the show does not open on its first scene"
# Five pictures, each taken once the window shows something new since the one before.
shots=("$(shoot "$window" shot1)")
for i in 2 3 4 5; do shots+=("$(wait_for_new_picture "$window" "${shots[-1]}" "shot$i")"); done
"$E2E_CHECK" frames "${shots[@]}" || fail "the pictures do not move"

# The show plays on until the capture holds the seconds the sound is compared over.
"$QUILLMERE_XM" render "$QUILLMERE_SONG" -o "$E2E_TMP/song.wav" --seconds 12 >"$E2E_TMP/render.log" 2>&1 ||
  fail "quillmere-xm could not render the song: $(cat "$E2E_TMP/render.log")"
sound=$E2E_TMP/sound.raw
wait_for_sound "$sound" "$E2E_TMP/song.wav" 5 || fail "the sound is not the song's"

press_over "$window" Escape
expect_exit_zero 30 "Escape"
window_gone "$id" || fail "the window is still there after the show ended"

# Closing the window the way a window manager's close button does ends the show as well,
# once it is under way.
rm -f "$sound"
start_show_and_answer "$platform" no
window=$(wait_for_window Quillmere 640 100000 60)
window=$(settled_window "${window%% *}")
wait_for_scene "$window" running >/dev/null
"$E2E_CLOSE_WINDOW" "${window%% *}" || fail "could not ask the window to close"
expect_exit_zero 30 "closing the window"
echo "PASS: $platform show"
