// The real show on the off-screen context, stepped frame by frame: the virtual audio device
// plays up to frame k's song time, the mixing thread catches up, the virtual clock is set,
// and DrawShowFrame draws, so frame k shows song time k / fps as the live show would. The
// sound track is pulled from a player of the capture's own on the show's song, frame for
// frame beside the device, so it holds the bytes the show plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/player.h"

struct CaptureSession {
  int fps = 60;
  int64_t frame = -1;        // the frame the show stands at; -1 before the first
  uint64_t soundFrames = 0;  // stereo frames played so far
  Player* sound = nullptr;   // the sound track's player, on the heap (it is large)
};

// Stereo frames of sound from the start to the song time of frame.
uint64_t SoundFramesAt(int fps, int64_t frame);

// Off-screen context, clock at 0, StartShow. False with a message in error.
bool StartCapture(CaptureSession& session, int fps, std::string& error);
// Moves to the next frame; the sound played on the way (16-bit stereo) is appended to sound
// when it is not null. False with a message in error.
bool StepToNextFrame(CaptureSession& session, std::vector<int16_t>* sound, std::string& error);
// Plays the sound up to the song time of frame (the end of the last frame, for a sound track).
bool PlaySoundTo(CaptureSession& session, int64_t frame, std::vector<int16_t>* sound, std::string& error);
// Draws the frame the session stands at. With rgba null the frame is stepped over: every
// per-frame step of the show and all its GL state changes happen, but nothing is drawn.
void DrawCapturedFrame(uint8_t* rgba);
void StopCapture(CaptureSession& session);
// The song position the frame shows: the order and row of the block now audible.
void AudiblePosition(uint32_t& order, uint32_t& row);
