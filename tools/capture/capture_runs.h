// The two ways of capturing the show: still frames at chosen song times, and the whole show
// as a video with its sound track. Each returns the process exit code.
#pragma once

#include <string>
#include <vector>

int CaptureStills(const std::vector<double>& times, const std::string& folder, int fps);
// seconds below 0: one pass of the song.
int CaptureVideo(const std::string& output, int fps, double seconds);
