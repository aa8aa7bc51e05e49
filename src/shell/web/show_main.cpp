// The page's entry points. The page's script owns the question, the keys and the sound
// (a click must make its AudioContext); it calls these in order: WebShowPrepare in the click
// (canvas, context, the loading screen at 0), WebShowStart once the sound side is ready (the
// start behind the loading screen, then a frame on every animation frame), WebShowEnd on
// Escape (sound and drawing stop, the last picture stays). A stepped page starts with
// WebShowStart(1) and draws frames on the virtual clock through WebShowStepTo.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>

#include "music/playback.h"
#include "platform/audio_output.h"
#include "platform/web/gl_layer.h"
#include "platform/web/page_audio.h"
#include "platform/web/page_clock.h"
#include "shell/scratch_arena.h"
#include "shell/show_start.h"
#include "shell/web/shell_window.h"
#include "show/show.h"

namespace {

ShellWindow shell;
ProgressCallback progress;
bool running;
bool stepped;
uint32_t framesDrawn;
uint64_t steppedSoundFrames;  // sound the stepped page has moved the device past

TextLine failure;  // why the last entry that failed did, for WebShowFailure

EM_BOOL DrawAnimationFrame(double, void*) {
  if (!running) return EM_FALSE;
  PlaceCanvasFrame(shell);
  DrawShowFrame();
  framesDrawn += 1;
  return EM_TRUE;
}

void Fail(const char* reason) {
  failure = TextLine{};
  AppendText(failure, reason);
}

}  // namespace

extern "C" {

// In the click that answered the question: 1 when the canvas has its context and shows the
// loading screen, else 0 with the reason in WebShowFailure.
EMSCRIPTEN_KEEPALIVE int32_t WebShowPrepare(int32_t fullscreen) {
  shell.fullscreen = fullscreen;
  if (!CreateShellWindow(shell)) {
    Fail(ShellWindowFailure(shell));
    return 0;
  }
  DrawLoadingScreen(&shell, 0);
  return 1;
}

// The start behind the loading screen; with stepped set the clock is held at 0 and nothing is
// drawn until WebShowStepTo. 1 when the show runs, else 0 with the reason.
EMSCRIPTEN_KEEPALIVE int32_t WebShowStart(int32_t steppedShow) {
  if (running) return 1;
  stepped = steppedShow != 0;
  if (stepped) HoldClockAt(0);  // loading takes no time on the virtual clock
  steppedSoundFrames = 0;
  // The canvas and its context usually exist from WebShowPrepare; the stepped page comes here first.
  TextLine reason = {};
  if (!StartShellShow(shell, progress, reason)) {
    Fail(reason.text);
    return 0;
  }
  // Without sound the show runs silent at the first row, as the other shows do; a stepped
  // page moves the sound itself and cannot do without it.
  if (stepped && !PageAudioRing()) {
    StopShow();
    ReleaseScratchArena();
    Fail("the stepped page's sound output did not start");
    return 0;
  }
  running = true;
  framesDrawn = 0;
  if (!stepped) emscripten_request_animation_frame_loop(DrawAnimationFrame, nullptr);
  return 1;
}

// Escape: the sound stops, no frame is drawn after this one, and the canvas keeps its picture.
EMSCRIPTEN_KEEPALIVE void WebShowEnd() {
  if (!running) return;
  running = false;
  StopShow();
  ReleaseScratchArena();
}

EMSCRIPTEN_KEEPALIVE const char* WebShowFailure() { return failure.text; }

EMSCRIPTEN_KEEPALIVE uint32_t WebShowFramesDrawn() { return framesDrawn; }

// The rate the page's audio context is asked for: the show's output rate.
EMSCRIPTEN_KEEPALIVE int32_t WebShowOutputRate() { return OutputRate; }

// The page's sound side, after it played bytes from the ring: the play position moves and the
// finished blocks are rendered again.
EMSCRIPTEN_KEEPALIVE void WebAudioPlayed(uint32_t bytes) {
  PageAudioPlayed(bytes);
  RenderFinishedBlocks();
}

// The stepped page: the device plays up to frame's song time at fps frames per second and the
// clock is held at that time. Frames must come in order from 0.
EMSCRIPTEN_KEEPALIVE int32_t WebShowStepTo(uint32_t frame, uint32_t fps) {
  if (!running || !stepped || fps == 0) return 0;
  const uint64_t target = uint64_t(frame) * uint64_t(OutputRate) / fps;
  // Less than one ring at a time, so every block is rendered again before it is heard.
  const uint64_t chunk = uint64_t(OutputRate) / 2;
  while (steppedSoundFrames < target) {
    const uint64_t frames = target - steppedSoundFrames < chunk ? target - steppedSoundFrames : chunk;
    WebAudioPlayed(uint32_t(frames * OutputFrameBytes));
    steppedSoundFrames += frames;
  }
  HoldClockAt(uint32_t((uint64_t(frame) * 2000 + fps) / (2 * uint64_t(fps))));
  return 1;
}

// The frame stepped to, drawn; with whole 0 nothing reaches the picture, but every per-frame
// step of the show happens, so the next whole frame is the one the show would draw.
EMSCRIPTEN_KEEPALIVE void WebShowDrawStep(int32_t whole) {
  if (!running || !stepped) return;
  SkipGlDraws(!whole);
  PlaceCanvasFrame(shell);
  DrawShowFrame();
  SkipGlDraws(false);
  framesDrawn += 1;
}

}  // extern "C"
