// The player: everything one playing song needs (where it is in the song, the channel
// and voice tables, the mixer's settings, mutes) in a record its user owns, and the one
// call that makes sound, which renders frames into the caller's buffer. Players share
// nothing: any number may play, each on its own thread, the same song or others.
#pragma once

#include <cstdint>

#include "music/channels.h"
#include "music/mixer_loops.h"
#include "music/song.h"

constexpr int32_t DefaultOutputRate = 44100;
constexpr int32_t LowestOutputRate = 8000;
constexpr int32_t HighestOutputRate = 192000;
constexpr int32_t PlayerFrameBytes = 4;  // 16-bit stereo, left then right

// Frames a player renders as one block: 20 ms rounded up to a multiple of 4 (884 at
// 44100 Hz). The mixer's work is split at block ends as at tick starts, so the sound
// depends on neither the caller's slices nor anything but the song and the settings.
constexpr int32_t BlockFramesAt(int32_t rate) { return (rate * 20 / 1000 + 3) & ~3; }
constexpr int32_t MaxBlockFrames = BlockFramesAt(HighestOutputRate);

// The rules a player plays a song by. Show: the show's own, which its song was written
// for. Tracker: FastTracker 2's, as a musician heard the song in the tracker.
enum class PlayerRules : uint8_t { Show, Tracker };

// What a player is made with. New fields come last with a default that keeps the
// player as it is, so a caller built against an older record still gets today's sound.
struct PlayerSettings {
  int32_t outputRate = DefaultOutputRate;  // LowestOutputRate .. HighestOutputRate
  // Show keeps today's sound for the callers in this tree; the library's own default
  // will be DefaultRulesFor(song).
  PlayerRules rules = PlayerRules::Show;
};

// The rules a song was written for: the show's for a module whose tracker field names
// Quillmere, the tracker's for every other one (and for a null song).
PlayerRules DefaultRulesFor(const Song* song);

// Where a song is: the sequencer's clock and the song-wide values its effects change.
struct SongPosition {
  int32_t tick;  // tick within the row, 0 at the row start
  int32_t speed;
  int32_t row;
  int32_t order;
  int32_t patternDelayTicks;
  int32_t nextRow;    // -1: none pending
  int32_t nextOrder;  // -1: none pending
  int32_t globalVolume;  // 0..64
  uint8_t globalVolumeSlideMemory;
  int32_t samplesPerTick;   // set by SetBpm
  int32_t tickSamplesLeft;  // frames still to render before the next tick
  int32_t carriedBreakRow;  // tracker's rules: where the next pattern starts after a loop
};

// What the player reports after each pull, for the last frame it handed out.
struct PlayerPosition {
  int32_t order;
  int32_t row;
  int32_t tick;
  int64_t timeMilliseconds;  // song time along the path played (a seek sets it)
  int64_t frames;            // frames handed out since the start
  int32_t passCount;         // passes completed within those frames
  int64_t passEndFrame;      // where the last completed pass ended; 0 before the first
};

// Called after every tick, before the mixer plays it; tests and tools only.
using TickHook = void (*)(struct Player& player, void* user);

// The steps a rule set gives the sequencer: one channel's row start (first repetition
// only) and later ticks, the pan law, and what a start does beyond the common reset.
// Reached through the player, so a program that makes only players with the show's
// rules (InitShowPlayer) links none of the tracker's.
struct PlayerRuleSet {
  void (*rowChannel)(struct Player& player, struct Channel& channel, const PatternCell& cell, int32_t rowTicks,
                     bool* jumped);
  void (*tickChannel)(struct Player& player, struct Channel& channel, const PatternCell& cell);
  void (*sideTargets)(struct Voice& voice, int32_t panning, int32_t volume);
  void (*voiceStep)(struct Voice& voice, int32_t period, int32_t periodOffset, uint16_t songFlags,
                    int32_t outputRate);
  void (*start)(struct Player& player);  // null: nothing more
};
extern const PlayerRuleSet ShowRuleSet;     // sequencer.cpp
extern const PlayerRuleSet TrackerRuleSet;  // tracker_channel.cpp

constexpr int32_t VisitedRowWords = 256 * 256 / 32;  // one bit per order and row

