#include "decoder/PlayThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "decoder/FrameReader.h"
#include "decoder/Header.h"
#include "decoder/LastError.h"
#include "decoder/Layer3Decoder.h"
#include "decoder/MPEGError.h"
#include "decoder/Player.h"
#include "decoder/SubbandFrameDecoder.h"
#include "decoder/SynthesisFilter.h"
#include "decoder/WaveFileOutput.h"
#include "decoder/WaveOutOutput.h"

namespace sonarel {

namespace {

void WriteDone(uint8_t* done, uint8_t value)
{
    if (done != nullptr)
        std::atomic_ref<uint8_t>(*done).store(value, std::memory_order_release);
}

}  // namespace

int NiceForPriority(int32_t windowsPriority)
{
    if (windowsPriority <= -15)
        return 19;
    if (windowsPriority >= 15)
        return -20;
    switch (windowsPriority) {
    case -2:
        return 10;
    case -1:
        return 5;
    case 1:
        return -5;
    case 2:
        return -10;
    default:
        return 0;
    }
}

void ApplyThreadPriority(pid_t tid, int32_t windowsPriority)
{
    if (tid == 0)
        return;
    // On Linux the nice value is per thread. Without the privilege to raise it the call fails
    // with EPERM or EACCES and the thread keeps its priority.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceForPriority(windowsPriority));
}

TPlayThread::TPlayThread(TPlayerObject& player, uint8_t* done)
    : player_(player),
      done_(done)
{
    Header& header = *player_.header;
    layer_ = header.Layer();
    const bool singleChannel = header.Mode() == Header::SingleChannel;
    channels_ = singleChannel ? kFirstChannel : kBothChannels;
    accumulator_ = player_.crc;
    const TOutputSettings settings = player_.OutputSettings();
    const float scale = settings.useScaleFactor ? settings.scaleFactor : 32768.0f;
    filter1_ = std::make_unique<SynthesisFilter>(0, scale);
    if (channels_ == kBothChannels)
        filter2_ = std::make_unique<SynthesisFilter>(1, scale);
    subbands_ = std::make_unique<SubbandFrameDecoder>();

    const uint32_t outChannels = singleChannel ? 1 : 2;
    const auto rate = static_cast<uint32_t>(header.SampleRate());
    switch (settings.outputType) {
    case OutputWaveOut:
    case OutputWaveOutMapper:
        output_ = std::make_unique<WaveOutOutput>(outChannels, rate,
                                                  AudioOutput::SamplesPerFrame(header.Layer(), header.Version()));
        break;
    case OutputWaveFile:
        output_ = std::make_unique<WaveFileOutput>(settings.outputFileName, outChannels, rate);
        break;
    default:
        throw TMPEGError(kOutputDeviceFailureText);
    }
}

TPlayThread::~TPlayThread()
{
    Wait();
}

void TPlayThread::Start()
{
    thread_ = std::thread([this] { Run(); });
}

void TPlayThread::Wait()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void TPlayThread::ApplyPriority(int32_t windowsPriority)
{
    ApplyThreadPriority(tid_.load(), windowsPriority);
}

void TPlayThread::CleanUp(bool stopped)
{
    try {
        if (output_) {
            if (stopped)
                output_->MarkStopped();
            output_->Finish();  // plays out (or discards) and waits for the device
        }
    } catch (const TMPEGError&) {
        PublishLastError(ErrorOutput);
    } catch (...) {
        PublishLastError(ErrorInternal);
    }
    output_.reset();
    layer3_.reset();
    filter1_.reset();
    filter2_.reset();
}

// The mode is set only after the clean-up, so that an export acting on modes 1 and 2 never
// meets a thread that is still finishing its output; the done byte follows the mode.
void TPlayThread::Finish(int32_t mode, bool writeDone)
{
    player_.mode.store(mode);
    if (writeDone)
        WriteDone(done_, 1);
}

// Playback ran to its end (of the range or the stream), a jump failed or the output failed.
void TPlayThread::FinishPlayback()
{
    player_.ending.store(1);
    CleanUp(false);
    Finish(ModeFinished, true);
}

bool TPlayThread::StopRequested() const
{
    return player_.stopRequest.load(std::memory_order_acquire) != 0;
}

// Playback is about to end by itself. A jump that Seek accepted until now is carried out
// instead: the thread announces the end first and then takes any request still pending, and
// Seek, once it sees the announcement, takes its request back unless the thread has it. So a
// Seek that returned true is never lost, also in the last moments of a playback.
bool TPlayThread::MayEnd()
{
    player_.ending.store(1);
    if (!player_.notSeekable.load() && player_.seekPending.exchange(0) != 0) {
        player_.ending.store(0);
        seekTaken_ = true;
        return false;
    }
    return true;
}

// Takes the pending jump request, if any. Taking clears the flag first, so a newer request
// that comes while this one is carried out stays pending for the next pass.
bool TPlayThread::TakeSeek()
{
    if (seekTaken_) {
        seekTaken_ = false;
        return true;
    }
    return !player_.notSeekable.load() && player_.seekPending.exchange(0) != 0;
}

// The stream or the range ended, or a jump failed. A source that failed (a read error, or
// bytes without a frame) is reported as a stream error; a stream that simply ends is not.
void TPlayThread::EndByItself()
{
    if (player_.stream->Broken())
        PublishLastError(ErrorStream);
    FinishPlayback();
}

void TPlayThread::Run()
{
    tid_.store(static_cast<pid_t>(syscall(SYS_gettid)));
    if (player_.priorityGiven)
        ApplyThreadPriority(tid_.load(), player_.priority.load());
    ScopedPrivateLastError streamErrors;  // end of stream and failed jumps end playback quietly
    try {
        Loop();
    } catch (const TMPEGError&) {
        // The output failed to take a frame: playback ends with error 5 and the done byte.
        PublishLastError(ErrorOutput);
        FinishPlayback();
    } catch (...) {
        PublishLastError(ErrorInternal);
        FinishPlayback();
    }
}

// Unsigned: an index of -1 counts as past the end; the end frame itself is still played.
bool TPlayThread::PastEnd() const
{
    return static_cast<uint32_t>(player_.stream->FrameIndex()) > static_cast<uint32_t>(player_.endFrame);
}

void TPlayThread::MakeLayer3Decoder()
{
    layer3_ = std::make_unique<Layer3Decoder>(*player_.stream, *player_.header, filter1_.get(), filter2_.get(),
                                              *output_, channels_);
}

// ReadNext starts the checksum register of every protected frame at 0xFFFF and hands it out.
bool TPlayThread::ReadNextHeader()
{
    const bool ok = player_.header->ReadNext(*player_.stream, crc_);
    player_.PublishHeader();
    if (crc_ != nullptr)
        accumulator_ = crc_;
    return ok;
}

// Positions on the target frame and loads it, so that the pass goes on to decode the target
// itself. Streams positioned through the padding table read the frame while jumping; the
// others are only positioned before it, and the frame still held is an earlier one.
bool TPlayThread::SeekToTarget()
{
    const int32_t target = player_.seekTarget.load();
    const bool positioned = player_.header->SeekToFrame(*player_.stream, target);
    player_.PublishHeader();
    if (!positioned)
        return false;
    if (player_.stream->FrameIndex() == target - 1)
        return ReadNextHeader();
    crc_ = player_.header->ProtectionBit() == 0 ? accumulator_ : nullptr;
    return true;
}

void TPlayThread::Loop()
{
    FrameReader& stream = *player_.stream;
    Header& header = *player_.header;
    if (layer_ == 3) {
        try {
            MakeLayer3Decoder();
        } catch (...) {
            PublishLastError(ErrorInternal);
            CleanUp(true);
            Finish(ModeStopped, false);
            return;
        }
    }
    // Play asked for the jump to the start frame before it started the thread; a Seek made since
    // has replaced it.
    for (;;) {
        if (StopRequested()) {
            CleanUp(true);
            player_.stopRequest.store(0);
            Finish(ModeStopped, false);
            return;
        }
        // While the jump to the start frame is pending the index is still that of an earlier
        // playback, so the test waits for the jump.
        const bool jumpPending = seekTaken_ || (!player_.notSeekable.load() && player_.seekPending.load());
        if (!jumpPending && PastEnd()) {
            if (!MayEnd())
                continue;
            EndByItself();
            return;
        }
        if (player_.pauseToggle.load(std::memory_order_acquire)) {
            const int32_t mode = player_.mode.load();
            if (mode == ModePlaying) {
                player_.pauseToggle.store(0);
                player_.mode.store(ModePaused);
            } else if (mode == ModePaused) {
                player_.pauseToggle.store(0);
                player_.mode.store(ModePlaying);
            }
        }
        // On a stream that cannot seek a pending jump stays pending and is ignored.
        if (TakeSeek()) {
            output_->DropQueued();
            if (!SeekToTarget()) {
                if (StopRequested() || !MayEnd())
                    continue;
                EndByItself();
                return;
            }
            filter1_->Reset();
            if (filter2_)
                filter2_->Reset();
            if (layer3_)
                layer3_->SeekNotify();
            player_.currentFrame.store(stream.FrameIndex());
            continue;  // the next pass sees a stop, the end or a newer jump first
        }
        if (header.Layer() != layer_) {
            if (header.Layer() == 3)
                MakeLayer3Decoder();
            else
                layer3_.reset();
            layer_ = header.Layer();
        }
        if (player_.mode.load() == ModePaused) {
            player_.WaitForRequest();
            continue;
        }
        if (layer_ == 3) {
            layer3_->DecodeFrame();
        } else {
            // A frame whose checksum differs, or that holds values beyond the tables, is skipped.
            subbands_->DecodeFrame(stream, header, crc_, channels_, *filter1_, filter2_.get(), *output_);
        }
        const bool more = ReadNextHeader();
        player_.currentFrame.store(stream.FrameIndex());
        // End of the stream, a read error, or a search cut short by a stop request.
        if (!more && !StopRequested() && MayEnd()) {
            EndByItself();
            return;
        }
    }
}

}  // namespace sonarel
