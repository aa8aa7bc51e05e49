// The public C and C++ calls, against the player and loader they wrap: the same bytes, the
// same facts, and the refusals each call promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "music/pass.h"
#include "music/test_loader_fixtures.h"
#include "quillmere/quillmere.h"
#include "quillmere/quillmere.hpp"

namespace {

// The loop covers frames 20 to 119 of a 200-frame sample, so it lies inside the data. Instrument 1
// keeps what SmallSong gave it, which lets the load test compare a looped sample with an unlooped
// one.
XmSong FactsSong() {
  XmSong song = SmallSong();
  song.name = "facts title";
  song.tracker = "facts tracker";
  song.instruments[0].name = "ramp instrument";
  XmSample& looped = song.instruments[0].samples[0];
  looped.name = "ramp sample";
  looped.loopType = 2;
  looped.loopStart = 20;
  looped.loopLength = 100;
  looped.volume = 40;
  looped.panning = 200;
  looped.relativeNote = -3;
  return song;
}

// Drops the error and reason, so a refused load shows only as null and callers assert on the
// result before using it. The caller owns the module and gives it back with qm_module_free.
qm_module* Load(const std::vector<uint8_t>& bytes) { return qm_load_memory(bytes.data(), bytes.size()).module; }

// What the internal player renders of bytes, for comparison with the library's output.
// The internal player's render, by the module's own rule set unless one is given.
std::vector<int16_t> InternalRender(const std::vector<uint8_t>& bytes, int32_t rate, int32_t frames,
                                    int rules = QM_RULES_BY_MODULE) {
  Song* song = LoadBytes(bytes);
  // The player is zeroed heap memory from calloc, which is why it is released with free and not
  // delete.
  Player* player = static_cast<Player*>(calloc(1, sizeof(Player)));
  PlayerSettings settings;
  settings.outputRate = rate;
  // Any value other than the two named rule sets falls through to the module's own, so the song
  // must be loaded before the settings are filled in.
  settings.rules = rules == QM_RULES_SHOW      ? PlayerRules::Show
                   : rules == QM_RULES_TRACKER ? PlayerRules::Tracker
                                               : DefaultRulesFor(song);
  InitPlayer(*player, settings);
  StartPlayer(*player, song);
  // Each frame is a left and a right sample side by side, so the buffer holds twice as many values
  // as frames.
  std::vector<int16_t> pcm(size_t(frames) * 2);
  RenderFrames(*player, pcm.data(), frames);
  StopPlayer(*player);
  free(player);
  ReleaseSong(song);
  return pcm;
}

// The library's output pulled in uneven slices.
std::vector<int16_t> LibraryRender(qm_player* player, int32_t frames) {
  // The slice sizes repeat every five pulls, 1395 frames in all. For 100 frames the pulls are 1, 7
  // and then 300 cut down to 92. An output that depended on where pulls begin or end would differ
  // from the internal player's single call.
  std::vector<int16_t> pcm(size_t(frames) * 2);
  const int32_t slices[] = {1, 7, 300, 1023, 64};
  for (int32_t done = 0, i = 0; done < frames; ++i) {
    int32_t count = slices[i % 5];
    // Cuts the last slice to what is left, so the pull cannot write past the end of the buffer.
    if (count > frames - done) count = frames - done;
    EXPECT_EQ(qm_render16(player, pcm.data() + size_t(done) * 2, count), count);
    done += count;
  }
  return pcm;
}

// An empty buffer counts as silent, so callers must ask for at least one frame for the answer to
// mean anything.
bool AllZero(const std::vector<int16_t>& pcm) {
  for (int16_t value : pcm) {
    if (value != 0) return false;
  }
  return true;
}

// What the 16-bit output must be for a float: 32768 times it, rounded ties to even, clipped.
int16_t Rounded(float value) {
  // In the default rounding mode nearbyint takes 0.5 to 0 and 1.5 to 2. Clipping comes before the
  // cast because converting an out-of-range float to int16_t is undefined: 1.0 scales to 32768 and
  // becomes 32767, while -1.0 gives exactly -32768.
  const float scaled = std::nearbyint(value * 32768.0f);
  return int16_t(scaled > 32767.0f ? 32767.0f : scaled < -32768.0f ? -32768.0f : scaled);
}

// The handle behind ReadVector and SeekVector. It borrows the bytes, which must outlive the load,
// and both callbacks keep the read position between 0 and the size.
struct VectorSource {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

// Hands over at most what is left and returns that number: with 10 bytes left, a request for 16
// gives 10, and the next one gives 0.
int32_t ReadVector(void* handle, void* buffer, int32_t count) {
  VectorSource& source = *static_cast<VectorSource*>(handle);
  const size_t left = source.bytes->size() - source.at;
  const size_t taken = size_t(count) < left ? size_t(count) : left;
  memcpy(buffer, source.bytes->data() + source.at, taken);
  source.at += taken;
  return int32_t(taken);
}

// A position equal to the size is accepted and makes the next read return 0. A refused seek
// returns 0 and leaves the read position where it was.
int SeekVector(void* handle, int64_t position) {
  VectorSource& source = *static_cast<VectorSource*>(handle);
  if (position < 0 || size_t(position) > source.bytes->size()) return 0;
  source.at = size_t(position);
  return 1;
}

}  // namespace

TEST(LibraryVersion, RunTimeVersionIsTheHeaders) {
  EXPECT_EQ(qm_version(), uint32_t(QM_VERSION));
  // The major number sits above the low 16 bits of the packed version.
  EXPECT_EQ(qm_version() >> 16, uint32_t(QM_VERSION_MAJOR));
  // The header's numbers are written by hand; they must follow the project's.
  EXPECT_EQ(std::to_string(QM_VERSION_MAJOR) + "." + std::to_string(QM_VERSION_MINOR) + "." +
                std::to_string(QM_VERSION_PATCH),
            LIBRARY_PROJECT_VERSION);
}

TEST(LibraryLoad, RefusalsCarryTheirKindAndReason) {
  const std::vector<uint8_t> good = WriteXm(SmallSong());
  // Long enough that the content is what gets refused, not an early end of the data.
  const std::vector<uint8_t> notXm(400, 'x');
  // The first 40 bytes of a valid file: the header starts out right and then stops, so the
  // expected kind is an early end and not a foreign format.
  const std::vector<uint8_t> cut(good.begin(), good.begin() + 40);
  const qm_source noCallbacks = {nullptr, 10, nullptr, nullptr};
  struct Case {
    const char* what;
    // Every load runs while the array is being built, and the reasons are read only afterwards, so
    // a reason has to stay readable after later loads.
    qm_load_result result;
    int32_t error;
  } cases[] = {
      {"null data", qm_load_memory(nullptr, 10), QM_LOAD_CANNOT_OPEN},
      {"not an XM file", qm_load_memory(notXm.data(), notXm.size()), QM_LOAD_NOT_XM},
      {"cut inside the header", qm_load_memory(cut.data(), cut.size()), QM_LOAD_ENDS_EARLY},
      {"a missing path", qm_load_path("/nonexistent/quillmere/song.xm"), QM_LOAD_CANNOT_OPEN},
      {"a null path", qm_load_path(nullptr), QM_LOAD_CANNOT_OPEN},
      {"a null source", qm_load_source(nullptr), QM_LOAD_CANNOT_OPEN},
      {"a source without callbacks", qm_load_source(&noCallbacks), QM_LOAD_CANNOT_OPEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result.module, nullptr);
    EXPECT_EQ(c.result.error, c.error);
    ASSERT_NE(c.result.reason, nullptr);
    EXPECT_STRNE(c.result.reason, "");
  }
}

TEST(LibraryLoad, MemorySourceAndPathGiveTheSameModule) {
  const std::vector<uint8_t> bytes = WriteXm(FactsSong());
  const std::string path = testing::TempDir() + "/library_facts.xm";
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  // Closing the file flushes the buffered bytes, so this must come before qm_load_path reads it.
  fclose(file);
  // The read position starts at 0 and belongs to this one source; a second load through it would
  // need a fresh position.
  VectorSource vector = {&bytes, 0};
  const qm_source source = {&vector, int64_t(bytes.size()), ReadVector, SeekVector};
  const qm_load_result loads[] = {qm_load_memory(bytes.data(), bytes.size()), qm_load_source(&source),
                                  qm_load_path(path.c_str())};
  for (const qm_load_result& loaded : loads) {
    ASSERT_NE(loaded.module, nullptr) << loaded.reason;
    EXPECT_EQ(loaded.error, QM_LOAD_OK);
    EXPECT_STREQ(loaded.reason, "");
    EXPECT_EQ(loaded.notes, 0u);
    const qm_module* module = loaded.module;
    EXPECT_STREQ(qm_module_title(module), "facts title");
    EXPECT_STREQ(qm_module_tracker(module), "facts tracker");
    EXPECT_EQ(qm_module_format_version(module), 0x0104);
    EXPECT_EQ(qm_module_channels(module), 4);
    EXPECT_EQ(qm_module_orders(module), 3);
    EXPECT_EQ(qm_module_patterns(module), 2);
    EXPECT_EQ(qm_module_instruments(module), 2);
    EXPECT_STREQ(qm_instrument_name(module, 0), "ramp instrument");
    EXPECT_EQ(qm_instrument_samples(module, 0), 1);
    qm_sample_info info = {};
    // The caller states the size of its record before the call; a record 4 bytes too small is
    // refused in the next test.
    info.struct_size = sizeof(info);
    ASSERT_TRUE(qm_sample_facts(module, 0, 0, &info));
    EXPECT_STREQ(info.name, "ramp sample");
    EXPECT_EQ(info.length, 200u);
    // The loop type 2 written by FactsSong comes back as the ping-pong loop.
    EXPECT_EQ(info.loop, QM_LOOP_PINGPONG);
    EXPECT_EQ(info.loop_start, 20u);
    EXPECT_EQ(info.loop_length, 100u);
    EXPECT_EQ(info.volume, 40);
    EXPECT_EQ(info.panning, 200);
    EXPECT_EQ(info.relative_note, -3);
    EXPECT_EQ(info.bits, 16);
    // The same record is filled again, so the loop length of 100 left from the first sample must
    // be overwritten with 0, not just skipped because there is no loop.
    ASSERT_TRUE(qm_sample_facts(module, 1, 0, &info));
    EXPECT_EQ(info.loop, QM_LOOP_NONE);
    EXPECT_EQ(info.loop_length, 0u);
    EXPECT_EQ(qm_module_free(loaded.module), 1);
  }
  remove(path.c_str());
}

TEST(LibraryFacts, OutsideTheModuleGivesEmptyAnswers) {
  qm_module* module = Load(WriteXm(SmallSong()));
  ASSERT_NE(module, nullptr);
  qm_sample_info info = {};
  info.struct_size = sizeof(info);
  // SmallSong has two instruments, so index 2 is the first one past the end. Names answer with an
  // empty string and never null here, so a caller can print them unchecked.
  EXPECT_STREQ(qm_instrument_name(module, 2), "");
  EXPECT_STREQ(qm_instrument_name(module, -1), "");
  EXPECT_EQ(qm_instrument_samples(module, 2), 0);
  EXPECT_FALSE(qm_sample_facts(module, 0, 1, &info));
  EXPECT_FALSE(qm_sample_facts(module, 5, 0, &info));
  EXPECT_FALSE(qm_sample_facts(module, 0, 0, nullptr));
  // The module, instrument and sample all exist; the short record alone causes the refusal.
  info.struct_size = sizeof(info) - 4;
  EXPECT_FALSE(qm_sample_facts(module, 0, 0, &info));
  EXPECT_STREQ(qm_module_title(nullptr), "");
  EXPECT_EQ(qm_module_channels(nullptr), 0);
  EXPECT_STREQ(qm_note_text(QM_NOTE_ENDS_EARLY), LoadNoteText(LoadNoteEndsEarly));
  EXPECT_STREQ(qm_note_text(3), "");
  qm_module_free(module);
}

TEST(LibraryPlayer, RendersTheInternalPlayersBytesAtAnyRate) {
  const std::vector<uint8_t> bytes = WriteXm(SmallSong());
  qm_module* module = Load(bytes);
  ASSERT_NE(module, nullptr);
  // 8000 and 192000 are the ends of the accepted range, as the settings test below shows.
  for (int32_t rate : {44100, 22050, 8000, 192000}) {
    SCOPED_TRACE(rate);
    qm_settings settings;
    qm_settings_init(&settings);
    settings.output_rate = rate;
    qm_player* player = qm_player_create(module, &settings);
    ASSERT_NE(player, nullptr);
    // Half a second at each rate, for example 96000 frames at 192000.
    const int32_t frames = rate / 2;
    const std::vector<int16_t> pcm = LibraryRender(player, frames);
    EXPECT_FALSE(AllZero(pcm));
    EXPECT_EQ(pcm, InternalRender(bytes, rate, frames));
    // The position counts frames over all the uneven pulls, not just the last one.
    EXPECT_EQ(qm_player_position(player).frames, frames);
    qm_player_free(player);
  }
  qm_module_free(module);
}

TEST(LibraryPlayer, RefusesSettingsItCannotPlay) {
  qm_module* module = Load(WriteXm(SmallSong()));
  ASSERT_NE(module, nullptr);
  struct Case {
    const char* what;
    int32_t rate;
    uint32_t size;
    bool made;
  } cases[] = {
      {"the default", 44100, sizeof(qm_settings), true},
      {"the lowest rate", 8000, sizeof(qm_settings), true},
      {"below the lowest rate", 7999, sizeof(qm_settings), false},
      {"above the highest rate", 192001, sizeof(qm_settings), false},
      {"no size", 44100, 0, false},
      {"a newer record asking for nothing more", 44100, sizeof(qm_settings) + 8, true},
      {"the first version's record, without rules", 44100, offsetof(qm_settings, rules), true},
      {"a record smaller than the first", 44100, offsetof(qm_settings, stereo_separation), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Eight zero bytes follow the known record, so the case with the larger size can be read in
    // full and finds nothing asked for there.
    unsigned char bytes[sizeof(qm_settings) + 8] = {};
    qm_settings* settings = reinterpret_cast<qm_settings*>(bytes);
    qm_settings_init(settings);
    settings->output_rate = c.rate;
    // Set after qm_settings_init, since that call fills in the record and would otherwise undo the
    // size under test.
    settings->struct_size = c.size;
    qm_player* player = qm_player_create(module, settings);
    EXPECT_EQ(player != nullptr, c.made);
    // Measuring a pass must accept and refuse the same settings as making a player; a negative
    // result is the refusal.
    EXPECT_EQ(qm_pass_frames(module, settings, 0, 0, nullptr) >= 0, c.made);
    qm_player_free(player);
  }
  // A newer record asking for something this library does not know is refused.
  unsigned char bytes[sizeof(qm_settings) + 8] = {};
  qm_settings* settings = reinterpret_cast<qm_settings*>(bytes);
  qm_settings_init(settings);
  settings->struct_size = sizeof(bytes);
  // This byte lies inside the stated size but past the fields known here. Being nonzero is enough
  // for refusal, where the zero bytes in the table's larger record were accepted.
  bytes[sizeof(qm_settings) + 2] = 1;
  EXPECT_EQ(qm_player_create(module, settings), nullptr);
  EXPECT_EQ(qm_player_create(nullptr, nullptr), nullptr);
  // Null settings mean the defaults, unlike a null module, which is refused.
  qm_player* defaults = qm_player_create(module, nullptr);
  EXPECT_NE(defaults, nullptr);
  qm_player_free(defaults);
  qm_module_free(module);
}

TEST(LibraryPlayer, ModuleIsKeptWhilePlayersAreMadeOnIt) {
  qm_module* module = Load(WriteXm(SmallSong()));
  ASSERT_NE(module, nullptr);
  qm_player* player = qm_player_create(module, nullptr);
  ASSERT_NE(player, nullptr);
  // The free is refused with 0 and the module stays whole, so the caller still owns it and must
  // free it again once the last player is gone.
  EXPECT_EQ(qm_module_free(module), 0);
  EXPECT_STRNE(qm_module_title(module), nullptr);  // still readable
  qm_player_free(player);
  EXPECT_EQ(qm_module_free(module), 1);
  EXPECT_EQ(qm_module_free(nullptr), 0);
}

TEST(LibraryPlayer, SeekMuteAndRestartSteerThePlayer) {
  const std::vector<uint8_t> bytes = WriteXm(SmallSong());
  qm_module* module = Load(bytes);
  ASSERT_NE(module, nullptr);
  qm_player* player = qm_player_create(module, nullptr);
  ASSERT_NE(player, nullptr);
  // The song has orders 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(qm_player_seek_order(player, 3), 0);
  EXPECT_EQ(qm_player_seek_order(player, -1), 0);
  EXPECT_EQ(qm_player_seek_order(player, 1), 1);
  // 100 frames at 44100 are a little over 2 ms: enough for the time to be above 0, yet still
  // within the first row of order 1.
  LibraryRender(player, 100);
  const qm_position position = qm_player_position(player);
  EXPECT_EQ(position.order, 1);
  EXPECT_EQ(position.row, 0);
  EXPECT_GT(position.time_ms, 0);

  qm_player_restart(player);
  // Setting every bit mutes all channels, whatever their number, so half a second must come out
  // silent.
  qm_player_set_mutes(player, 0xFFFFFFFFu);
  EXPECT_TRUE(AllZero(LibraryRender(player, 22050)));
  qm_player_set_mutes(player, 0);
  // Solo mutes the other channels and opens the one named. The call on channel 0 below then
  // reopens that channel by itself.
  qm_player_solo(player, 2);
  EXPECT_TRUE(qm_player_muted(player, 0));
  EXPECT_FALSE(qm_player_muted(player, 2));
  qm_player_mute(player, 0, 0);
  EXPECT_FALSE(qm_player_muted(player, 0));

  // Restarting gives the first frames again, as a new player would.
  qm_player_set_mutes(player, 0);
  qm_player_restart(player);
  // The reference comes from a fresh, unmuted player, so anything left over from the seek, the
  // mutes or the solo would show up here.
  EXPECT_EQ(LibraryRender(player, 5000), InternalRender(bytes, 44100, 5000));
  EXPECT_EQ(qm_player_position(nullptr).frames, 0);
  EXPECT_EQ(qm_render16(nullptr, nullptr, 10), 0);
  qm_player_free(player);
  qm_module_free(module);
}

TEST(LibraryPass, DurationIsTheMeasuredPass) {
  const std::vector<uint8_t> bytes = WriteXm(SmallSong());
  qm_module* module = Load(bytes);
  ASSERT_NE(module, nullptr);
  Song* song = LoadBytes(bytes);
  for (int32_t order : {0, 1, 2}) {
    SCOPED_TRACE(order);
    // Starts at a value the call should not leave behind, so the check for 1 also proves that the
    // flag was written.
    int returned = -1;
    const int64_t frames = qm_pass_frames(module, nullptr, order, 0, &returned);
    // The limit is spelled out in frames here, while the library call passes 0 and must arrive at
    // the same length.
    const PassLength measured = MeasurePass(song, PlayerSettings{}, order, int64_t(PassLimitSeconds) * 44100);
    EXPECT_EQ(frames, measured.frames);
    EXPECT_EQ(returned, 1);
    EXPECT_GT(frames, 0);
  }
  int returned = -1;
  // The limit is checked at block granularity: a pass cut at 1000 frames may run on by up to one
  // block, and the flag then says that the song did not return.
  EXPECT_LT(qm_pass_frames(module, nullptr, 0, 1000, &returned), 1000 + BlockFramesAt(44100) + 1);
  EXPECT_EQ(returned, 0);
  EXPECT_EQ(qm_pass_frames(module, nullptr, 3, 0, nullptr), -1);
  EXPECT_EQ(qm_pass_frames(nullptr, nullptr, 0, 0, nullptr), -1);
  ReleaseSong(song);
  qm_module_free(module);
}

TEST(LibraryCpp, WrappersOwnAndPlayAsTheCCalls) {
  const std::vector<uint8_t> bytes = WriteXm(FactsSong());
  quillmere::Module refused = quillmere::Module::FromPath("/nonexistent/song.xm");
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.Error(), QM_LOAD_CANNOT_OPEN);
  quillmere::Module module = quillmere::Module::FromMemory(bytes.data(), bytes.size());
  ASSERT_TRUE(module) << module.Reason();
  EXPECT_EQ(module.Title(), "facts title");
  EXPECT_EQ(module.InstrumentName(0), "ramp instrument");
  // Left without a struct_size, which the C call would need; the wrapper takes care of it. The
  // channel state below is used the same way.
  qm_sample_info info;
  EXPECT_TRUE(module.SampleFacts(0, 0, &info));
  EXPECT_EQ(info.length, 200u);
  // Locals are destroyed in reverse order, so the players go before the module, which cannot be
  // freed while a player exists on it.
  quillmere::Player player(module);
  ASSERT_TRUE(player);
  std::vector<int16_t> pcm(2000 * 2);
  EXPECT_EQ(player.Render(pcm.data(), 2000), 2000);
  EXPECT_EQ(pcm, InternalRender(bytes, 44100, 2000));
  // The move hands over the running player with its position. The old wrapper is left empty and
  // tests false.
  quillmere::Player moved = std::move(player);
  EXPECT_FALSE(player);
  EXPECT_TRUE(moved);
  EXPECT_EQ(moved.Position().frames, 2000);
  qm_channel_state state;
  EXPECT_TRUE(moved.Channel(0, &state));
  EXPECT_EQ(state.note, 49);
  EXPECT_FALSE(moved.Channel(4, &state));
  // Goes back to the start so that the floats cover the same 2000 frames as the 16-bit output
  // above.
  EXPECT_TRUE(moved.SeekMilliseconds(0));
  std::vector<float> mix(2000 * 2);
  EXPECT_EQ(moved.RenderFloat(mix.data(), 2000), 2000);
  // The index printed on failure counts samples, so the frame is half of it. The first mismatch
  // ends the test.
  for (size_t i = 0; i < mix.size(); ++i) ASSERT_EQ(Rounded(mix[i]), pcm[i]) << i;
  EXPECT_GT(module.PassFrames(), 0);
}

namespace {

// Gives null when the gain or separation is refused, which the range checks below rely on.
// Otherwise the caller frees the player.
qm_player* MakePlayer(const qm_module* module, float gain, int32_t separation) {
  qm_settings settings;
  qm_settings_init(&settings);
  settings.gain = gain;
  settings.stereo_separation = separation;
  return qm_player_create(module, &settings);
}

std::vector<float> FloatRender(qm_player* player, int32_t frames) {
  std::vector<float> mix(size_t(frames) * 2);
  // Pulls of 333 frames, with the last one cut short: 30000 frames take 90 full pulls and one of
  // 30.
  for (int32_t done = 0; done < frames; done += 333) {
    const int32_t count = frames - done < 333 ? frames - done : 333;
    EXPECT_EQ(qm_render_float(player, mix.data() + size_t(done) * 2, count), count);
  }
  return mix;
}


}  // namespace

TEST(LibraryFloat, RoundingTheFloatsGivesThe16BitOutput) {
  XmSong loud = SmallSong();
  loud.patterns[0].cells[0] = {49, 1, 0, 0, 0};  // full volume
  for (int16_t& value : loud.instruments[0].samples[0].frames) value = int16_t(value * 3);
  qm_module* module = Load(WriteXm(loud));
  ASSERT_NE(module, nullptr);
  // At a gain of 16 the mix goes far past full scale: the floats keep it, the 16 bits clip.
  for (float gain : {1.0f, 16.0f}) {
    SCOPED_TRACE(gain);
    qm_player* floats = MakePlayer(module, gain, 100);
    // Two players with equal settings, because each pull moves its player on and one player could
    // not give the same frames in both formats.
    qm_player* samples = MakePlayer(module, gain, 100);
    ASSERT_NE(floats, nullptr);
    const std::vector<float> mix = FloatRender(floats, 30000);
    const std::vector<int16_t> pcm = LibraryRender(samples, 30000);
    float loudest = 0;
    size_t differing = 0;
    for (size_t i = 0; i < mix.size(); ++i) {
      loudest = std::fmax(loudest, std::fabs(mix[i]));
      // Adds 1 for each mismatch, so a failure reports how many samples differ and not thousands
      // of separate lines.
      differing += Rounded(mix[i]) != pcm[i];
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(loudest, 0.0f);
    if (gain > 1.0f) {
      // Without a peak above full scale, the clipping in Rounded would never be exercised.
      EXPECT_GT(loudest, 1.0f);
    }
    qm_player_free(floats);
    qm_player_free(samples);
  }
  qm_module_free(module);
}

TEST(LibraryFloat, GainAndSeparationShapeTheMix) {
  XmSong written = SmallSong();
  written.instruments[0].samples[0].panning = 30;  // far left, so the sides differ
  qm_module* module = Load(WriteXm(written));
  ASSERT_NE(module, nullptr);
  const int32_t frames = 20000;
  // Gain 1 and separation 100 leave the mix as it is, so this render serves as the reference for
  // the others.
  qm_player* plain = MakePlayer(module, 1.0f, 100);
  const std::vector<float> reference = FloatRender(plain, frames);
  struct Case {
    float gain;
    int32_t separation;
  } cases[] = {{0.5f, 100}, {2.0f, 0}, {1.0f, 200}, {0.0f, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gain " << c.gain << ", separation " << c.separation);
    qm_player* shaped = MakePlayer(module, c.gain, c.separation);
    ASSERT_NE(shaped, nullptr);
    const std::vector<float> mix = FloatRender(shaped, frames);
    const float side = float(c.separation) / 100.0f;
    double worst = 0, sides = 0;
    for (size_t i = 0; i < mix.size(); i += 2) {
      // Splits the reference into the sides' mean and half their difference; separation scales
      // only the latter. For 0.6 and 0.2 these are 0.4 and 0.2. Separation 0 at gain 2 gives 0.8
      // on both sides, and separation 200 at gain 1 gives 0.8 and 0.
      const float mid = (reference[i] + reference[i + 1]) * 0.5f;
      const float difference = (reference[i] - reference[i + 1]) * 0.5f * side;
      worst = std::fmax(worst, std::fabs(mix[i] - (mid + difference) * c.gain));
      worst = std::fmax(worst, std::fabs(mix[i + 1] - (mid - difference) * c.gain));
      // Sums how far the reference's sides lie apart. If they were equal, separation would have
      // nothing to change and the comparison would pass for any value.
      sides += std::fabs(reference[i] - reference[i + 1]);
    }
    EXPECT_LT(worst, 1e-6);
    EXPECT_GT(sides, 1.0);
    qm_player_free(shaped);
  }
  qm_player_free(plain);
  // Settings outside the ranges are refused.
  for (const Case& c : {Case{-0.5f, 100}, Case{16.5f, 100}, Case{std::nanf(""), 100}, Case{1.0f, -1}, Case{1.0f, 201}}) {
    SCOPED_TRACE(testing::Message() << "gain " << c.gain << ", separation " << c.separation);
    // The accepted ends are tried elsewhere: gains 0 and 16, separations 0 and 200. NaN needs its
    // own case because it compares false against both bounds.
    EXPECT_EQ(MakePlayer(module, c.gain, c.separation), nullptr);
  }
  qm_module_free(module);
}

TEST(LibrarySeek, ByTimeGoesOnAsPlayingFromTheStart) {
  const std::vector<uint8_t> bytes = WriteXm(SmallSong());
  qm_module* module = Load(bytes);
  ASSERT_NE(module, nullptr);
  // Three seconds cover the furthest comparison, which ends at frame 110250 + 10000 = 120250 of
  // 132300.
  const std::vector<int16_t> whole = InternalRender(bytes, 44100, 44100 * 3);
  qm_player* player = qm_player_create(module, nullptr);
  LibraryRender(player, 5000);
  // The order makes the player seek forward, back to the start and forward again, each time from
  // the middle of playing.
  for (int64_t milliseconds : {1000, 0, 2500}) {
    SCOPED_TRACE(milliseconds);
    ASSERT_EQ(qm_player_seek_ms(player, milliseconds), 1);
    EXPECT_EQ(qm_player_position(player).time_ms, milliseconds);
    const std::vector<int16_t> after = LibraryRender(player, 10000);
    // Turns milliseconds into an index of interleaved samples: 2500 ms is frame 110250, hence
    // index 220500.
    const size_t from = size_t(milliseconds * 44100 / 1000) * 2;
    EXPECT_TRUE(std::equal(after.begin(), after.end(), whole.begin() + long(from)));
  }
  qm_player_set_mutes(player, 0xFFFFFFFFu);
  ASSERT_EQ(qm_player_seek_ms(player, 100), 1);
  EXPECT_TRUE(AllZero(LibraryRender(player, 4000)));  // mutes are kept
  EXPECT_EQ(qm_player_seek_ms(player, -1), 0);
  // One millisecond past thirty minutes is refused.
  EXPECT_EQ(qm_player_seek_ms(player, 30 * 60 * 1000 + 1), 0);
  EXPECT_EQ(qm_player_seek_ms(nullptr, 0), 0);
  qm_player_free(player);
  qm_module_free(module);
}

TEST(LibraryChannels, StateAndNoteStartsFollowThePulls) {
  const std::vector<uint8_t> bytes = WriteXm(SmallSong());
  qm_module* module = Load(bytes);
  ASSERT_NE(module, nullptr);
  qm_player* player = qm_player_create(module, nullptr);
  qm_channel_state state = {};
  state.struct_size = sizeof(state);
  // Frame 0 plays row 0: channel 0 starts note 49 of instrument 1 at volume 0x40 - 0x10, then
  // 0C20 sets it to 32.
  int16_t frame[2];
  qm_render16(player, frame, 1);
  ASSERT_TRUE(qm_player_channel(player, 0, &state));
  EXPECT_EQ(state.note, 49);
  // The instrument is the number written in the pattern, counted from 1, while qm_instrument_name
  // counts from 0.
  EXPECT_EQ(state.instrument, 1);
  EXPECT_EQ(state.volume, 32);
  EXPECT_EQ(state.started, 1);
  EXPECT_EQ(state.muted, 0);
  ASSERT_TRUE(qm_player_channel(player, 2, &state));
  EXPECT_EQ(state.note, 0);
  EXPECT_EQ(state.started, 0);
  qm_render16(player, frame, 1);
  ASSERT_TRUE(qm_player_channel(player, 0, &state));
  // The start flag tells only about the latest pull, so it clears although the note goes on
  // sounding.
  EXPECT_EQ(state.started, 0);

  // Over a pass, pulled frame by frame: channel 0 starts at order 0 and again at order 2,
  // channel 3 once, on the last row of order 1.
  Song* song = LoadBytes(bytes);
  const int64_t orderTwo = FirstFrameOfOrder(song, PlayerSettings{}, 2);
  ASSERT_GT(orderTwo, 0);
  qm_player_restart(player);
  std::vector<int64_t> starts[4];
  const int64_t pass = qm_pass_frames(module, nullptr, 0, 0, nullptr);
  // Single-frame pulls make each start flag point to one exact frame, so the list can be compared
  // with the frame where order 2 begins.
  for (int64_t f = 0; f < pass; ++f) {
    qm_render16(player, frame, 1);
    for (int32_t c = 0; c < 4; ++c) {
      ASSERT_TRUE(qm_player_channel(player, c, &state));
      if (state.started) starts[c].push_back(f);
    }
  }
  EXPECT_EQ(starts[0], (std::vector<int64_t>{0, orderTwo}));
  EXPECT_EQ(starts[1].size(), 0u);
  EXPECT_EQ(starts[3].size(), 1u);
  // A pull of many frames reports the starts within any of them.
  qm_player_restart(player);
  std::vector<int16_t> pcm(size_t(orderTwo + 1) * 2);
  // Covers frames 0 to orderTwo - 1 and stops just before order 2. The start seen on channel 0 is
  // therefore the one at frame 0, and channel 3's falls late in the same pull.
  qm_render16(player, pcm.data(), int32_t(orderTwo));
  ASSERT_TRUE(qm_player_channel(player, 3, &state));
  EXPECT_EQ(state.started, 1);
  ASSERT_TRUE(qm_player_channel(player, 0, &state));
  EXPECT_EQ(state.started, 1);  // frame 0

  EXPECT_FALSE(qm_player_channel(player, 4, &state));
  EXPECT_FALSE(qm_player_channel(player, -1, &state));
  state.struct_size = 8;
  EXPECT_FALSE(qm_player_channel(player, 0, &state));
  qm_player_mute(player, 1, 1);
  state.struct_size = sizeof(state);
  ASSERT_TRUE(qm_player_channel(player, 1, &state));
  // The mute shows in the state at once, with no pull in between.
  EXPECT_EQ(state.muted, 1);
  ReleaseSong(song);
  qm_player_free(player);
  qm_module_free(module);
}

namespace {

// One player's run for the thread test: its module, rate and mutes, and optionally a seek to
// an order after half of the frames.
struct ThreadedRun {
  // Borrowed; it must stay loaded until the run is over.
  const qm_module* module;
  int32_t rate;
  uint32_t mutes;
  int32_t seekOrder;  // -1: none
  std::vector<int16_t> pcm;
};

// Makes, plays and frees its own player, so only the run's module is shared with the caller.
void PlayRun(ThreadedRun& run, int32_t frames) {
  qm_settings settings;
  qm_settings_init(&settings);
  settings.output_rate = run.rate;
  qm_player* player = qm_player_create(run.module, &settings);
  qm_player_set_mutes(player, run.mutes);
  // Assigned, not appended, so a run copied with an earlier result starts afresh.
  run.pcm = LibraryRender(player, frames / 2);
  if (run.seekOrder >= 0) qm_player_seek_order(player, run.seekOrder);
  // Taking the remainder keeps the total right for odd counts: 5 frames play as 2 and 3.
  const std::vector<int16_t> rest = LibraryRender(player, frames - frames / 2);
  run.pcm.insert(run.pcm.end(), rest.begin(), rest.end());
  qm_player_free(player);
}

}  // namespace

// Players share nothing: two on two threads, started together, render what each renders
// alone. The tsan preset runs this under ThreadSanitizer.
TEST(LibraryThreads, TwoPlayersRenderAsWhenAlone) {
  // The other song differs in a note and in tempo, and its run in rate and mutes, so a player that
  // picked up the other's state would change its output.
  XmSong other = SmallSong();
  other.patterns[0].cells[1] = {37, 2, 0, 0, 0};
  other.bpm = 99;
  qm_module* first = Load(WriteXm(SmallSong()));
  qm_module* second = Load(WriteXm(other));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const int32_t frames = 60000;
  ThreadedRun alone[2] = {{first, 44100, 0, 1, {}}, {second, 22050, 1, -1, {}}};
  for (ThreadedRun& run : alone) PlayRun(run, frames);
  ThreadedRun together[2] = {alone[0], alone[1]};
  // A starting gate: each thread adds itself and waits until both are counted, so that neither
  // finishes rendering before the other begins.
  std::atomic<int> ready{0};
  auto play = [&](ThreadedRun* run) {
    ready.fetch_add(1);
    while (ready.load() < 2) std::this_thread::yield();
    PlayRun(*run, frames);
  };
  std::thread one(play, &together[0]);
  std::thread two(play, &together[1]);
  // Both joins must come before the results are read, and before the counter and frame count that
  // the threads use by reference go away.
  one.join();
  two.join();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(AllZero(alone[i].pcm));
    EXPECT_EQ(together[i].pcm, alone[i].pcm);
  }
  EXPECT_NE(alone[0].pcm, alone[1].pcm);
  qm_module_free(first);
  qm_module_free(second);
}

namespace {

// The rule set follows the module's tracker field unless the settings name one.
TEST(LibraryPlayer, RulesFollowTheModuleUnlessNamed) {
  struct Case {
    const char* tracker;
    int rules;
    PlayerRules expected;
  };
  const Case cases[] = {
      {"Quillmere", QM_RULES_BY_MODULE, PlayerRules::Show},
      {"FastTracker v2.00", QM_RULES_BY_MODULE, PlayerRules::Tracker},
      {"FastTracker v2.00", QM_RULES_SHOW, PlayerRules::Show},
      {"Quillmere", QM_RULES_TRACKER, PlayerRules::Tracker},
  };
  for (const Case& c : cases) {
    XmSong written = FactsSong();
    written.tracker = c.tracker;
    const std::vector<uint8_t> bytes = WriteXm(written);
    qm_module* module = Load(bytes);
    ASSERT_NE(module, nullptr);
    qm_settings settings;
    qm_settings_init(&settings);
    EXPECT_EQ(settings.rules, QM_RULES_BY_MODULE);
    settings.rules = c.rules;
    qm_player* player = qm_player_create(module, &settings);
    ASSERT_NE(player, nullptr);
    std::vector<int16_t> pcm(3000 * 2);
    qm_render16(player, pcm.data(), 3000);
    // Names the expected rule set outright, so the reference does not depend on the tracker field
    // that the library's own choice is being checked against.
    const int named = c.expected == PlayerRules::Show ? QM_RULES_SHOW : QM_RULES_TRACKER;
    EXPECT_EQ(pcm, InternalRender(bytes, 44100, 3000, named)) << c.tracker << " " << c.rules;
    qm_player_free(player);
    qm_module_free(module);
  }
  qm_settings bad;
  qm_settings_init(&bad);
  bad.rules = 3;
  EXPECT_EQ(qm_pass_frames(nullptr, &bad, 0, 0, nullptr), -1);
}

}  // namespace
