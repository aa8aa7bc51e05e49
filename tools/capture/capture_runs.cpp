// Stills as PNG files and the video through ffmpeg, each shared among forked workers that
// step the show to the frames they keep without drawing the others. A video is cut into
// runs that the workers take in turn: each run is piped as raw RGBA frames into an H.264
// encoder of its own while its stretch of the sound track is written in place; the runs
// are then joined with the sound without re-encoding.
#include "capture_runs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "child_process.h"
#include "common/write_all.h"
#include "frame_split.h"
#include "output_path.h"
#include "platform/headless/osmesa_context.h"
#include "png_file.h"
#include "show_capture.h"
#include "song_pass.h"
#include "video_commands.h"
#include "worker_pool.h"

namespace {

constexpr size_t FrameBytes = size_t(FrameWidth) * FrameHeight * 4;
constexpr double LongestPassSeconds = 30 * 60;  // a song that never comes back still ends
// Stepping over a frame (its draws dropped, the sound still mixed) against keeping it, on
// llvmpipe: about 0.35 ms against 35 ms to draw and read back, and as much again to encode.
constexpr double StillSkipCost = 1.0 / 100;

void Report(const std::string& message) { std::fprintf(stderr, "quillmere-capture: %s\n", message.c_str()); }

std::string TimeName(double seconds) {
  char name[64];
  std::snprintf(name, sizeof name, "t%08.3f.png", seconds);
  return name;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Mesa's rasterizer threads, chosen before the worker makes its context (a setting the
// user gave wins): a share of the processors each, or none when workers outnumber them
// and each rasterizes on its own thread.
void ChooseRasterThreads(int workers) {
  if (workers == 1 || std::getenv("LP_NUM_THREADS")) return;
  const int share = UsableProcessors() / workers;
  setenv("LP_NUM_THREADS", std::to_string(share >= 2 ? share : 0).c_str(), 1);
}

// --- stills ---

struct StillResult {
  uint32_t order;
  uint32_t row;
};

struct StillsJob {
  int fps;
  std::string folder;
  std::vector<int64_t> frames;      // distinct, ascending
  std::vector<size_t> groupFirst;   // per worker: the index of its first still
  std::vector<int64_t> groupSize;   // per worker: how many stills it takes
  StillResult* results;             // shared with the workers, one per still
};

std::string StillPath(const StillsJob& job, int64_t frame) {
  return (std::filesystem::path(job.folder) / TimeName(double(frame) / job.fps)).string();
}

int CaptureStillGroup(int index, std::atomic<int64_t>& done, void* context) {
  const StillsJob& job = *static_cast<const StillsJob*>(context);
  const size_t first = job.groupFirst[size_t(index)], end = first + size_t(job.groupSize[size_t(index)]);
  const int64_t last = job.frames[end - 1];
  ChooseRasterThreads(int(job.groupSize.size()));
  CaptureSession session;
  std::string error;
  if (!StartCapture(session, job.fps, error)) {
    Report(error);
    return 1;
  }
  std::vector<uint8_t> rgba(FrameBytes);
  size_t next = first;
  int status = 0;
  for (int64_t frame = 0; frame <= last && status == 0; ++frame) {
    if (!StepToNextFrame(session, nullptr, error)) {
      Report(error);
      status = 1;
      break;
    }
    const bool wanted = job.frames[next] == frame;
    // Every frame is stepped through, since the show's fades and slides move once per frame.
    DrawCapturedFrame(wanted ? rgba.data() : nullptr);
    done.store(frame + 1);
    if (!wanted) continue;
    const std::string path = StillPath(job, frame);
    if (!WritePng(path, rgba.data(), FrameWidth, FrameHeight)) {
      Report("cannot write " + path + ": " + std::strerror(errno));
      status = 1;
    }
    AudiblePosition(job.results[next].order, job.results[next].row);
    ++next;
  }
  StopCapture(session);
  return status;
}

}  // namespace

int CaptureStills(const std::vector<double>& times, const std::string& folder, const CaptureSettings& settings) {
  std::string error;
  if (!CheckStillsFolder(folder, error)) {
    Report(error);
    return 1;
  }
  // Times that fall on one frame share one file.
  std::map<int64_t, std::vector<double>> asked;
  for (double t : times) asked[std::llround(t * settings.fps)].push_back(t);
  StillsJob job;
  job.fps = settings.fps;
  job.folder = folder;
  for (const auto& entry : asked) job.frames.push_back(entry.first);
  std::vector<std::string> paths;
  for (int64_t frame : job.frames) paths.push_back(StillPath(job, frame));
  const std::string existing = ExistingStill(paths, settings.force);
  if (!existing.empty()) {
    Report(existing + ": already exists (--force replaces it)");
    return 2;
  }
  job.groupSize = GroupStills(job.frames, settings.jobs, StillSkipCost);
  int64_t total = 0;
  size_t first = 0;
  for (int64_t size : job.groupSize) {
    job.groupFirst.push_back(first);
    first += size_t(size);
    total += job.frames[first - 1] + 1;
  }
  const size_t resultBytes = sizeof(StillResult) * job.frames.size();
  job.results = static_cast<StillResult*>(MapShared(resultBytes));
  if (!job.results) {
    Report(std::string("cannot share memory with the workers: ") + std::strerror(errno));
    return 1;
  }
  ProgressBar bar("frames", total);
  bool interrupted = false;
  const bool ok = RunWorkers(int(job.groupSize.size()), CaptureStillGroup, &job, bar, interrupted);
  if (ok) {
    for (size_t i = 0; i < job.frames.size(); ++i) {
      const int64_t frame = job.frames[i];
      std::printf("%s  frame %lld  song time %.3f s  order %u row %u", StillPath(job, frame).c_str(),
                  (long long)frame, double(frame) / job.fps, job.results[i].order, job.results[i].row);
      const std::vector<double>& wanted = asked[frame];
      if (wanted.size() > 1) {
        std::printf("  (for");
        for (double t : wanted) std::printf(" %g", t);
        std::printf(")");
      }
      std::printf("\n");
    }
  }
  // A worker ended by a signal leaves the still it was writing under its partial name.
  if (!ok) {
    for (int64_t frame : job.frames) std::remove(PartialPngPath(StillPath(job, frame)).c_str());
  }
  UnmapShared(job.results, resultBytes);
  if (interrupted) return 130;
  return ok ? 0 : 1;
}

namespace {

// --- video ---

bool HaveFfmpeg() {
  ChildProcess probe;
  std::string ignored;
  if (!StartProgram({"ffmpeg", "-version"}, false, true, probe, ignored)) return false;
  return WaitForProgram(probe) == 0;
}

// The frame count of the video: the seconds asked for, or one pass of the song; 0 when the
// song does not load.
int64_t VideoFrames(int fps, double seconds) {
  if (seconds < 0) {
    const uint64_t passFrames = SongPassFrames(uint64_t(LongestPassSeconds * DefaultOutputRate));
    if (passFrames == 0) {
      Report("the embedded song does not load");
      return 0;
    }
    seconds = double(passFrames) / DefaultOutputRate;
  }
  return std::max<int64_t>(1, std::llround(seconds * fps));
}

struct VideoJob {
  int fps;
  int workers;
  EncoderSettings encoder;
  std::string folder;             // scratch: the runs and the sound track
  std::vector<FrameRange> runs;   // in order; each worker takes the next one not yet taken
  std::atomic<int64_t>* nextRun;  // shared with the workers
};

std::string RunName(int index) { return "run" + std::to_string(index) + ".mp4"; }
std::string RunPath(const VideoJob& job, int index) { return job.folder + "/" + RunName(index); }
std::string SoundPath(const VideoJob& job) { return job.folder + "/sound.raw"; }
std::string ListPath(const VideoJob& job) { return job.folder + "/runs.txt"; }

bool WriteAllAt(int file, const std::vector<int16_t>& samples, uint64_t offset) {
  const char* from = reinterpret_cast<const char*>(samples.data());
  size_t bytes = samples.size() * sizeof(int16_t);
  while (bytes > 0) {
    const ssize_t written = pwrite(file, from, bytes, off_t(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    from += written;
    bytes -= size_t(written);
    offset += uint64_t(written);
  }
  return true;
}

// Steps the show on to the run's first frame, draws the run into an encoder of its own and
// writes the sound heard from its first frame to the end of its last at that stretch's place
// in the shared track.
int RenderRun(const VideoJob& job, size_t index, CaptureSession& session, int soundFile, int64_t keptBefore,
              std::atomic<int64_t>& done) {
  const FrameRange run = job.runs[index];
  ChildProcess encoder;
  std::string error;
  if (!StartProgram(EncoderArguments(job.encoder, FrameWidth, FrameHeight, RunPath(job, int(index))), true, true,
                    encoder, error)) {
    Report(error);
    return 1;
  }
  std::vector<uint8_t> rgba(FrameBytes);
  std::vector<int16_t> sound;
  uint64_t soundOffset = SoundFramesAt(job.fps, run.first) * PlayerFrameBytes;
  const int64_t end = run.first + run.count;
  int status = 0;
  for (int64_t frame = session.frame + 1; frame < end && status == 0; ++frame) {
    // The sound on the way to the first frame belongs to the runs before.
    if (!StepToNextFrame(session, frame > run.first ? &sound : nullptr, error)) {
      Report(error);
      status = 1;
      break;
    }
    const bool kept = frame >= run.first;
    DrawCapturedFrame(kept ? rgba.data() : nullptr);
    if (!kept) continue;
    if (!WriteAll(encoder.input, rgba.data(), rgba.size())) {
      Report("ffmpeg stopped taking frames");
      status = 1;
    } else if (!WriteAllAt(soundFile, sound, soundOffset)) {
      Report("cannot write the sound track: " + std::string(std::strerror(errno)));
      status = 1;
    }
    soundOffset += sound.size() * sizeof(int16_t);
    sound.clear();
    done.store(keptBefore + frame - run.first + 1);
  }
  // The sound of the last frame too: the run's sound ends where its picture does.
  if (status == 0 && !PlaySoundTo(session, end, &sound, error)) {
    Report(error);
    status = 1;
  }
  if (status == 0 && !WriteAllAt(soundFile, sound, soundOffset)) {
    Report("cannot write the sound track: " + std::string(std::strerror(errno)));
    status = 1;
  }
  if (WaitForProgram(encoder) != 0 && status == 0) {
    Report("ffmpeg failed to encode the frames");
    status = 1;
  }
  return status;
}

int CaptureVideoRuns(int, std::atomic<int64_t>& done, void* context) {
  const VideoJob& job = *static_cast<const VideoJob*>(context);
  ChooseRasterThreads(job.workers);
  std::signal(SIGPIPE, SIG_IGN);  // an encoder that dies shows as a failed write instead
  const int soundFile = open(SoundPath(job).c_str(), O_WRONLY | O_CLOEXEC);
  if (soundFile < 0) {
    Report("cannot write the sound track: " + std::string(std::strerror(errno)));
    return 1;
  }
  CaptureSession session;
  std::string error;
  int status = 1;
  if (StartCapture(session, job.fps, error)) {
    status = 0;
    int64_t kept = 0;
    // Runs are taken in order, so the next one never starts before where this worker stands.
    for (int64_t index = job.nextRun->fetch_add(1); status == 0 && index < int64_t(job.runs.size());
         index = job.nextRun->fetch_add(1)) {
      status = RenderRun(job, size_t(index), session, soundFile, kept, done);
      kept += job.runs[size_t(index)].count;
    }
    StopCapture(session);
  } else {
    Report(error);
  }
  if (close(soundFile) != 0 && status == 0) {
    Report("cannot write the sound track: " + std::string(std::strerror(errno)));
    status = 1;
  }
  return status;
}

// The sound track's file, at its full length before any worker writes its stretch.
bool MakeSoundTrack(const VideoJob& job, int64_t frames) {
  const int file = open(SoundPath(job).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const off_t bytes = off_t(SoundFramesAt(job.fps, frames) * PlayerFrameBytes);
  const bool ok = file >= 0 && ftruncate(file, bytes) == 0;
  const int reason = errno;
  if (file >= 0) close(file);
  if (!ok) Report("cannot make the sound track in " + job.folder + ": " + std::strerror(reason));
  return ok;
}

// Where the join writes: beside the runs, to be renamed over the output once it is whole, so
// that a failed join leaves a file that was there before as it was. Standard output, and a
// name that is not a plain file (a device, a pipe), are written directly.
std::string JoinTarget(const VideoJob& job, const std::string& output) {
  std::error_code failure;
  const auto kind = std::filesystem::status(output, failure).type();
  if (output == "-" || (kind != std::filesystem::file_type::regular && kind != std::filesystem::file_type::not_found)) {
    return output;
  }
  // The output's extension tells ffmpeg the container.
  return job.folder + "/joined" + std::filesystem::path(output).extension().string();
}

bool JoinRuns(const VideoJob& job, const std::string& output) {
  std::vector<ConcatRun> runs;
  for (size_t i = 0; i < job.runs.size(); ++i) runs.push_back({RunName(int(i)), job.runs[i].count});
  {
    std::ofstream list(ListPath(job));
    list << ConcatList(runs, job.fps);
    if (!list.flush()) {
      Report("cannot write the list of runs in " + job.folder);
      return false;
    }
  }
  const std::string target = JoinTarget(job, output);
  ChildProcess join;
  std::string error;
  if (!StartProgram(JoinArguments(ListPath(job), SoundPath(job), DefaultOutputRate, target), false, false, join, error)) {
    Report(error);
    return false;
  }
  if (WaitForProgram(join) != 0) {
    Report("ffmpeg failed to join the runs with the sound track");
    return false;
  }
  if (target != output && std::rename(target.c_str(), output.c_str()) != 0) {
    Report("cannot write " + output + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

int RenderVideo(VideoJob& job, const std::string& output, int64_t frames) {
  if (!MakeSoundTrack(job, frames)) return 1;
  ProgressBar bar("video", frames);
  bool interrupted = false;
  if (!RunWorkers(job.workers, CaptureVideoRuns, &job, bar, interrupted)) return interrupted ? 130 : 1;
  return JoinRuns(job, output) ? 0 : 1;
}

}  // namespace

int CaptureVideo(const std::string& output, double seconds, const CaptureSettings& settings) {
  const std::string problem = VideoNameProblem(output, settings.force);
  if (!problem.empty()) {
    Report(problem);
    return 2;
  }
  if (!HaveFfmpeg()) {
    Report("ffmpeg is not installed (not found on PATH); the video needs it to encode H.264 and the sound "
           "track. On Debian: apt-get install ffmpeg");
    return 1;
  }
  std::string error, folder;
  bool created = false;
  if (!CheckVideoOutput(output, created, error)) {
    Report(error);
    return 1;
  }
  const int64_t frames = VideoFrames(settings.fps, seconds);
  if (frames == 0 || !MakeScratchFolder(output, folder, error)) {
    if (frames != 0) Report(error);
    if (created) std::remove(output.c_str());
    return 1;
  }
  VideoJob job;
  job.fps = settings.fps;
  job.folder = folder;
  // Half a second at least per run: each run starts an encoder and a key frame.
  job.runs = CutRuns(frames, settings.jobs, std::max(1, settings.fps / 2));
  job.workers = int(std::min<size_t>(size_t(settings.jobs), job.runs.size()));
  job.encoder.fps = settings.fps;
  job.encoder.lossless = settings.lossless;
  if (job.workers > 1) job.encoder.threads = std::max(1, UsableProcessors() / job.workers);
  job.nextRun = static_cast<std::atomic<int64_t>*>(MapShared(sizeof(std::atomic<int64_t>)));
  if (!job.nextRun) {
    Report(std::string("cannot share memory with the workers: ") + std::strerror(errno));
    RemoveScratchFolder(folder);
    if (created) std::remove(output.c_str());
    return 1;
  }
  new (job.nextRun) std::atomic<int64_t>(0);

  const auto start = std::chrono::steady_clock::now();
  const int status = RenderVideo(job, output, frames);
  UnmapShared(job.nextRun, sizeof(std::atomic<int64_t>));
  RemoveScratchFolder(folder);
  if (status != 0) {
    if (created) std::remove(output.c_str());
    return status;
  }
  const double elapsed = SecondsSince(start);
  // With the video on standard output, the summary goes where the progress went.
  std::fprintf(output == "-" ? stderr : stdout,
               "%s: %lld frames at %d fps, %.2f s of show, captured in %.1f s by %zu worker%s (%.2f x the show's "
               "length)\n",
               output == "-" ? "standard output" : output.c_str(), (long long)frames, settings.fps,
               double(frames) / settings.fps, elapsed, size_t(job.workers), job.workers == 1 ? "" : "s",
               elapsed * settings.fps / double(frames));
  return 0;
}
