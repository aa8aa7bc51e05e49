// libFuzzer target for the public C calls: the last bytes choose the settings, the mutes,
// a seek and how the pulls are sliced; the bytes before them are the module (so an XM seed
// stays a module, cut short by those bytes). Every call's refusals are
// part of the input space (rates, gains and separations out of range included).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "quillmere/quillmere.h"

namespace {

constexpr size_t ChoiceBytes = 16;
constexpr int32_t MaxFrames = 8192;

float pcmFloat[MaxFrames * 2];
int16_t pcm[MaxFrames * 2];

uint32_t Word(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < ChoiceBytes) return 0;
  const uint8_t* choice = data + size - ChoiceBytes;
  qm_load_result loaded = qm_load_memory(data, size - ChoiceBytes);
  if (loaded.module == nullptr) return 0;
  qm_settings settings;
  qm_settings_init(&settings);
  settings.output_rate = int32_t(Word(choice) % 200000);
  settings.gain = float(choice[4]) / 15.0f;
  settings.stereo_separation = choice[5];
  qm_player* player = qm_player_create(loaded.module, &settings);
  if (player != nullptr) {
    qm_player_set_mutes(player, Word(choice + 6));
    // A seek to an order measures the song from its start up to the order, for as long as 30
    // minutes of song; only songs whose pass ends early are worth that time here.
    int returned = 0;
    qm_pass_frames(loaded.module, &settings, 0, 20000, &returned);
    if ((choice[10] & 1) && returned) qm_player_seek_order(player, choice[11]);
    if (choice[10] & 2) qm_player_seek_ms(player, choice[12]);
    const int32_t slice = 1 + choice[13] * 16;
    qm_channel_state state;
    state.struct_size = sizeof(state);
    for (int32_t done = 0; done < MaxFrames; done += slice) {
      const int32_t count = MaxFrames - done < slice ? MaxFrames - done : slice;
      if (choice[10] & 4)
        qm_render_float(player, pcmFloat + size_t(done) * 2, count);
      else
        qm_render16(player, pcm + size_t(done) * 2, count);
      qm_player_channel(player, choice[14] % 33, &state);
    }
    qm_player_position(player);
    qm_pass_frames(loaded.module, &settings, choice[15], 20000, nullptr);
    if (qm_module_free(loaded.module)) __builtin_trap();  // refused while the player lives
    qm_player_free(player);
  }
  qm_sample_info info;
  info.struct_size = sizeof(info);
  for (int32_t i = 0; i < qm_module_instruments(loaded.module); ++i) qm_sample_facts(loaded.module, i, 0, &info);
  if (!qm_module_free(loaded.module)) __builtin_trap();
  return 0;
}
