// Still frames as PNG files, and the video through ffmpeg: raw RGBA frames piped into an
// H.264 encoder, then the sound track that the virtual device played muxed in.
#include "capture_runs.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/headless/osmesa_context.h"
#include "png_file.h"
#include "show_capture.h"
#include "song_pass.h"
#include "wav_file.h"

namespace {

constexpr size_t frameBytes = size_t(FrameWidth) * FrameHeight * 4;
constexpr double longestPassSeconds = 30 * 60;  // a song that never comes back still ends

class ProgressBar {
 public:
  ProgressBar(const char* label, int64_t total) : label_(label), total_(total) {}
  void Show(int64_t done) {
    const int percent = total_ > 0 ? int(done * 100 / total_) : 100;
    if (percent == shown_) return;
    shown_ = percent;
    const int width = 40, filled = percent * width / 100;
    std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%  %lld/%lld frames", label_, filled,
                 "########################################", width - filled, "", percent, (long long)done,
                 (long long)total_);
    if (done >= total_) std::fprintf(stderr, "\n");
  }

 private:
  const char* label_;
  int64_t total_;
  int shown_ = -1;
};

std::string TimeName(double seconds) {
  char name[64];
  std::snprintf(name, sizeof name, "t%08.3f.png", seconds);
  return name;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool HaveFfmpeg() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

int CaptureStills(const std::vector<double>& times, const std::string& folder, int fps) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  std::map<int64_t, std::vector<double>> wanted;  // frame -> the times it shows
  for (double t : times) wanted[std::llround(t * fps)].push_back(t);
  const int64_t last = wanted.rbegin()->first;

  CaptureSession session;
  std::string error;
  if (!StartCapture(session, fps, error)) {
    std::fprintf(stderr, "quillmere-capture: %s\n", error.c_str());
    return 1;
  }
  std::vector<uint8_t> rgba(frameBytes);
  ProgressBar bar("frames", last + 1);
  int status = 0;
  for (int64_t frame = 0; frame <= last && status == 0; ++frame) {
    if (!StepToNextFrame(session, nullptr, error)) {
      std::fprintf(stderr, "\nquillmere-capture: %s\n", error.c_str());
      status = 1;
      break;
    }
    auto it = wanted.find(frame);
    // Every frame is drawn, since the show's fades and slides step once per frame.
    DrawCapturedFrame(it == wanted.end() ? nullptr : rgba.data());
    bar.Show(frame + 1);
    if (it == wanted.end()) continue;
    for (double t : it->second) {
      const std::string path = (std::filesystem::path(folder) / TimeName(t)).string();
      if (!WritePng(path, rgba.data(), FrameWidth, FrameHeight)) {
        std::fprintf(stderr, "\nquillmere-capture: cannot write %s\n", path.c_str());
        status = 1;
        break;
      }
      uint32_t order, row;
      AudiblePosition(order, row);
      std::printf("%s  frame %lld  song time %.3f s  order %u row %u\n", path.c_str(), (long long)frame,
                  double(frame) / fps, order, row);
    }
  }
  StopCapture(session);
  return status;
}

