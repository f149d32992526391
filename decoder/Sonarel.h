/* libSonarel.so: an MPEG audio (Layers I-III) player behind a flat C interface.
 *
 * The library holds exactly one player; every export works on it. Callers usually load the
 * library at run time (dlopen) and bind the exports by name (dlsym); the function types below
 * (SonarelInitFn ...) give the pointer types for that. Define SONAREL_NO_PROTOTYPES before
 * including this header to get the types without the function declarations.
 *
 * Results: a bool is one byte, true or false. Play answers 0 when playback started (or the call
 * was refused for its mode) and 1 when setting up failed; judge it by LastError.
 *
 * Last error: every export except LastError, GetLength and Restart clears it on entry, so an
 * export that succeeds leaves no error; Restart sets its own code when it fails and otherwise
 * leaves the code of the Play it makes. A failure leaves its code (SonarelError) until LastError
 * reads it or another export clears it; GetLength leaves it alone. A playback that ends because
 * its input, its output or the decoder failed sets the code (3, 5 or 1) as it ends.
 *
 * Threading contract:
 * - One player, one caller thread at a time: the exports are not safe to call from two of the
 *   caller's threads at once.
 * - Play starts a playback thread inside the library. It reads the stream (through ReadProc
 *   and SeekProc for a callback stream), decodes, and sets the player mode, the current
 *   position and the caller's done byte. The caller reads the done byte without locks while
 *   playback runs (an atomic load of one byte).
 * - The done byte given to Play belongs to that playback: the library writes 0 into it when
 *   playback is started, restarted, reset or stopped, and 1 when playback ends by itself (end
 *   of the range or of the stream, a failed seek, a failed read or output). Only the playback's
 *   own thread writes the 1; Play, Restart, Stop, ResetPlayerMode and Close first wait for a
 *   playback that is ending, so its 1 never lands after they return. Close (and Open) forget
 *   the pointer: a Restart that follows without a Play writes nothing.
 * - A request belongs to its playback: a pause or a seek asked for and not yet carried out
 *   when playback stops, ends or is closed is dropped, never passed on to the next Play.
 * - Stop, Close and deinit wait for the playback thread to end. A paused playback sleeps until
 *   Pause(1), Seek, Stop, Close or deinit wakes it.
 * - The stream callbacks are never called concurrently: OpenProc, SizeProc and the first reads
 *   and seeks on the caller's thread inside Open; RewindProc and reads inside Restart;
 *   CloseProc inside Close, deinit or Open; reads and seeks on the playback thread while it
 *   plays.
 * - A stream callback may call Pause, Seek, Seekable, the getters, SetOutputDevice,
 *   SetPriority, UseScaleFactor and LastError. What SetOutputDevice and UseScaleFactor set there
 *   (or on the caller's thread meanwhile) is handed over under a lock and taken by the next
 *   Play; the running playback keeps its output. The exports that open, start, stop or end
 *   (init, deinit, Open, Close, Play, Restart, Stop) are refused there with
 *   SONAREL_ERROR_MODE: they would wait for or release the stream the library is reading.
 *   Inside a callback, LastError reports the exports called there; the caller's code outside
 *   stays as it was.
 * - Call deinit before unloading the library.
 */
#ifndef SONAREL_H
#define SONAREL_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Player modes (GetPlayerMode). */
enum SonarelPlayerMode {
    SONAREL_MODE_CLOSED = 0,   /* no stream open */
    SONAREL_MODE_STOPPED = 1,  /* opened or stopped */
    SONAREL_MODE_FINISHED = 2, /* the range or the stream ended, a seek or a read failed */
    SONAREL_MODE_PLAYING = 3,
    SONAREL_MODE_PAUSED = 4
};

/* Last-error codes (LastError). */
enum SonarelError {
    SONAREL_ERROR_NONE = 0,
    SONAREL_ERROR_INTERNAL = 1,     /* an unexpected failure inside an export or the playback */
    SONAREL_ERROR_MODE = 2,         /* no player, or the mode (or the calling context) forbids it */
    SONAREL_ERROR_STREAM = 3,       /* opening, reading, rewinding or positioning the input failed,
                                       or no frame header was found */
    SONAREL_ERROR_NOT_SEEKABLE = 4, /* Seek on a stream that cannot seek */
    SONAREL_ERROR_OUTPUT = 5        /* setting up or writing the output failed */
};

/* Output types of SetOutputDevice. */
enum SonarelOutputType {
    SONAREL_OUTPUT_DEVICE = 0,        /* the sound device */
    SONAREL_OUTPUT_DEVICE_MAPPER = 1, /* the same */
    SONAREL_OUTPUT_WAVE_FILE = 2      /* a RIFF WAVE file of the given name */
};

/* The six stream callbacks of Open (UseCallbacks true). Each receives the User value given to
 * Open first and (except OpenProc, which makes it) the stream handle second. */

/* Sets *handle to a non-zero handle (0: failure, Open fails with error 3) and *notSeekable to 1
 * when the stream cannot seek. */
typedef void (*SonarelOpenProc)(void* user, uint8_t* notSeekable, uint32_t* handle);
/* Releases the stream; called once. */
typedef void (*SonarelCloseProc)(void* user, uint32_t handle);
/* Positions the stream at its beginning; *ok = 0 means failure. */
typedef void (*SonarelRewindProc)(void* user, uint32_t handle, uint8_t* ok);
/* Reads up to count bytes into buffer and stores the number read in *read. *ok = 1 with fewer
 * bytes than asked means the stream ends there; *ok = 0 is a read failure, which ends playback
 * with error 3. */
