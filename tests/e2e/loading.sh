#!/usr/bin/env bash
# The loading screen of linux or windows, which the show passes through too fast to catch, held
# up by a probe program built from the shell's own window and loading-screen code: at progress
# 0, 100 and 200 the colours, outlines, bar and text must be where they belong.
source "$(dirname "$0")/lib.sh"
platform=$1
[ "$platform" = windows ] && require_windows_program "$WIN32_LOADING_PROBE"

start_display
prepare_platform "$platform"

for progress in 0 100 200; do
  case $platform in
    linux) launch "$SDL_LOADING_PROBE" "$progress" ;;
    windows) launch wine "$WIN32_LOADING_PROBE" "$progress" ;;
  esac
  window=$(wait_for_window Quillmere 640 100000 60)
  window=$(settled_window "${window%% *}")
  "$E2E_CHECK" loading "$(shoot "$window" "loading$progress")" "$progress" || fail "loading screen at $progress"
  press_over "$window" Escape
  expect_exit_zero 30 "Escape"
done
echo "PASS: $platform loading screen"