namespace {

bool CheckFfmpeg() {
  if (HaveFfmpeg()) return true;
  std::fprintf(stderr,
               "quillmere-capture: ffmpeg is not installed (not found on PATH); the video needs it to encode "
               "H.264 and the sound track. On Debian: apt-get install ffmpeg\n");
  return false;
}

// The frame count of the video: the seconds asked for, or one pass of the song; 0 when the
// song does not load.
int64_t VideoFrames(int fps, double seconds) {
  if (seconds < 0) {
    const uint64_t passFrames = SongPassFrames(uint64_t(longestPassSeconds * CaptureRate));
    if (passFrames == 0) {
      std::fprintf(stderr, "quillmere-capture: the embedded song does not load\n");
      return 0;
    }
    seconds = double(passFrames) / CaptureRate;
  }
  return std::max<int64_t>(1, std::llround(seconds * fps));
}

FILE* StartEncoder(const std::string& videoOnly, int fps) {
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", FrameWidth, FrameHeight);
  const std::string encode = "ffmpeg -loglevel error -y -f rawvideo -pixel_format rgba -video_size " +
                             std::string(size) + " -framerate " + std::to_string(fps) +
                             " -i - -an -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p " +
                             Quoted(videoOnly);
  std::signal(SIGPIPE, SIG_IGN);  // an encoder that dies shows as a failed write instead
  FILE* encoder = popen(encode.c_str(), "w");
  if (!encoder) std::fprintf(stderr, "quillmere-capture: cannot start ffmpeg\n");
  return encoder;
}

// Draws every frame into the encoder and gathers the sound played on the way, up to the
// end of the last frame. Returns the exit code.
int RenderFrames(FILE* encoder, int fps, int64_t frames, std::vector<int16_t>& sound) {
  CaptureSession session;
  std::string error;
  if (!StartCapture(session, fps, error)) {
    std::fprintf(stderr, "quillmere-capture: %s\n", error.c_str());
    return 1;
  }
  std::vector<uint8_t> rgba(frameBytes);
  sound.reserve(size_t(frames * CaptureRate / fps * 2) + 4096);
  ProgressBar bar("video", frames);
  int status = 0;
  for (int64_t frame = 0; frame < frames; ++frame) {
    if (!StepToNextFrame(session, &sound, error)) {
      std::fprintf(stderr, "\nquillmere-capture: %s\n", error.c_str());
      status = 1;
      break;
    }
    DrawCapturedFrame(rgba.data());
    if (std::fwrite(rgba.data(), 1, rgba.size(), encoder) != rgba.size()) {
      std::fprintf(stderr, "\nquillmere-capture: ffmpeg stopped taking frames\n");
      status = 1;
      break;
    }
    bar.Show(frame + 1);
  }
  // The sound of the last frame too: the track ends where the picture does.
  if (status == 0 && !PlaySoundTo(session, frames, &sound, error)) {
    std::fprintf(stderr, "quillmere-capture: %s\n", error.c_str());
    status = 1;
  }
  StopCapture(session);
  return status;
}

bool MuxSoundTrack(const std::string& videoOnly, const std::string& soundTrack, const std::string& output) {
  const std::string mux = "ffmpeg -loglevel error -y -i " + Quoted(videoOnly) + " -i " + Quoted(soundTrack) +
                          " -c:v copy -c:a aac -b:a 192k -shortest " + Quoted(output);
  if (std::system(mux.c_str()) == 0) return true;
  std::fprintf(stderr, "quillmere-capture: ffmpeg failed to add the sound track\n");
  return false;
}

}  // namespace

int CaptureVideo(const std::string& output, int fps, double seconds) {
  if (!CheckFfmpeg()) return 1;
  const int64_t frames = VideoFrames(fps, seconds);
  if (frames == 0) return 1;
  const std::string videoOnly = output + ".video.mp4", soundTrack = output + ".sound.wav";
  FILE* encoder = StartEncoder(videoOnly, fps);
  if (!encoder) return 1;

  const auto start = std::chrono::steady_clock::now();
  std::vector<int16_t> sound;
  int status = RenderFrames(encoder, fps, frames, sound);
  if (pclose(encoder) != 0 && status == 0) {
    std::fprintf(stderr, "quillmere-capture: ffmpeg failed to encode the frames\n");
    status = 1;
  }
  if (status == 0 && !WriteWav(soundTrack, sound, CaptureRate)) {
    std::fprintf(stderr, "quillmere-capture: cannot write %s\n", soundTrack.c_str());
    status = 1;
  }
  if (status == 0 && !MuxSoundTrack(videoOnly, soundTrack, output)) status = 1;
  std::remove(videoOnly.c_str());
  std::remove(soundTrack.c_str());
  if (status == 0) {
    const double elapsed = SecondsSince(start);
    std::printf("%s: %lld frames at %d fps, %.2f s of show, captured in %.1f s (%.2f x the show's length)\n",
                output.c_str(), (long long)frames, fps, double(frames) / fps, elapsed,
                elapsed * fps / double(frames));
  }
  return status;
}
