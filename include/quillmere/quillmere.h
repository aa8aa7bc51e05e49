/* Quillmere's XM player as a C library: load a module, make players on it, pull sound.
 *
 * Modules are read-only once loaded: any number of players, on any threads, may play one.
 * A player belongs to one thread at a time; players share nothing, so two players on two
 * threads need no locking. Every call and type carries the prefix qm_; the library keeps
 * no state outside the modules and players it hands out. */
#ifndef QUILLMERE_H
#define QUILLMERE_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define QM_API
#else
#define QM_API __attribute__((visibility("default")))
#endif

#define QM_VERSION_MAJOR 0
#define QM_VERSION_MINOR 5
#define QM_VERSION_PATCH 0
/* major << 16 | minor << 8 | patch, as qm_version returns it. */
#define QM_VERSION \
  ((QM_VERSION_MAJOR << 16) | (QM_VERSION_MINOR << 8) | QM_VERSION_PATCH)

#ifdef __cplusplus
extern "C" {
#endif

typedef struct qm_module qm_module; /* a loaded XM module */
typedef struct qm_player qm_player; /* one playing of a module */

/* The version of the library in use at run time, coded as QM_VERSION; any thread. */
QM_API uint32_t qm_version(void);

/* ---- Loading -------------------------------------------------------------------------- */

/* Why a load was refused. */
typedef enum qm_load_error {
  QM_LOAD_OK = 0,
  QM_LOAD_CANNOT_OPEN = 1,   /* the source could not be opened or read, or was not given */
  QM_LOAD_NOT_XM = 2,        /* no XM identification */
  QM_LOAD_ENDS_EARLY = 3,    /* the file ends inside the header or a pattern */
  QM_LOAD_OUT_OF_MEMORY = 4, /* an allocation failed */
  QM_LOAD_UNSUPPORTED = 5    /* the header asks for more than the format allows */
} qm_load_error;

/* What the loader mended or left out in a file it accepted: bits of qm_load_result.notes. */
enum {
  QM_NOTE_ENDS_EARLY = 1,           /* instruments or sample data cut by the end of the file */
  QM_NOTE_ORDERS_DROPPED = 2,       /* an order count above 256 */
  QM_NOTE_INSTRUMENTS_DROPPED = 4,  /* instruments past 128 */
  QM_NOTE_PATTERNS_MISSING = 8,     /* orders naming patterns the file does not hold */
  QM_NOTE_RESTART_OUTSIDE = 16      /* a restart position outside the order list */
};

typedef struct qm_load_result {
  qm_module* module;  /* the caller's, freed with qm_module_free; NULL when refused */
  int32_t error;      /* a qm_load_error, QM_LOAD_OK when module is set */
  const char* reason; /* why it was refused, a fixed text the library owns; "" on success */
  uint32_t notes;     /* QM_NOTE_ bits, for a module that loaded */
} qm_load_result;

/* Loads a module from size bytes at data, which the caller keeps: the module copies what it
 * needs. Any thread. Refused with QM_LOAD_CANNOT_OPEN for NULL data. */
QM_API qm_load_result qm_load_memory(const void* data, size_t size);
/* Loads a module from a file system path (a regular file or a pipe). Any thread. Refused with
 * QM_LOAD_CANNOT_OPEN and the system's reason for a path that cannot be opened or read. */
QM_API qm_load_result qm_load_path(const char* path);

/* A source of a module's bytes: read delivers up to count bytes from the current position and
 * returns how many (0 at the end, negative on failure); seek moves to a position from the
 * start and returns nonzero on success. Called only during qm_load_source, on its thread. */
typedef struct qm_source {
  void* handle;
  int64_t size; /* bytes in the source */
  int32_t (*read)(void* handle, void* buffer, int32_t count);
  int (*seek)(void* handle, int64_t position);
} qm_source;

/* Loads a module through the source's callbacks. Refused with QM_LOAD_CANNOT_OPEN for a NULL
 * source or one without read or seek. */
QM_API qm_load_result qm_load_source(const qm_source* source);

/* The text of one QM_NOTE_ bit, a fixed text the library owns; "" for any other value. */
QM_API const char* qm_note_text(uint32_t note);

/* Frees a module. Returns 0, freeing nothing, for NULL or while a player is still made on the
 * module (qm_player_free those first); 1 once freed. */
QM_API int qm_module_free(qm_module* module);

/* ---- Module facts: read from the loaded module; any thread. -------------------------- */

/* Title and tracker name, texts the module owns (valid until it is freed); "" for NULL. */
QM_API const char* qm_module_title(const qm_module* module);
QM_API const char* qm_module_tracker(const qm_module* module);
/* The format version as the file stores it (0x0104 for the usual files); 0 for NULL. */
QM_API int32_t qm_module_format_version(const qm_module* module);
/* Counts of channels, orders, patterns (as the file holds them) and instruments; 0 for NULL. */
QM_API int32_t qm_module_channels(const qm_module* module);
QM_API int32_t qm_module_orders(const qm_module* module);
QM_API int32_t qm_module_patterns(const qm_module* module);
QM_API int32_t qm_module_instruments(const qm_module* module);

/* One instrument's name (owned by the module) and its count of samples; "" and 0 for an
 * instrument outside 0 .. qm_module_instruments - 1. */
QM_API const char* qm_instrument_name(const qm_module* module, int32_t instrument);
QM_API int32_t qm_instrument_samples(const qm_module* module, int32_t instrument);

/* A sample's loop kind. */
enum { QM_LOOP_NONE = 0, QM_LOOP_FORWARD = 1, QM_LOOP_PINGPONG = 2 };

/* One sample's facts. Lengths in frames, as the player plays them. */
typedef struct qm_sample_info {
  uint32_t struct_size;  /* set by the caller: sizeof(qm_sample_info) */
  const char* name;      /* owned by the module */
  uint32_t length;
  uint32_t loop_start;
  uint32_t loop_length;  /* 0 without a loop */
  int32_t loop;          /* QM_LOOP_ */
  int32_t volume;        /* 0..64 */
  int32_t panning;       /* 0..255 */
  int32_t finetune;      /* -128..127 */
  int32_t relative_note;
  int32_t bits;          /* 8 or 16, as the file stores it */
} qm_sample_info;

/* Fills info (up to its struct_size) for sample number sample of instrument (both from 0).
 * Returns 0, changing nothing, for a NULL argument, a struct_size below that of the first
 * version of the record, or a sample outside the instrument. */
QM_API int qm_sample_facts(const qm_module* module, int32_t instrument, int32_t sample, qm_sample_info* info);

/* ---- Players ------------------------------------------------------------------------- */

/* A player's settings. The record grows at its end: set it up with qm_settings_init, which
 * fills in struct_size and the defaults, then change the fields wanted. */
typedef struct qm_settings {
  uint32_t struct_size;
  int32_t output_rate;        /* Hz, 8000 .. 192000; 44100 by default. The song is rendered
                                 at this rate (no resampling). */
  float gain;                 /* on the mix before rounding, 0 .. 16; 1 by default */
  int32_t stereo_separation;  /* percent, 0 (mono) .. 200; 100 (as mixed) by default */
  int32_t rules;              /* QM_RULES_BY_MODULE (the default), QM_RULES_SHOW or QM_RULES_TRACKER */
} qm_settings;

/* How a player plays: by the module (FastTracker 2's rules, except for a module whose
 * tracker field names Quillmere, which gets the show's), or by the rule set named. */
#define QM_RULES_BY_MODULE 0
#define QM_RULES_SHOW 1
#define QM_RULES_TRACKER 2

/* Sets every field of settings to its default; any thread. */
QM_API void qm_settings_init(qm_settings* settings);

/* Makes a player of module with settings (NULL: the defaults), started at row 0 of order 0.
 * The module must outlive the player. Any thread. NULL for a NULL module, settings with an
 * output rate outside the range, a struct_size below the first version's, larger settings
 * whose unknown fields are not all zero, or when memory runs out (about 100 KB). */
QM_API qm_player* qm_player_create(const qm_module* module, const qm_settings* settings);
/* Frees a player (NULL is ignored). Its thread only. */
QM_API void qm_player_free(qm_player* player);
/* Starts the player's module again at row 0 of order 0, from silence; mutes are kept. */
QM_API void qm_player_restart(qm_player* player);

/* The pull call: renders the next frames (interleaved 16-bit stereo, left first, the settings'
 * gain and separation applied before rounding) into out, which holds 2 * frames values. Returns the frames written: all of them, or 0 for a NULL
 * argument or frames below 1. Any slicing of the pulls gives the same bytes. One thread at a
 * time per player; it never allocates or blocks, so an audio callback may call it. */
QM_API int32_t qm_render16(qm_player* player, int16_t* out, int32_t frames);

/* The pull call for floats: the mix before rounding, full scale at 1.0 and never clipped, as
 * interleaved stereo into out (2 * frames values). Rounding 32768 times a value (ties to even)
 * and clipping it to 16 bits gives qm_render16's sample exactly. Same rules as qm_render16. */
QM_API int32_t qm_render_float(qm_player* player, float* out, int32_t frames);

/* Where the player is, for the last frame it handed out. */
typedef struct qm_position {
  int32_t order;
  int32_t row;
  int32_t tick;
  int64_t time_ms;         /* song time along the path played (a seek sets it) */
  int64_t frames;          /* frames handed out since the start */
  int32_t pass_count;      /* passes completed within those frames */
  int64_t pass_end_frame;  /* where the last completed pass ended; 0 before the first */
} qm_position;

/* The player's position; all zero for NULL. The player's thread. */
QM_API qm_position qm_player_position(const qm_player* player);

/* Goes on at row 0 of order from the next frame, as a jump would, with the song time set to
 * where one pass from order 0 first reaches it. Returns 0, changing nothing, for NULL or an
 * order outside the song. The player's thread. */
QM_API int qm_player_seek_order(qm_player* player, int32_t order);

/* Goes to milliseconds (0 .. 30 minutes) of playing from the start, loops and jumps as they
 * come: the player starts again and renders up to there without handing it out, so what
 * follows is exactly what playing from the start gives there; it costs about what rendering
 * it would.
 * Returns 0, changing nothing, for NULL or a time outside the range. Mutes are kept. */
QM_API int qm_player_seek_ms(qm_player* player, int64_t milliseconds);

/* One channel's state after the last pull, for visualisers and a game's sync. */
typedef struct qm_channel_state {
  uint32_t struct_size;  /* set by the caller: sizeof(qm_channel_state) */
  int32_t note;          /* 1..96 while the channel's voice sounds; 0 when it is idle */
  int32_t instrument;    /* 1..128 while it sounds; 0 when it is idle */
  int32_t volume;        /* the channel's volume, 0..64 */
  int32_t started;       /* 1 when a note started on it within the frames of the last pull */
  int32_t muted;         /* 1 when the channel is muted */
} qm_channel_state;

/* Fills state (up to its struct_size) for channel (0 .. qm_module_channels - 1). Returns 0,
 * changing nothing, for a NULL argument, a struct_size below the first version's or a
 * channel outside the module. The player's thread. */
QM_API int qm_player_channel(const qm_player* player, int32_t channel, qm_channel_state* state);

/* Mutes or unmutes channel (0..31; others are ignored); a muted channel still steers the song.
 * The player's thread. */
QM_API void qm_player_mute(qm_player* player, int32_t channel, int muted);
/* 1 when channel is muted; 0 otherwise or for NULL. */
QM_API int qm_player_muted(const qm_player* player, int32_t channel);
/* Mutes every channel but channel; qm_player_set_mutes(player, 0) ends a solo. */
QM_API void qm_player_solo(qm_player* player, int32_t channel);
/* Sets every mute at once: bit c mutes channel c. */
QM_API void qm_player_set_mutes(qm_player* player, uint32_t muted);

/* ---- Passes -------------------------------------------------------------------------- */

/* The length in frames of one pass of module from row 0 of start_order at settings' rate
 * (NULL: the defaults), measured without mixing, until playback comes back to a row it has
 * played; a module that never comes back gives limit_frames (a block more at most; below 1:
 * 30 minutes of song). *returned, where given,
 * is set to 1 when the pass ended, 0 when the limit came first. Returns -1 for a NULL module,
 * bad settings or an order outside the song. Any thread; it allocates a player of its own. */
QM_API int64_t qm_pass_frames(const qm_module* module, const qm_settings* settings, int32_t start_order,
                              int64_t limit_frames, int* returned);

#ifdef __cplusplus
}
#endif

#endif
