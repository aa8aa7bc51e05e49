// The C calls that load, free and describe modules, over the loader.
#include <cstdlib>

#include "library/library_types.h"
#include "music/loader.h"
#include "music/song_path.h"

namespace {

qm_load_result Refused(int32_t error, const char* reason) { return {nullptr, error, reason, 0}; }

// The song the loader hands over belongs to this function until a qm_module holds it. If that
// record can't be allocated, the song is released here, since the caller gets no handle to free it
// with.
qm_load_result Wrapped(const LoadResult& loaded) {
  if (loaded.song == nullptr) return Refused(loaded.error, loaded.reason);
  qm_module* module = static_cast<qm_module*>(calloc(1, sizeof(qm_module)));
  if (module == nullptr) {
    ReleaseSong(loaded.song);
    return Refused(QM_LOAD_OUT_OF_MEMORY, "out of memory");
  }
  module->song = loaded.song;
  return {module, QM_LOAD_OK, "", loaded.notes};
}

// The loader's handle is a plain void pointer while the caller's source is const, so this record
// carries the const pointer through without casting it away.
struct CallerSource {
  const qm_source* source;
};

// A negative result, the caller's sign of failure, becomes 0, the answer given at the end of a
// source. A read that fails midway therefore looks to the loader like data that stops there: -1
// becomes 0, 512 stays 512.
int32_t ReadCaller(void* handle, void* buffer, int32_t count) {
  const qm_source* source = static_cast<CallerSource*>(handle)->source;
  const int32_t got = source->read(source->handle, buffer, count);
  return got < 0 ? 0 : got;
}

bool SeekCaller(void* handle, int64_t position) {
  const qm_source* source = static_cast<CallerSource*>(handle)->source;
  return source->seek(source->handle, position) != 0;
}

const Song* SongOf(const qm_module* module) { return module == nullptr ? nullptr : module->song; }

// With an instrumentCount of 3, instrument 2 is found and 3 gives nullptr, as does a NULL module.
// The result points into the song, so it lasts no longer than the module.
const Instrument* InstrumentOf(const qm_module* module, int32_t instrument) {
  const Song* song = SongOf(module);
  if (song == nullptr || instrument < 0 || instrument >= song->instrumentCount) return nullptr;
  return &song->instruments[instrument];
}

int32_t LoopKind(uint8_t mode) {
  if (mode == LoopForward) return QM_LOOP_FORWARD;
  if (mode == LoopPingPong) return QM_LOOP_PINGPONG;
  return QM_LOOP_NONE;
}

}  // namespace

extern "C" {

uint32_t qm_version(void) { return QM_VERSION; }

qm_load_result qm_load_memory(const void* data, size_t size) {
  if (data == nullptr) return Refused(QM_LOAD_CANNOT_OPEN, "no data given");
  return Wrapped(LoadSongFromMemory(data, size, LoadOptions{}));
}

qm_load_result qm_load_path(const char* path) {
  if (path == nullptr) return Refused(QM_LOAD_CANNOT_OPEN, "no path given");
  return Wrapped(LoadSongFromPath(path, LoadOptions{}));
}

qm_load_result qm_load_source(const qm_source* source) {
  if (source == nullptr || source->read == nullptr || source->seek == nullptr)
    return Refused(QM_LOAD_CANNOT_OPEN, "no source given");
  // This record lives on the stack and the loader gets its address, so the callbacks may run only
  // until LoadSongFromSource returns.
  CallerSource caller = {source};
  const ByteSource bytes = {&caller, source->size, ReadCaller, SeekCaller};
  return Wrapped(LoadSongFromSource(bytes, LoadOptions{}));
}

const char* qm_note_text(uint32_t note) { return LoadNoteText(note); }

int qm_module_free(qm_module* module) {
  // The song has to go first: when ReleaseSong refuses, the module stays whole and the caller can
  // try again after freeing its players.
  if (module == nullptr || !ReleaseSong(module->song)) return 0;
  free(module);
  return 1;
}

const char* qm_module_title(const qm_module* module) { return SongOf(module) ? module->song->title : ""; }
const char* qm_module_tracker(const qm_module* module) { return SongOf(module) ? module->song->trackerName : ""; }
int32_t qm_module_format_version(const qm_module* module) { return SongOf(module) ? module->song->formatVersion : 0; }
int32_t qm_module_channels(const qm_module* module) { return SongOf(module) ? module->song->channelCount : 0; }
int32_t qm_module_orders(const qm_module* module) { return SongOf(module) ? module->song->songLength : 0; }
int32_t qm_module_patterns(const qm_module* module) { return SongOf(module) ? module->song->filePatternCount : 0; }
int32_t qm_module_instruments(const qm_module* module) { return SongOf(module) ? module->song->instrumentCount : 0; }

const char* qm_instrument_name(const qm_module* module, int32_t instrument) {
  const Instrument* found = InstrumentOf(module, instrument);
  return found ? found->name : "";
}

int32_t qm_instrument_samples(const qm_module* module, int32_t instrument) {
  const Instrument* found = InstrumentOf(module, instrument);
  return found ? found->sampleCount : 0;
}

int qm_sample_facts(const qm_module* module, int32_t instrument, int32_t sample, qm_sample_info* info) {
  const Instrument* found = InstrumentOf(module, instrument);
  // The assignment at the end writes the whole record, so a smaller struct_size is turned away
  // rather than partly filled.
  if (found == nullptr || info == nullptr || info->struct_size < sizeof(qm_sample_info)) return 0;
  // A slot below sampleCount can still be empty, so the pointer is tested before it is followed.
  if (sample < 0 || sample >= found->sampleCount || found->samples[sample] == nullptr) return 0;
  const Sample& s = *found->samples[sample];
  qm_sample_info facts = {};
  facts.struct_size = sizeof(qm_sample_info);
  facts.name = s.name;
  facts.length = s.length;
  facts.loop_start = s.loopStart;
  // The song may keep a loop length for a sample that doesn't loop; it is reported as 0 so that
  // loop and loop_length agree.
  facts.loop_length = s.loopMode == LoopNone ? 0 : s.loopLength;
  facts.loop = LoopKind(s.loopMode);
  facts.volume = s.volume;
  facts.panning = s.panning;
  facts.finetune = s.finetune;
  facts.relative_note = s.relativeNote;
  // The bit of value 16 in the stored type marks 16-bit data: type 17 gives 16, type 1 gives 8.
  facts.bits = (s.stored.type & 16) ? 16 : 8;
  *info = facts;
  return 1;
}

}  // extern "C"
