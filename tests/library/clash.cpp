// A C++ program defining functions with the very signatures of the player's own MixVoices
// and LoadSong, so their mangled names are the library's: the static library must link
// beside them, and the program's calls must reach its own definitions.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "quillmere/quillmere.hpp"

struct Player;
struct Song;
static int ownCalls = 0;
void MixVoices(Player&, float*, int32_t) { ++ownCalls; }
Song* LoadSong(const char*) {
  ++ownCalls;
  return nullptr;
}

int main(int argc, char** argv) {
  MixVoices(*reinterpret_cast<Player*>(&ownCalls), nullptr, 0);
  if (argc < 3 || LoadSong("x") != nullptr || ownCalls != 2) return 2;
  const quillmere::Module module = quillmere::Module::FromPath(argv[1]);
  quillmere::Player player(module);
  if (!player) return 1;
  int16_t pcm[1000 * 2];
  for (long frames = long(atof(argv[2]) * 44100); frames > 0; frames -= 1000) {
    const int32_t count = frames < 1000 ? int32_t(frames) : 1000;
    player.Render(pcm, count);
    fwrite(pcm, sizeof(int16_t) * 2, size_t(count), stdout);
  }
  return ownCalls == 2 ? 0 : 3;
}
