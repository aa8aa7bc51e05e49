// The two ways of capturing the show: still frames at chosen song times, and the whole show
// as a video with its sound track. Both share the frames among workers in forked processes.
// Each returns the process exit code: 2 when the outputs asked for cannot be made as asked
// (checked before any frame is drawn), 1 when the run fails, 130 when interrupted.
#pragma once

#include <string>
#include <vector>

struct CaptureSettings {
  int fps = 60;
  int jobs = 1;           // workers at most, each with its own context and player
  bool lossless = false;  // video only: H.264 in RGB without loss
  bool force = false;     // replace a video or stills that exist
};

int CaptureStills(const std::vector<double>& times, const std::string& folder, const CaptureSettings& settings);
// seconds below 0: one pass of the song. output "-": fragmented MP4 on standard output.
int CaptureVideo(const std::string& output, double seconds, const CaptureSettings& settings);
