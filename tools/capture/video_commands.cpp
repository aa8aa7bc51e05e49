// ffmpeg argument lists for the encoders and the join.
#include "video_commands.h"

#include <cstdio>

std::vector<std::string> EncoderArguments(const EncoderSettings& settings, int width, int height,
                                          const std::string& run) {
  std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo",
                                        "-pixel_format", "rgba", "-video_size",
                                        std::to_string(width) + "x" + std::to_string(height), "-framerate",
                                        std::to_string(settings.fps), "-i", "-", "-an"};
  if (settings.lossless) {
    arguments.insert(arguments.end(), {"-c:v", "libx264rgb", "-preset", "veryfast", "-qp", "0", "-pix_fmt", "rgb24"});
  } else {
    arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p"});
  }
  if (settings.threads > 0) arguments.insert(arguments.end(), {"-threads", std::to_string(settings.threads)});
  arguments.push_back("file:" + run);
  return arguments;
}

std::vector<std::string> JoinArguments(const std::string& list, const std::string& sound, int rate,
                                       const std::string& output) {
  std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "concat", "-safe",
                                        "0", "-i", list, "-f", "s16le", "-ar", std::to_string(rate), "-ac", "2",
                                        "-i", sound, "-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy", "-c:a",
                                        "aac", "-b:a", "192k", "-shortest"};
  if (output == "-") {
    // A pipe cannot be rewound to write the index at the front: fragments carry their own.
    arguments.insert(arguments.end(), {"-movflags", "frag_keyframe+empty_moov+default_base_moof", "-f", "mp4"});
  }
  // "file:" keeps a name such as "-x.mp4" or "pipe:3" an ordinary file name.
  arguments.push_back(output == "-" ? "pipe:1" : "file:" + output);
  return arguments;
}

std::string ConcatList(const std::vector<ConcatRun>& runs, int fps) {
  std::string list = "ffconcat version 1.0\n";
  for (const ConcatRun& run : runs) {
    std::string quoted = "'";
    for (char c : run.name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // Each run's length given in full: taken from the file, the encoder's reordering delay
    // shifts every later run by a fraction of a frame.
    char duration[64];
    std::snprintf(duration, sizeof duration, "%.6f", double(run.frames) / fps);
    list += "file " + quoted + "'\nduration " + duration + "\n";
  }
  return list;
}
