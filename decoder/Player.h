// The one player object of the library: the requests that the exports leave for the playback
// thread (TPlayerRequests) and the stream and playback settings (TPlayerObject). The exports
// and the thread share it so:
// - the requests, the mode, the current frame, the priority and the published header values
//   are atomics, which either side writes while the other runs; a paused thread sleeps until a
//   request wakes it;
// - the output settings, which a stream callback may change on the playback thread, are kept
//   under a lock, and Play takes a copy of them;
// - the stream, the header and the range are the thread's from Play until it has ended: the
//   exports that change them (Open, Close, Play, Restart) wait for it first and are refused
//   inside a stream callback.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "decoder/Sonarel.h"

namespace sonarel {

class Crc16;
class FrameReader;
class Header;

enum PlayerMode : int32_t {
    ModeClosed = SONAREL_MODE_CLOSED,
    ModeStopped = SONAREL_MODE_STOPPED,    // opened or stopped
    ModeFinished = SONAREL_MODE_FINISHED,  // the range or the stream ended, or a jump or a read failed
    ModePlaying = SONAREL_MODE_PLAYING,
    ModePaused = SONAREL_MODE_PAUSED,
};

// Output types of SetOutputDevice.
enum OutputType : int32_t {
    OutputWaveOut = SONAREL_OUTPUT_DEVICE,
    OutputWaveOutMapper = SONAREL_OUTPUT_DEVICE_MAPPER,
    OutputWaveFile = SONAREL_OUTPUT_WAVE_FILE
};

class TPlayerRequests {
public:
    virtual ~TPlayerRequests() = default;

    std::atomic<uint8_t> stopRequest{0};
    std::atomic<uint8_t> pauseToggle{0};
    std::atomic<uint8_t> notSeekable{0};
    std::atomic<int32_t> seekTarget{0};  // stored before seekPending is raised
    std::atomic<uint8_t> seekPending{0};
    // Set by the playback thread once it has decided to end by itself; a Seek that finds it set
    // takes its request back unless the thread has taken it (see Seek and TPlayThread::MayEnd).
    std::atomic<uint8_t> ending{0};

    // A new playback starts, or a stopped or closed one is gone: no request outlives it.
    void ClearRequests()
    {
        stopRequest.store(0);
        pauseToggle.store(0);
        seekPending.store(0);
        ending.store(0);
    }

    // The requests of the exports; each wakes a paused playback thread.
    void RequestStop();
    void RequestPauseToggle();
    void RequestSeek(int32_t frame);
    // On the playback thread while paused: sleeps until a request comes that it must look at (a
    // stop, a pause toggle, or a jump on a stream that can seek).
    void WaitForRequest();

private:
    bool RequestWaiting() const;
    void Wake();

    std::mutex wakeLock_;
    std::condition_variable wake_;
};

// What SetOutputDevice and UseScaleFactor ask for; Play takes a copy when playback starts.
struct TOutputSettings {
    int32_t outputType = OutputWaveOut;
    std::string outputFileName;
    bool useScaleFactor = false;
    float scaleFactor = 32768.0f;
};

// The current frame header's values as the exports report them. The playback thread rewrites
// the header while it plays, so it publishes these after every header it reads.
struct THeaderValues {
    std::atomic<int32_t> layer{0};
    std::atomic<int32_t> bitrate{0};     // bit/s
    std::atomic<int32_t> sampleRate{0};  // Hz
    std::atomic<float> msPerFrame{0.0f};
};

class TPlayerObject : public TPlayerRequests {
public:
    TPlayerObject();
    ~TPlayerObject() override;

    // Copies the values of `header` into `shown`; called by whichever thread reads headers.
    void PublishHeader();

    std::unique_ptr<FrameReader> stream;
    std::unique_ptr<Header> header;
    Crc16* crc = nullptr;  // the header's checksum register as the first ReadNext left it
    THeaderValues shown;   // published from `header` by PublishHeader
    int32_t startFrame = 0;
    int32_t endFrame = 0;  // inclusive
    std::atomic<int32_t> currentFrame{-1};
    std::atomic<bool> priorityGiven{false};  // SetPriority was called
    std::atomic<int32_t> priority{0};        // a Windows thread priority value
    std::atomic<int32_t> mode{ModeClosed};

    // From any thread, a stream callback's too.
    void SetOutput(int32_t type, const char* fileName);
    void SetScale(bool use, float factor);
    TOutputSettings OutputSettings() const;

private:
    mutable std::mutex settingsLock_;
    TOutputSettings settings_;
};

}  // namespace sonarel
