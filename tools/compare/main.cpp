// quillmere-compare: the peer players as black boxes beside quillmere-xm.
//   render PEER FILE OUT.wav [--seconds S]   PEER is openmpt or xmp; default 60 s
//   metrics A.wav B.wav                       envelope correlation and spectrum similarity
//   bench PEER FILE... [--seconds S]          CPU seconds of rendering each file
#include <sys/resource.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compare.h"

namespace {

const char usage[] =
    "usage: quillmere-compare render PEER FILE OUT.wav [--seconds S]\n"
    "       quillmere-compare metrics A.wav B.wav\n"
    "       quillmere-compare bench PEER FILE... [--seconds S]\n"
    "PEER is openmpt or xmp; 44100 Hz, linear interpolation, 60 s unless --seconds says otherwise.\n";

using Renderer = bool (*)(const std::vector<uint8_t>&, double, Pcm*, std::string*);

Renderer PeerNamed(const char* name) {
  if (!strcmp(name, "openmpt")) return RenderWithOpenmpt;
  if (!strcmp(name, "xmp")) return RenderWithXmp;
  return nullptr;
}

double MeasureCpuSeconds() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Takes --seconds S out of the arguments; false when its value is not a number.
bool TakeSeconds(std::vector<const char*>& args, double* seconds) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (strcmp(args[i], "--seconds") != 0) continue;
    if (i + 1 >= args.size()) return false;
    char* end = nullptr;
    *seconds = strtod(args[i + 1], &end);
    if (*end != '\0' || !(*seconds >= 0)) return false;
    args.erase(args.begin() + ptrdiff_t(i), args.begin() + ptrdiff_t(i) + 2);
    return true;
  }
  return true;
}

const char* BaseName(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

int Render(Renderer peer, const std::vector<const char*>& args, double seconds) {
  if (args.size() != 2) {
    fputs(usage, stderr);
    return 2;
  }
  std::vector<uint8_t> module;
  if (!ReadWholeFile(args[0], &module)) {
    fprintf(stderr, "quillmere-compare: %s: cannot be read\n", args[0]);
    return 1;
  }
  Pcm pcm;
  std::string error;
  if (!peer(module, seconds, &pcm, &error)) {
    fprintf(stderr, "quillmere-compare: %s: %s\n", args[0], error.c_str());
    return 1;
  }
  if (!WriteWav(args[1], pcm)) {
    fprintf(stderr, "quillmere-compare: %s: cannot be written\n", args[1]);
    return 1;
  }
  return 0;
}

int Metrics(const std::vector<const char*>& args) {
  if (args.size() != 2) {
    fputs(usage, stderr);
    return 2;
  }
  Pcm a, b;
  std::string error;
  if (!ReadWav(args[0], &a, &error) || !ReadWav(args[1], &b, &error)) {
    fprintf(stderr, "quillmere-compare: %s\n", error.c_str());
    return 1;
  }
  const Similarity similarity = CompareRenderings(a, b);
  printf("envelope %.4f spectrum %.4f\n", similarity.envelopeCorrelation, similarity.spectrumSimilarity);
  return 0;
}

int Bench(Renderer peer, const char* peerName, const std::vector<const char*>& files, double seconds) {
  if (files.empty()) {
    fputs(usage, stderr);
    return 2;
  }
  printf("%-40s %9s %9s %11s\n", "file", "audio s", "cpu s", "x realtime");
  double totalCpu = 0, totalAudio = 0;
  int failures = 0;
  for (const char* file : files) {
    std::vector<uint8_t> module;
    std::string error;
    const double before = MeasureCpuSeconds();
    if (!ReadWholeFile(file, &module) || !peer(module, seconds, nullptr, &error)) {
      fprintf(stderr, "quillmere-compare: %s: %s\n", file, error.empty() ? "cannot be read" : error.c_str());
      ++failures;
      continue;
    }
    const double cpu = MeasureCpuSeconds() - before;
    printf("%-40s %9.2f %9.3f %11.1f\n", BaseName(file), seconds, cpu, cpu > 0 ? seconds / cpu : 0.0);
    totalCpu += cpu;
    totalAudio += seconds;
  }
  printf("%-40s %9.2f %9.3f %11.1f\n", (std::string("total ") + peerName).c_str(), totalAudio, totalCpu,
         totalCpu > 0 ? totalAudio / totalCpu : 0.0);
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !strcmp(argv[1], "--help")) {
    fputs(usage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const char* command = argv[1];
  std::vector<const char*> args(argv + 2, argv + argc);
  double seconds = 60;
  if (!TakeSeconds(args, &seconds)) {
    fputs(usage, stderr);
    return 2;
  }
  if (!strcmp(command, "metrics")) return Metrics(args);
  if ((!strcmp(command, "render") || !strcmp(command, "bench")) && !args.empty()) {
    Renderer peer = PeerNamed(args[0]);
    if (!peer) {
      fprintf(stderr, "quillmere-compare: unknown peer '%s'\n%s", args[0], usage);
      return 2;
    }
    const char* peerName = args[0];
    args.erase(args.begin());
    return !strcmp(command, "render") ? Render(peer, args, seconds) : Bench(peer, peerName, args, seconds);
  }
  fputs(usage, stderr);
  return 2;
}
