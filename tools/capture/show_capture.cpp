// Stepping the show on the virtual clock and the virtual audio device.
#include "show_capture.h"

#include <GL/gl.h>

#include <cstdlib>

#include "music/playback.h"
#include "platform/audio_output.h"
#include "platform/headless/osmesa_context.h"
#include "platform/headless/virtual_audio.h"
#include "platform/headless/virtual_clock.h"
#include "show/show.h"
#include "show/show_state.h"
#include "skipped_draws.h"

static_assert(OutputRate == DefaultOutputRate, "the show plays at the rate the sound track is pulled at");

namespace {

uint32_t MillisecondsAt(const CaptureSession& session, int64_t frame) {
  return uint32_t((uint64_t(frame) * 2000 + uint64_t(session.fps)) / (2 * uint64_t(session.fps)));
}

int32_t IgnoreProgress(void*, int32_t) { return 0; }

}  // namespace

uint64_t SoundFramesAt(int fps, int64_t frame) { return uint64_t(frame) * DefaultOutputRate / uint64_t(fps); }

bool StartCapture(CaptureSession& session, int fps, std::string& error) {
  session = CaptureSession{};
  session.fps = fps;
  if (!CreateOffscreenContext()) {
    error = "the off-screen OpenGL context (OSMesa) could not be created";
    return false;
  }
  // Song time 0 is clock 0: loading takes no time on the virtual clock.
  SetVirtualClock(0);
  ProgressCallback progress{nullptr, IgnoreProgress};
  if (!StartShow(progress)) {
    error = "the embedded song does not load";
    DestroyOffscreenContext();
    return false;
  }
  if (!VirtualAudioIsPlaying()) {
    error = "the player did not start on the virtual audio device";
    StopShow();
    DestroyOffscreenContext();
    return false;
  }
  // The show's player starts as this one does: order 0, no mutes, the output rate.
  session.sound = static_cast<Player*>(calloc(1, sizeof(Player)));
  if (!session.sound) {
    error = "no memory for the sound track's player";
    StopShow();
    DestroyOffscreenContext();
    return false;
  }
  InitPlayer(*session.sound, PlayerSettings{});
  StartPlayer(*session.sound, TheShowState().showSong);
  return true;
}

bool PlaySoundTo(CaptureSession& session, int64_t frame, std::vector<int16_t>* sound, std::string& error) {
  const uint64_t target = SoundFramesAt(session.fps, frame);
  // Move less than one ring at a time, so every block is rendered again before it is heard.
  const uint64_t chunk = DefaultOutputRate / 2;
  while (session.soundFrames < target) {
    const uint64_t frames = target - session.soundFrames < chunk ? target - session.soundFrames : chunk;
    if (!VirtualAudioAdvance(uint32_t(frames) * OutputFrameBytes, nullptr) || !VirtualAudioSettle()) {
      error = "the mixing thread stopped following the virtual audio device";
      return false;
    }
    if (sound) {
      sound->resize(sound->size() + frames * 2);
      RenderFrames(*session.sound, sound->data() + sound->size() - frames * 2, int32_t(frames));
    } else {
      SkipFrames(*session.sound, int64_t(frames));
    }
    session.soundFrames += frames;
  }
  return true;
}

bool StepToNextFrame(CaptureSession& session, std::vector<int16_t>* sound, std::string& error) {
  const int64_t next = session.frame + 1;
  if (!PlaySoundTo(session, next, sound, error)) return false;
  SetVirtualClock(MillisecondsAt(session, next));
  session.frame = next;
  return true;
}

void DrawCapturedFrame(uint8_t* rgba) {
  if (!rgba) {
    // The draws are dropped; the scissor keeps whatever still reaches the frame to one pixel.
    SkipDraws(true);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
  }
  DrawShowFrame();
  if (!rgba) {
    // No glFinish: nothing is read back, and the off-screen context would copy its whole
    // frame on every finish.
    glDisable(GL_SCISSOR_TEST);
    SkipDraws(false);
    return;
  }
  ReadOffscreenPixels(rgba);
}

void StopCapture(CaptureSession& session) {
  // Stopped before the show, which releases the song this player plays.
  if (session.sound) StopPlayer(*session.sound);
  free(session.sound);
  session.sound = nullptr;
  StopShow();
  DestroyOffscreenContext();
  session.frame = -1;
}

void AudiblePosition(uint32_t& order, uint32_t& row) {
  order = GetSongOrder(TheShowState().showSong);
  row = GetSongRow(TheShowState().showSong);
}