typedef void (*SonarelReadProc)(void* user, uint32_t handle, void* buffer, int32_t count, int32_t* read, uint8_t* ok);
/* origin 0: from the beginning, 1: from the current position; *result = new position or -1. */
typedef void (*SonarelSeekProc)(void* user, uint32_t handle, int32_t distance, int32_t origin, int32_t* result);
/* *size = stream size in bytes, -1 when it is not known (a live stream): no error, the length
 * is then unknown unless the first frame gives the number of frames. */
typedef void (*SonarelSizeProc)(void* user, uint32_t handle, int32_t* size);

/* The exports, as function types: SonarelPlayFn* is the pointer type of Play. */

/* Creates the player (mode 0). False with error 2 when it exists already. */
typedef bool SonarelInitFn(void);
/* Closes what is open and destroys the player; true, also without a player. */
typedef bool SonarelDeinitFn(void);
/* Opens a file (FileName, UseCallbacks 0) or the caller's stream (UseCallbacks 1, the six
 * callbacks and User) and reads its first frame header; modes 0 and 1. A stream still open is
 * released first. No frame header within the first 64 KiB after the tags: false, error 3. A
 * stream of unknown size opens without error and plays to its end. */
typedef bool SonarelOpenFn(const char* FileName, int32_t UseCallbacks, SonarelOpenProc OpenProc,
                           SonarelCloseProc CloseProc, SonarelRewindProc RewindProc, SonarelReadProc ReadProc,
                           SonarelSeekProc SeekProc, SonarelSizeProc SizeProc, void* User);
/* Stops playback and releases the stream; modes 1-4. */
typedef bool SonarelCloseFn(void);
/* Plays FromMs to ToMs (0: to the end) on the playback thread; modes 1 and 2. FromMs counts when
 * it is not 0 and lies below ToMs and the length (else the last start stays); ToMs at or beyond
 * the length plays to the end of the stream. An unknown length (-1) bounds neither. */
typedef int32_t SonarelPlayFn(uint32_t FromMs, uint32_t ToMs, uint8_t* Done);
/* Resume 0 pauses a playing player, 1 resumes a paused one, at the next frame. */
typedef bool SonarelPauseFn(int32_t Resume);
/* Plays the last range again from the start of the stream; modes 1 and 2. */
typedef bool SonarelRestartFn(void);
/* Ends playback (modes 3 and 4) and waits for the playback thread; mode 2 becomes 1. */
typedef bool SonarelStopFn(void);
/* Moves playback to Ms (at most the length, when it is known) at the next frame; modes 3 and 4.
 * The last accepted target wins; a Seek that returned true is carried out (a target beyond the
 * end ends playback as a failed jump does). */
typedef bool SonarelSeekFn(uint32_t Ms);
typedef bool SonarelSeekableFn(void);
/* Length of the open stream in ms, estimated from its size or from the number of frames its
 * first frame gives; -1 when closed or when neither is known. Leaves the last error alone. */
typedef int32_t SonarelGetLengthFn(void);
/* Position in ms; beyond the length before the first frame has been played. */
typedef int32_t SonarelGetCurrentPosFn(void);
typedef int32_t SonarelGetBitrateFn(void);   /* bit/s */
typedef int32_t SonarelGetFrequencyFn(void); /* Hz */
typedef int32_t SonarelGetLayerFn(void);     /* 1 to 3 */
typedef int32_t SonarelGetPlayerModeFn(void);
/* Mode 2 becomes 1 and the done byte 0. */
typedef void SonarelResetPlayerModeFn(void);
/* SonarelOutputType; FileName names the WAVE file. Takes effect at the next Play. */
typedef bool SonarelSetOutputDeviceFn(int32_t DeviceType, const char* FileName);
/* A thread priority: -15 idle, -2, -1, 0 normal, 1, 2, 15 time critical. */
typedef bool SonarelSetPriorityFn(int32_t Priority);
/* Use non-zero: the synthesis scale is Factor (else 32768). Takes effect at the next Play. */
typedef bool SonarelUseScaleFactorFn(int32_t Use, float Factor);
/* Returns the last error code and resets it to 0. */
typedef int32_t SonarelLastErrorFn(void);

#ifndef SONAREL_NO_PROTOTYPES
#if defined(__GNUC__)
#define SONAREL_API __attribute__((visibility("default")))
#else
#define SONAREL_API
#endif
SONAREL_API SonarelInitFn init;
SONAREL_API SonarelDeinitFn deinit;
SONAREL_API SonarelOpenFn Open;
SONAREL_API SonarelCloseFn Close;
SONAREL_API SonarelPlayFn Play;
SONAREL_API SonarelPauseFn Pause;
SONAREL_API SonarelRestartFn Restart;
SONAREL_API SonarelStopFn Stop;
SONAREL_API SonarelSeekFn Seek;
SONAREL_API SonarelSeekableFn Seekable;
SONAREL_API SonarelGetLengthFn GetLength;
SONAREL_API SonarelGetCurrentPosFn GetCurrentPos;
SONAREL_API SonarelGetBitrateFn GetBitrate;
SONAREL_API SonarelGetFrequencyFn GetFrequency;
SONAREL_API SonarelGetLayerFn GetLayer;
SONAREL_API SonarelGetPlayerModeFn GetPlayerMode;
SONAREL_API SonarelResetPlayerModeFn ResetPlayerMode;
SONAREL_API SonarelSetOutputDeviceFn SetOutputDevice;
SONAREL_API SonarelSetPriorityFn SetPriority;
SONAREL_API SonarelUseScaleFactorFn UseScaleFactor;
SONAREL_API SonarelLastErrorFn LastError;
#endif

#ifdef __cplusplus
}
#endif

#endif /* SONAREL_H */