struct Player {
  PlayerSettings settings;
  const PlayerRuleSet* rules;  // the steps of settings.rules
  const Song* song;  // null until StartPlayer
  SongPosition position;
  Channel channels[ChannelTableSize];
  Voice voices[VoiceTableSize];
  int32_t rampFrames;       // a volume ramp's length, outputRate * 128 / 44100 frames
  float rampFramesInverse;  // 1 / rampFrames
  const MixerLoops* loops;  // the form of the mixer's inner loops
  Instrument noInstrument;  // all zero: stands in for an instrument the song lacks
  Sample noSample;          // all zero: stands in for a sample the instrument lacks
  uint32_t mutedChannels;     // bit c: channel c is silent
  uint32_t silencedChannels;  // channels whose voices the last tick silenced
  TickHook tickHook;
  void* tickHookUser;
  // The mutes and the pass count, after every tick; null in a show player, which has neither.
  void (*afterTick)(Player& player, bool rowStart, bool loopRunning);

  // The pull: the run being handed out (up to the next tick or block end) and the clock.
  int32_t blockFrames;
  int32_t blockFramesLeft;  // frames to the end of the block in progress
  int32_t runFrames;        // frames of the current run in pcm
  int32_t runHandedOut;     // of them, frames already given to the caller
  int64_t frames;           // frames handed out since the start
  int64_t originMilliseconds;  // song time at frame 0 (or at the last seek)
  int64_t originFrame;         // frames count at the last seek
  int32_t runOrder, runRow, runTick;  // the tick the current run plays
  float mix[MaxBlockFrames * 2];
  int16_t pcm[MaxBlockFrames * 2];

  // One pass: rows played since the pass began, and the pass ends found so far.
  uint32_t visitedRows[VisitedRowWords];
  bool returnedInBlock;      // this block came back to a row played before
  int32_t passCount;
  int64_t passEndFrame;
  int64_t pendingPassEnd;    // a pass end inside the run not yet handed out, or -1
  bool dry;                  // ticks without mixing: a pass measured, not heard

  // Under the tracker's rules: notes keep the sample's finer finetune (modules from a
  // writer that played them so; StartPlayer decides).
  bool fineFinetune;
};

// A player's output rate within the range the player supports.
int32_t ClampOutputRate(int32_t rate);

// Sets up a player with settings; it plays nothing until StartPlayer. The record is
// large (about 100 KB): keep it static or on the heap. Never copy a started player:
// its channels point into its own voice table.
void InitPlayer(Player& player, const PlayerSettings& settings);
// InitPlayer with the show's rules whatever settings.rules says, and without mutes or pass
// counting: the show's own programs call this, so that they carry no code of either.
void InitShowPlayer(Player& player, const PlayerSettings& settings);
// Starts song (or restarts it) at row 0 of order 0, from silence, with the song's start
// speed, BPM and global volume; mutes are kept. False, with nothing started, for a null
// song; a song of no orders starts and plays silence. SeekToOrder before the first pull
// starts at another order.
bool StartPlayer(Player& player, const Song* song);
// Lets go of the song, so that it may be released; the player renders silence until
// started again.
void StopPlayer(Player& player);

// The pull call. Renders the next frames (stereo 16-bit pairs) into out; returns the
// frames written: all of them while a song is started, 0 for a null buffer or a count
// below 1. Between calls the player keeps the rest of its last run, so any slicing
// gives the same bytes. Only one thread at a time may call a player.
int32_t RenderFrames(Player& player, int16_t* out, int32_t frames);

// RenderFrames as the mix before rounding (stereo float pairs, 32767 full scale, never
// clipped): ConvertToPcm16 of it gives RenderFrames' samples.
int32_t RenderMixFrames(Player& player, float* out, int32_t frames);

// RenderFrames without the frames: the song, the clock and the passes move on as if
// they were rendered (a player set dry skips the mixing as well).
void SkipFrames(Player& player, int64_t frames);

PlayerPosition GetPlayerPosition(const Player& player);

// Goes on at row 0 of order from the next frame handed out, as a jump would, with the
// notes playing and the song time set to where one pass from order 0 first reaches the
// order (0 where it never does). False for an order outside the song.
bool SeekToOrder(Player& player, int32_t order);

// A muted channel keeps playing, silently: its effects still steer the song, and it
// sounds again from the next tick once unmuted. Channels 0..31; others are ignored.
void SetChannelMuted(Player& player, int32_t channel, bool muted);
bool ChannelMuted(const Player& player, int32_t channel);
// Mutes every channel but channel; SetMutedChannels(player, 0) ends a solo.
void SoloChannel(Player& player, int32_t channel);
void SetMutedChannels(Player& player, uint32_t channels);

// Chooses the form of the mixer's inner loops (tests and benchmarks); null: the widest.
void UsePlayerMixerLoops(Player& player, const MixerLoops* loops);

// SeekToOrder without the song time, for the pass measurement that finds it.
void JumpToOrder(Player& player, int32_t order);
// Forgets the rows played: the pass being counted starts again from the next row.
void ResetPassTracking(Player& player);
