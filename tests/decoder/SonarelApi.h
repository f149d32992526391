// The decoder library as the program uses it: loaded with dlopen, its 21 exports bound by name.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "decoder/Sonarel.h"

// Bound through the public header's function types, as another program would.
struct SonarelApi {
    // Load fills each pointer from the export whose symbol name matches the member name exactly,
    // case included, so init and deinit are lower case while the other 19 are capitalized.
    SonarelInitFn* init;
    SonarelDeinitFn* deinit;
    SonarelOpenFn* Open;
    SonarelCloseFn* Close;
    SonarelPlayFn* Play;
    SonarelPauseFn* Pause;
    SonarelRestartFn* Restart;
    SonarelStopFn* Stop;
    SonarelSeekFn* Seek;
    SonarelSeekableFn* Seekable;
    SonarelGetLengthFn* GetLength;
    SonarelGetCurrentPosFn* GetCurrentPos;
    SonarelGetBitrateFn* GetBitrate;
    SonarelGetFrequencyFn* GetFrequency;
    SonarelGetLayerFn* GetLayer;
    SonarelGetPlayerModeFn* GetPlayerMode;
    SonarelResetPlayerModeFn* ResetPlayerMode;
    SonarelSetOutputDeviceFn* SetOutputDevice;
    SonarelSetPriorityFn* SetPriority;
    SonarelUseScaleFactorFn* UseScaleFactor;
    SonarelLastErrorFn* LastError;

    // Loads the library once per process; every export must be found.
    static const SonarelApi& Get()
    {
        // Load runs only on the first call, and concurrent first calls wait for it. If Load
        // throws, nothing is stored and the next call tries again.
        static SonarelApi api = Load();
        return api;
    }

private:
    // F is deduced from the member, so each symbol is cast to the function type the public header
    // gives it. A symbol that is not found throws and ends the whole load.
    template <typename F> static void Bind(void* lib, F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(lib, name));
        if (f == nullptr)
            throw std::runtime_error(std::string("missing export ") + name);
    }
    static SonarelApi Load()
    {
        // RTLD_NOW resolves the library's own undefined symbols here, so a missing dependency
        // fails at load rather than on a first call. RTLD_LOCAL keeps the library's symbols out of
        // the global namespace.
        void* lib = dlopen(SONAREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr)
            throw std::runtime_error(dlerror());
        SonarelApi a{};
        Bind(lib, a.init, "init");
        Bind(lib, a.deinit, "deinit");
        Bind(lib, a.Open, "Open");
        Bind(lib, a.Close, "Close");
        Bind(lib, a.Play, "Play");
        Bind(lib, a.Pause, "Pause");
        Bind(lib, a.Restart, "Restart");
        Bind(lib, a.Stop, "Stop");
        Bind(lib, a.Seek, "Seek");
        Bind(lib, a.Seekable, "Seekable");
        Bind(lib, a.GetLength, "GetLength");
        Bind(lib, a.GetCurrentPos, "GetCurrentPos");
        Bind(lib, a.GetBitrate, "GetBitrate");
        Bind(lib, a.GetFrequency, "GetFrequency");
        Bind(lib, a.GetLayer, "GetLayer");
        Bind(lib, a.GetPlayerMode, "GetPlayerMode");
        Bind(lib, a.ResetPlayerMode, "ResetPlayerMode");
        Bind(lib, a.SetOutputDevice, "SetOutputDevice");
        Bind(lib, a.SetPriority, "SetPriority");
        Bind(lib, a.UseScaleFactor, "UseScaleFactor");
        Bind(lib, a.LastError, "LastError");
        // The handle from dlopen is kept for the rest of the process, so every pointer returned by
        // Get stays valid.
        return a;
    }
};
