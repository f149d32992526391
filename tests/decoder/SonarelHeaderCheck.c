/* The library's public header as a C program sees it: it compiles as strict C99, and each
 * export's declaration and function type agree. */
#include "decoder/Sonarel.h"

/* One member for each of the 21 exports, each typed through the header's Fn typedef; the check
   lies in the initializer below, not in any use of the fields. */
struct SonarelExportTable {
    SonarelInitFn* init;
    SonarelDeinitFn* deinit;
    SonarelOpenFn* open;
    SonarelCloseFn* close;
    SonarelPlayFn* play;
    SonarelPauseFn* pause;
    SonarelRestartFn* restart;
    SonarelStopFn* stop;
    SonarelSeekFn* seek;
    SonarelSeekableFn* seekable;
    SonarelGetLengthFn* getLength;
    SonarelGetCurrentPosFn* getCurrentPos;
    SonarelGetBitrateFn* getBitrate;
    SonarelGetFrequencyFn* getFrequency;
    SonarelGetLayerFn* getLayer;
    SonarelGetPlayerModeFn* getPlayerMode;
    SonarelResetPlayerModeFn* resetPlayerMode;
    SonarelSetOutputDeviceFn* setOutputDevice;
    SonarelSetPriorityFn* setPriority;
    SonarelUseScaleFactorFn* useScaleFactor;
    SonarelLastErrorFn* lastError;
};

/* Positional initializers must follow the member order above. Each function name converts to its
   member's pointer type only if the function's declaration matches its Fn typedef; a mismatch
   violates a constraint, which a strict C99 compiler must report. The table is const at file scope
   with external linkage, so it compiles without any caller. */
const struct SonarelExportTable sonarelExportTable = {init,
                                                      deinit,
                                                      Open,
                                                      Close,
                                                      Play,
                                                      Pause,
                                                      Restart,
                                                      Stop,
                                                      Seek,
                                                      Seekable,
                                                      GetLength,
                                                      GetCurrentPos,
                                                      GetBitrate,
                                                      GetFrequency,
                                                      GetLayer,
                                                      GetPlayerMode,
                                                      ResetPlayerMode,
                                                      SetOutputDevice,
                                                      SetPriority,
                                                      UseScaleFactor,
                                                      LastError};
