// The song the program carries: its counts, its size, what of the player it exercises,
// and one rendered pass through the ring, checked for level, silence and the beats on
// the rows where the pictures flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "support/song_builder.h"
#include "compose/figures.h"
#include "music/loader.h"
#include "music/memory_file.h"
#include "music/mixer_loops.h"
#include "music/player.h"
#include "music/playback.h"
#include "music/song_file.h"

namespace {

constexpr int32_t RowFrames = 3 * 787;  // speed 3 at 140 BPM
constexpr int32_t PassRows = 24 * 64;

uint64_t EmbeddedCount() {
  uint64_t count = 0;
  for (int i = 0; i < 8; ++i) count |= uint64_t(EmbeddedSong[i]) << (8 * i);
  return count;
}

const uint8_t* EmbeddedModule() { return EmbeddedSong + 8; }

uint32_t ReadU16(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8; }
uint32_t ReadU32(const uint8_t* at) { return ReadU16(at) | ReadU16(at + 2) << 16; }

// What the file itself says about its layout, read without the loader.
struct ModuleLayout {
  size_t end = 0;  // one past the last byte the structure accounts for
  std::vector<uint8_t> sampleTypes;
};

ModuleLayout WalkModule(const uint8_t* module) {
  ModuleLayout layout;
  size_t at = 60 + ReadU32(module + 60);
  const uint32_t patterns = ReadU16(module + 70), instruments = ReadU16(module + 72);
  for (uint32_t p = 0; p < patterns; ++p) at += 9 + ReadU16(module + at + 7);
  for (uint32_t i = 0; i < instruments; ++i) {
    const uint8_t* instrument = module + at;
    const uint32_t samples = ReadU16(instrument + 27);
    at += ReadU32(instrument);
    size_t data = 0;
    for (uint32_t s = 0; s < samples; ++s, at += 40) {
      data += ReadU32(module + at);
      layout.sampleTypes.push_back(module[at + 14]);
    }
    at += data;
  }
  layout.end = at;
  return layout;
}

Song* LoadEmbeddedSong() {
  SetFileCallbacks(MemoryOpen, MemoryClose, MemoryRead, MemorySeek, MemoryTell);
  return LoadSong("embedded song");
}

// One pass of the song, pulled from a player of its own.
std::vector<int16_t> RenderPass(Song* song, int32_t rows) { return RenderSong(song, int64_t(rows) * RowFrames); }

TEST(EmbeddedSong, HasTheCountsTheShowExpects) {
  Song* song = LoadEmbeddedSong();
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->channelCount, 4);
  EXPECT_EQ(song->songLength, 24);
  EXPECT_EQ(song->patternCount, 15);
  EXPECT_EQ(song->usedPatternCount, 15);  // every pattern is played
  for (int32_t p = 0; p < song->patternCount; ++p) EXPECT_EQ(song->patterns[p].rows, 64) << "pattern " << p;
  EXPECT_EQ(song->instrumentCount, 11);
  EXPECT_EQ(song->defaultSpeed, 3);
  EXPECT_EQ(song->defaultBpm, 140);
  EXPECT_EQ(song->songFlags & LinearFrequencyTable, LinearFrequencyTable);
  EXPECT_EQ(song->restartPosition, 0);
  FreeTestSong(song);
}

TEST(EmbeddedSong, ByteCountIsTheWholeModuleAndSmall) {
  const uint64_t count = EmbeddedCount();
  EXPECT_LE(count, 24576u);
  EXPECT_EQ(WalkModule(EmbeddedModule()).end, count);
  EXPECT_EQ(memcmp(EmbeddedModule(), "Extended Module: ", 17), 0);
}

