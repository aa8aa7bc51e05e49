// Short songs built in code around the effects whose timing musicians hear at once
// (delayed and timed key-offs, note delays of 0, the volume column's tone portamento,
// sample offsets, set finetune), rendered by the player and by libopenmpt and compared
// by their loudness envelopes. Each song is made so that the effect's old, faulty
// timing would change that envelope, and so that libopenmpt and libxmp play it alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "music/effects.h"
#include "peer_songs.h"

namespace {

constexpr double RenderSeconds = 6;
constexpr double EnvelopeTarget = 0.99;
constexpr uint8_t C4 = 49;
constexpr uint8_t KeyOff = 97;  // the file's key-off note

// How alike the player and each peer sound on the song, and the peers with each other.
struct PeerFigures {
  double openmpt = 0, xmp = 0, peers = 0;
};

PeerFigures Compare(const PeerSong& built, PlayerRules rules = PlayerRules::Show) {
  const std::vector<uint8_t> module = WriteXm(built.song);
  Pcm ours = RenderOurs(module, RenderSeconds, rules), openmpt, xmp;
  std::string error;
  PeerFigures figures;
  if (ours.Frames() == 0 || !RenderWithOpenmpt(module, RenderSeconds, &openmpt, &error) ||
      !RenderWithXmp(module, RenderSeconds, &xmp, &error)) {
    ADD_FAILURE() << "not rendered: " << error;
    return figures;
  }
  figures.openmpt = CompareRenderings(ours, openmpt).envelopeCorrelation;
  figures.xmp = CompareRenderings(ours, xmp).envelopeCorrelation;
  figures.peers = CompareRenderings(openmpt, xmp).envelopeCorrelation;
  printf("envelope correlation: libopenmpt %.4f, libxmp %.4f, the peers with each other %.4f\n",
         figures.openmpt, figures.xmp, figures.peers);
  return figures;
}

void ExpectLikeThePeers(const PeerSong& built) {
  const PeerFigures figures = Compare(built);
  EXPECT_GE(figures.peers, EnvelopeTarget) << "the peers disagree: the song does not pin the effect";
  EXPECT_GE(figures.openmpt, EnvelopeTarget);
}

TEST(EffectsAgainstPeers, DelayedKeyOffReleasesOnItsTick) {
  PeerSong s(6, {InstrumentOf(SineLoop())});
  for (int row = 0; row < 16; row += 4) {
    s.Cell(row) = {C4, 1, 0, 0, 0};
    s.Cell(row + 2) = {KeyOff, 0, 0, EffectExtended, uint8_t(0xD1 + row / 4)};
  }
  ExpectLikeThePeers(s);
}

TEST(EffectsAgainstPeers, NoteDelayOfZeroPlaysTheNote) {
  PeerSong s(6, {InstrumentOf(SineLoop())});
  for (int row = 0; row < 16; row += 4) {
    s.Cell(row) = {uint8_t(C4 + row / 2), 1, uint8_t(0x20 + row * 2), EffectExtended, 0xD0};
    s.Cell(row + 2) = {KeyOff, 0, 0, 0, 0};
  }
  ExpectLikeThePeers(s);
}

// Only ticks within the row: past its end libxmp carries the release into the next row.
TEST(EffectsAgainstPeers, EffectKReleasesOnTheTickItNames) {
  PeerSong s(8, {InstrumentOf(SineLoop())});
  const uint8_t ticks[] = {0x03, 0x05, 0x07, 0x02, 0x00, 0x04, 0x06, 0x01};
  for (int row = 0; row < 16; row += 2) {
    s.Cell(row) = {C4, 1, 0, 0, 0};
    s.Cell(row + 1) = {0, 0, 0, EffectKeyOff, ticks[row / 2]};
  }
  ExpectLikeThePeers(s);
}

// A sample without a loop lasts longer while its pitch slides up than after a jump.
TEST(EffectsAgainstPeers, VolumeColumnTonePortamentoSlides) {
  PeerSong s(6, {InstrumentOf(FallingTone(16000))});
  s.Cell(0) = {C4 - 12, 1, 0, 0, 0};
  s.Cell(1) = {C4 + 12, 0, 0xF1, 0, 0};
  s.Cell(8) = {C4 - 12, 1, 0, 0, 0};
  s.Cell(9) = {C4 + 7, 0, 0xF0, 0, 0};
  ExpectLikeThePeers(s);
}

// An offset in a row without a note leaves the next note to start from its beginning.
TEST(EffectsAgainstPeers, SampleOffsetWithoutANoteWaitsForNothing) {
  PeerSong s(6, {InstrumentOf(FallingTone(8000))});
  s.Cell(0) = {C4, 1, 0, 0, 0};
  s.Cell(2) = {0, 0, 0, EffectSampleOffset, 0x10};
  s.Cell(4) = {C4, 1, 0, 0, 0};
  s.Cell(8) = {C4, 1, 0, EffectSampleOffset, 0x08};
  s.Cell(10) = {0, 0, 0, EffectSampleOffset, 0x18};
  s.Cell(12) = {C4, 1, 0, 0, 0};
  ExpectLikeThePeers(s);
}

// The tuned note beats against the same note on the other channel.
TEST(EffectsAgainstPeers, SetFinetuneTunesOnlyItsNote) {
  PeerSong s(6, {InstrumentOf(SineLoop())});
  const uint8_t tunings[] = {0x5C, 0x54, 0x5A, 0x50};
  for (int row = 0; row < 16; row += 4) {
    s.Cell(row) = {C4, 1, 0x30, EffectExtended, tunings[row / 4]};
    s.Cell(row, 1) = {C4, 1, 0x30, 0, 0};
  }
  ExpectLikeThePeers(s);
}

// The tracker's rules on songs that FastTracker 2 and libopenmpt play alike: each song's
// loudness envelope changes with the rule, so the show's rules miss where these meet.
PeerSong TrackerSong(uint16_t speed, std::vector<XmInstrument> instruments) {
  PeerSong s(speed, std::move(instruments));
  s.song.tracker = "FastTracker v2.00";
  return s;
}

struct TrackerPeerCase {
  const char* behaviour;
  void (*write)(PeerSong& s);
};

TEST(TrackerRulesAgainstPeers, LoudnessFollowsLibopenmpt) {
  const TrackerPeerCase cases[] = {
      {"B7 key-off without an envelope, then set-volume fades",
       [](PeerSong& s) {
         s.song.instruments[0].fadeout = 800;
         for (int row = 0; row < 16; row += 8) {
           s.Cell(row) = {C4, 1, 0, 0, 0};
           s.Cell(row + 2) = {KeyOff, 0, 0, 0, 0};
           s.Cell(row + 4) = {0, 0, 0x50, 0, 0};
         }
       }},
      {"B14 a lone instrument number restores the playing sample's volume",
       [](PeerSong& s) {
         XmSample quiet = SineLoop();
         quiet.volume = 16;
         s.song.instruments.push_back(InstrumentOf(quiet));
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(2) = {0, 0, 0x20, 0, 0};
         s.Cell(4) = {0, 2, 0, 0, 0};
         s.Cell(8) = {C4, 2, 0, 0, 0};
         s.Cell(10) = {0, 0, 0x50, 0, 0};
         s.Cell(12) = {0, 1, 0, 0, 0};
       }},
      {"B32 tremor counts from tick 1", [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0, EffectTremor, 0x21};
         for (int row = 1; row < 8; ++row) s.Cell(row) = {0, 0, 0, EffectTremor, 0x00};
         s.Cell(8) = {C4, 1, 0, EffectTremor, 0x13};
         for (int row = 9; row < 16; ++row) s.Cell(row) = {0, 0, 0, EffectTremor, 0x00};
       }},
      {"B33 volume-column slides wait for tick 1", [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0x20, 0, 0};
         for (int row = 1; row < 8; ++row) s.Cell(row) = {0, 0, 0x74, 0, 0};
         for (int row = 8; row < 16; ++row) s.Cell(row) = {0, 0, 0x65, 0, 0};
       }},
      {"B36 EAx and EBx keep their own memories", [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0x20, EffectExtended, 0xA8};
         s.Cell(1) = {0, 0, 0, EffectExtended, 0xB2};
         for (int row = 2; row < 16; row += 2) {
           s.Cell(row) = {0, 0, 0, EffectExtended, 0xA0};
           s.Cell(row + 1) = {0, 0, 0, EffectExtended, 0xB0};
         }
       }},
      {"B37 Cxx above 64 sets 64, so a slide falls from there", [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0, EffectSetVolume, 0xFF};
         for (int row = 1; row < 16; ++row) s.Cell(row) = {0, 0, 0, EffectVolumeSlide, 0x04};
       }},
      {"B39 Rxy counts on tick 0 of a falling tone", [](PeerSong& s) {
         s.song.instruments[0] = InstrumentOf(FallingTone(3000));
         s.Cell(0) = {C4, 1, 0, EffectMultiRetrig, 0x05};
         for (int row = 1; row < 16; ++row) s.Cell(row) = {0, 0, 0, EffectMultiRetrig, 0x05};
       }},
  };
  for (const TrackerPeerCase& c : cases) {
    PeerSong s = TrackerSong(6, {InstrumentOf(SineLoop())});
    c.write(s);
    printf("%s\n", c.behaviour);
    const PeerFigures tracker = Compare(s, PlayerRules::Tracker);
    EXPECT_GE(tracker.openmpt, EnvelopeTarget) << c.behaviour;
    const PeerFigures show = Compare(s, PlayerRules::Show);
    EXPECT_LT(show.openmpt, tracker.openmpt) << c.behaviour << ": the song does not tell the rules apart";
  }
}

}  // namespace
