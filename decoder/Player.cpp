#include "decoder/Player.h"

#include "decoder/FrameReader.h"
#include "decoder/Header.h"

namespace sonarel {

void TPlayerRequests::Wake()
{
    // The request was stored before the lock is taken, and the thread tests for requests under
    // the lock: no request falls between its test and its sleep.
    std::unique_lock lock(wakeLock_);
    lock.unlock();
    wake_.notify_all();
}

bool TPlayerRequests::RequestWaiting() const
{
    return stopRequest.load() != 0 || pauseToggle.load() != 0 || (seekPending.load() != 0 && notSeekable.load() == 0);
}

void TPlayerRequests::RequestStop()
{
    stopRequest.store(1);
    Wake();
}

void TPlayerRequests::RequestPauseToggle()
{
    pauseToggle.store(1);
    Wake();
}

void TPlayerRequests::RequestSeek(int32_t frame)
{
    seekTarget.store(frame);
    seekPending.store(1);
    Wake();
}

void TPlayerRequests::WaitForRequest()
{
    std::unique_lock lock(wakeLock_);
    wake_.wait(lock, [this] { return RequestWaiting(); });
}

TPlayerObject::TPlayerObject() = default;
// The header goes before the stream it was read from.
TPlayerObject::~TPlayerObject()
{
    header.reset();
    stream.reset();
}

void TPlayerObject::PublishHeader()
{
    shown.layer.store(header->Layer());
    shown.bitrate.store(header->Bitrate());
    shown.sampleRate.store(header->SampleRate());
    shown.msPerFrame.store(header->FrameDuration());
}

void TPlayerObject::SetOutput(int32_t type, const char* fileName)
{
    std::lock_guard lock(settingsLock_);
    settings_.outputType = type;
    if (type == OutputWaveFile)
        settings_.outputFileName = fileName != nullptr ? fileName : "";
}

void TPlayerObject::SetScale(bool use, float factor)
{
    std::lock_guard lock(settingsLock_);
    settings_.useScaleFactor = use;
    if (use)
        settings_.scaleFactor = factor;
}

TOutputSettings TPlayerObject::OutputSettings() const
{
    std::lock_guard lock(settingsLock_);
    return settings_;
}

}  // namespace sonarel