// The song is also a workout for the player: each feature below is used somewhere.
TEST(EmbeddedSong, UsesWhatThePlayerOffers) {
  Song* song = LoadEmbeddedSong();
  ASSERT_NE(song, nullptr);
  bool sustain = false, volumeLoop = false, panningEnvelope = false, fadeout = false, autoVibrato = false;
  bool forward = false, pingPong = false, noLoop = false;
  for (int16_t i = 0; i < song->instrumentCount; ++i) {
    const Instrument& instrument = song->instruments[i];
    ASSERT_EQ(instrument.sampleCount, 1) << "instrument " << i + 1;
    sustain |=
        (instrument.volumeEnvelopeFlags & (EnvelopeOn | EnvelopeSustain)) == (EnvelopeOn | EnvelopeSustain);
    volumeLoop |=
        (instrument.volumeEnvelopeFlags & (EnvelopeOn | EnvelopeLoop)) == (EnvelopeOn | EnvelopeLoop);
    panningEnvelope |= (instrument.panningEnvelopeFlags & EnvelopeOn) != 0;
    fadeout |= instrument.fadeout != 0;
    autoVibrato |= instrument.vibratoDepth != 0 && instrument.vibratoRate != 0;
    const uint8_t mode = instrument.samples[0]->loopMode;
    forward |= mode == LoopForward;
    pingPong |= mode == LoopPingPong;
    noLoop |= mode == LoopNone;
  }
  EXPECT_TRUE(sustain && volumeLoop && panningEnvelope && fadeout && autoVibrato);
  EXPECT_TRUE(forward && pingPong && noLoop);

  bool eightBit = false, sixteenBit = false;
  for (uint8_t type : WalkModule(EmbeddedModule()).sampleTypes) (type & 0x10 ? sixteenBit : eightBit) = true;
  EXPECT_TRUE(eightBit && sixteenBit);

  // Effects by number: arpeggio, portamento up/down or tone portamento, vibrato, a
  // volume slide, and the jump home on the last order's last row.
  bool effects[36] = {};
  for (int32_t p = 0; p < song->patternCount; ++p)
    for (int32_t c = 0; c < 64 * song->channelCount; ++c) {
      const PatternCell& cell = song->patterns[p].cells[c];
      if (cell.effect < 36 && (cell.effect || cell.effectParam)) effects[cell.effect] = true;
    }
  EXPECT_TRUE(effects[0x0] && effects[0x2] && effects[0x3] && effects[0x4] && effects[0x6]);
  const Pattern& last = song->patterns[song->orderTable[song->songLength - 1]];
  bool jumpsHome = false;
  for (int32_t c = 0; c < song->channelCount; ++c) {
    const PatternCell& cell = last.cells[63 * song->channelCount + c];
    jumpsHome |= cell.effect == 0xB && cell.effectParam == song->restartPosition;
  }
  EXPECT_TRUE(jumpsHome);
  FreeTestSong(song);
}

TEST(EmbeddedSong, OnePassSoundsRightOnTheFlashRows) {
  Song* song = LoadEmbeddedSong();
  ASSERT_NE(song, nullptr);
  const std::vector<int16_t> pcm = RenderPass(song, PassRows);
  ASSERT_EQ(pcm.size(), size_t(PassRows) * RowFrames * 2);

  const figures::PassFigures pass = figures::MeasurePass(pcm, RowFrames);
  EXPECT_EQ(pass.clippedSamples, 0);
  EXPECT_GE(pass.rmsDb, -20.0);
  EXPECT_LE(pass.rmsDb, -10.0);
  EXPECT_LT(pass.longestSilence, 0.5) << "at " << pass.longestSilenceAt << " s";
  for (const figures::MissedBeat& missed : figures::MissedBeats(figures::MeasureLoudness(pcm), RowFrames))
    ADD_FAILURE() << missed.what << ": no onset at order " << missed.order << " row " << missed.row
                  << " (rise " << missed.rise << " dB)";
  FreeTestSong(song);
}

// The beats found above are the drums': with the drum channels emptied, most named
// rows have no onset left.
TEST(EmbeddedSong, FlashRowOnsetsComeFromTheDrums) {
  Song* song = LoadEmbeddedSong();
  ASSERT_NE(song, nullptr);
  for (int32_t p = 0; p < song->patternCount; ++p)
    for (int32_t row = 0; row < 64; ++row)
      for (int32_t c = 0; c < 2; ++c) song->patterns[p].cells[row * song->channelCount + c] = PatternCell{};
  const std::vector<int16_t> pcm = RenderPass(song, 16 * 64);  // up to the climax
  size_t named = 0;
  for (const figures::BeatRows& beats : figures::ShowBeatRows())
    named += size_t(beats.lastOrder - beats.firstOrder + 1) * beats.rows.size();
  EXPECT_GT(figures::MissedBeats(figures::MeasureLoudness(pcm), RowFrames).size(), named / 2);
  FreeTestSong(song);
}

}  // namespace

// Every form of the inner loops this processor runs gives the same bytes through the
// player, in any slicing, as the widest form does.
TEST(EmbeddedSong, EveryInnerLoopFormRendersTheSameSong) {
  Song* song = LoadEmbeddedSong();
  ASSERT_NE(song, nullptr);
  const int64_t frames = int64_t(20) * DefaultOutputRate;
  const std::vector<int16_t> widest = RenderSong(song, frames);
  const MixerLoops* forms[8];
  const int32_t count = ListMixerLoops(forms, 8);
  ASSERT_GE(count, 1);
  for (int32_t f = 0; f < count; ++f) {
    std::unique_ptr<Player> player(new Player());
    InitPlayer(*player, PlayerSettings{});
    UsePlayerMixerLoops(*player, forms[f]);
    ASSERT_TRUE(StartPlayer(*player, song));
    std::vector<int16_t> pcm(size_t(frames) * 2);
    for (int64_t done = 0; done < frames;) {
      const int32_t slice = int32_t(std::min<int64_t>(1000 + 37 * f, frames - done));
      RenderFrames(*player, pcm.data() + done * 2, slice);
      done += slice;
    }
    StopPlayer(*player);
    EXPECT_TRUE(pcm == widest) << forms[f]->name;
  }
  FreeTestSong(song);
}
