// The ffmpeg command lines of a video capture, as argument lists: one encoder per worker
// turning raw frames into an H.264 run, and the join of the runs with the sound track.
#pragma once

#include <string>
#include <vector>

struct EncoderSettings {
  int fps = 60;
  int threads = 0;        // the encoder's threads; 0 leaves the choice to ffmpeg
  bool lossless = false;  // H.264 in RGB without loss, instead of 4:2:0 at CRF 18
};

// Reads width x height RGBA frames from standard input and writes them to run.
std::vector<std::string> EncoderArguments(const EncoderSettings& settings, int width, int height,
                                          const std::string& run);
// Joins the runs named in list (ffmpeg's concat demuxer, no re-encoding) with the raw
// 16-bit stereo sound track at rate; output "-" is fragmented MP4 on standard output.
std::vector<std::string> JoinArguments(const std::string& list, const std::string& sound, int rate,
                                       const std::string& output);
// The concat demuxer's list for the runs, named relative to the list's own folder.
struct ConcatRun {
  std::string name;
  long long frames;
};
std::string ConcatList(const std::vector<ConcatRun>& runs, int fps);
