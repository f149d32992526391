// The six stream callbacks through which the caller of Open serves the input (their types are
// in the public header), and the mark the library sets while it runs one of them.
#pragma once

#include "decoder/Sonarel.h"

namespace sonarel {

struct StreamCallbacks {
    SonarelOpenProc open = nullptr;
    SonarelCloseProc close = nullptr;
    SonarelRewindProc rewind = nullptr;
    SonarelReadProc read = nullptr;
    SonarelSeekProc seek = nullptr;
    SonarelSizeProc size = nullptr;
    void* user = nullptr;
};

// Set on a thread while it runs one of the caller's callbacks: the exports that would wait for
// or release the stream being read refuse to run inside one.
inline thread_local int tCallbackDepth = 0;

inline bool InCallback() noexcept
{
    return tCallbackDepth > 0;
}

}  // namespace sonarel
