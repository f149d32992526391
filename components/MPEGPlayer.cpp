/*
 * Player that loads a decoding library at run time, binds its exports into a table and drives
 * playback through them. BindLibrary must succeed before the other calls: each library call goes
 * through Bound, which throws while nothing is bound, and is followed by CheckError, which turns
 * the library's last error code into a TMPEGError. Playback runs on the library's own thread and
 * marks its end in the end byte, which a Qt timer polls together with the position. In stream mode
 * the library calls the owner's handlers through C-linkage adapters that map its numeric handles
 * to the owner's contexts.
 */
#include "components/MPEGPlayer.h"

// The library is reached only through dlopen: its function types, no declarations to call.
#define SONAREL_NO_PROTOTYPES
#include "decoder/Sonarel.h"

#include <QFile>
#include <QTimer>
#include <QtGlobal>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>

// The 19 exports the component binds, in the order it looks them up.
struct TSonarelExports {
    SonarelInitFn* init = nullptr;
    SonarelDeinitFn* deinit = nullptr;
    SonarelOpenFn* Open = nullptr;
    SonarelPauseFn* Pause = nullptr;
    SonarelRestartFn* Restart = nullptr;
    SonarelStopFn* Stop = nullptr;
    SonarelSetPriorityFn* SetPriority = nullptr;
    SonarelSetOutputDeviceFn* SetOutputDevice = nullptr;
    SonarelPlayFn* Play = nullptr;
    SonarelCloseFn* Close = nullptr;
    SonarelGetFrequencyFn* GetFrequency = nullptr;
    SonarelGetBitrateFn* GetBitrate = nullptr;
    SonarelGetLayerFn* GetLayer = nullptr;
    SonarelGetPlayerModeFn* GetPlayerMode = nullptr;
    SonarelGetCurrentPosFn* GetCurrentPos = nullptr;
    SonarelGetLengthFn* GetLength = nullptr;
    SonarelResetPlayerModeFn* ResetPlayerMode = nullptr;
    SonarelSeekFn* Seek = nullptr;
    SonarelLastErrorFn* LastError = nullptr;
};

namespace {

// Without PathToDLL this bare name goes to dlopen, which then searches the usual library paths.
constexpr const char* kLibraryFile = "libSonarel.so";
// Index of "Incorrect mode" in kMessages.
constexpr uint8_t kCodeMode = 2;
// Outside kMessages: reported with the internal-failure message but keeps 254 as its code.
constexpr uint8_t kCodeNoStream = 254;

// Messages of the library's error codes; code 0 is shown when the library is not bound.
constexpr std::array<const char*, 6> kMessages = {
    "MPEG library not loaded", "Internal decoder error",       "Incorrect mode",
    "Input stream error",      "Input stream is non-seekable", "Output device failure"};

TMPEGError LibraryError(int code)
{
    // Codes the table does not know are reported as internal failures, with their own value.
    const char* message = code >= 0 && code < static_cast<int>(kMessages.size()) ? kMessages[code] : kMessages[1];
    // Example: code 9 gives "Internal decoder error" with code 9; code 300 gives the same message
    // with code 255.
    return TMPEGError(message, static_cast<uint8_t>(std::clamp(code, 0, 255)));
}

// Thread priorities of TPlayPriority, in its order.
constexpr std::array<int32_t, 7> kPriorities = {-15, -2, -1, 0, 1, 2, 15};

template <typename F> bool BindExport(void* library, const char* name, F& slot)
{
    void* symbol = ::dlsym(library, name);
    // The slot is written even when the symbol is missing; the caller then discards the whole
    // table.
    slot = reinterpret_cast<F>(symbol);
    return symbol != nullptr;
}

bool BindAll(void* library, TSonarelExports& e)
{
    // Short-circuit: binding stops at the first missing export and reports failure.
    return BindExport(library, "init", e.init) && BindExport(library, "deinit", e.deinit)
        && BindExport(library, "Open", e.Open) && BindExport(library, "Pause", e.Pause)
        && BindExport(library, "Restart", e.Restart) && BindExport(library, "Stop", e.Stop)
        && BindExport(library, "SetPriority", e.SetPriority)
        && BindExport(library, "SetOutputDevice", e.SetOutputDevice) && BindExport(library, "Play", e.Play)
        && BindExport(library, "Close", e.Close) && BindExport(library, "GetFrequency", e.GetFrequency)
        && BindExport(library, "GetBitrate", e.GetBitrate) && BindExport(library, "GetLayer", e.GetLayer)
        && BindExport(library, "GetPlayerMode", e.GetPlayerMode)
        && BindExport(library, "GetCurrentPos", e.GetCurrentPos) && BindExport(library, "GetLength", e.GetLength)
        && BindExport(library, "ResetPlayerMode", e.ResetPlayerMode) && BindExport(library, "Seek", e.Seek)
        && BindExport(library, "LastError", e.LastError);
}

uint32_t Milliseconds(int value)
{
    // A negative start or end position is sent as 0.
    return static_cast<uint32_t>(std::max(value, 0));
}

}  // namespace

// The stream callbacks given to the library's Open, with the component as the user value.
// They run on the library's threads; no exception may pass back into the library.
struct TMPEGStreamAdapters {
    static void Open(void* user, uint8_t* notSeekable, uint32_t* handle) noexcept
    {
        *handle = 0;
        try {
            auto* player = static_cast<TMPEGPlayer*>(user);
            if (!player->OnOpenStream)
                return;
            bool nonseekable = false;
            void* context = nullptr;
            player->OnOpenStream(nonseekable, context);
            // A handler that gives no context refuses the stream: the library gets handle 0.
            if (context == nullptr)
                return;
            *notSeekable = nonseekable ? 1 : 0;
            *handle = player->AddHandle(context);
        } catch (...) {
            *handle = 0;
        }
    }
    static void Close(void* user, uint32_t handle) noexcept
    {
        try {
            auto* player = static_cast<TMPEGPlayer*>(user);
            // Taking the handle out of the table means a repeated Close for it finds nothing and
            // calls OnCloseStream only once.
            void* context = player->TakeHandle(handle);
            if (context != nullptr && player->OnCloseStream)
                player->OnCloseStream(context);
        } catch (...) {
        }
    }
    static void Rewind(void* user, uint32_t handle, uint8_t* ok) noexcept
    {
        *ok = 0;
        try {
            auto* player = static_cast<TMPEGPlayer*>(user);
            void* context = player->ContextOf(handle);
            bool result = false;
            if (context != nullptr && player->OnRestartStream)
                player->OnRestartStream(context, result);
            *ok = result ? 1 : 0;
        } catch (...) {
            *ok = 0;
        }
    }
    static void Read(void* user, uint32_t handle, void* buffer, int32_t count, int32_t* read, uint8_t* ok) noexcept
    {
        *read = 0;
        *ok = 0;
        try {
            auto* player = static_cast<TMPEGPlayer*>(user);
            void* context = player->ContextOf(handle);
            // An unknown handle, no handler or a negative count reports nothing read and failure.
            if (context == nullptr || !player->OnReadStream || count < 0)
                return;
            int done = 0;
            bool result = false;
            // Whatever the handler reports is clamped to the buffer: with count 4096 a reported
            // 5000 becomes 4096 and -3 becomes 0.
            player->OnReadStream(context, buffer, count, done, result);
            *read = std::clamp(done, 0, static_cast<int>(count));
            *ok = result ? 1 : 0;
        } catch (...) {
            *read = 0;
            *ok = 0;
        }
    }
    static void Seek(void* user, uint32_t handle, int32_t distance, int32_t origin, int32_t* result) noexcept
    {
        *result = -1;
        try {
            auto* player = static_cast<TMPEGPlayer*>(user);
            void* context = player->ContextOf(handle);
            // -1 is returned when there is no context or handler, or the handler leaves the
            // position unset.
            int position = -1;
            if (context != nullptr && player->OnSeekStream)
                player->OnSeekStream(context, distance, origin, position);
            *result = position;
        } catch (...) {
            *result = -1;
        }
    }
    static void Size(void* user, uint32_t handle, int32_t* size) noexcept
    {
        *size = -1;
        try {
            auto* player = static_cast<TMPEGPlayer*>(user);
            void* context = player->ContextOf(handle);
            int result = -1;
            if (context != nullptr && player->OnGetStreamSize)
                player->OnGetStreamSize(context, result);
            *size = result;
        } catch (...) {
            *size = -1;
        }
    }
};

extern "C" {
// C linkage for the function pointers given to the library; each forwards to the adapter that
// catches every exception.
static void MPEGStreamOpen(void* user, uint8_t* notSeekable, uint32_t* handle)
{
    TMPEGStreamAdapters::Open(user, notSeekable, handle);
}
static void MPEGStreamClose(void* user, uint32_t handle)
{
    TMPEGStreamAdapters::Close(user, handle);
}
static void MPEGStreamRewind(void* user, uint32_t handle, uint8_t* ok)
{
    TMPEGStreamAdapters::Rewind(user, handle, ok);
}
static void MPEGStreamRead(void* user, uint32_t handle, void* buffer, int32_t count, int32_t* read, uint8_t* ok)
{
    TMPEGStreamAdapters::Read(user, handle, buffer, count, read, ok);
}
static void MPEGStreamSeek(void* user, uint32_t handle, int32_t distance, int32_t origin, int32_t* result)
{
    TMPEGStreamAdapters::Seek(user, handle, distance, origin, result);
}
static void MPEGStreamSize(void* user, uint32_t handle, int32_t* size)
{
    TMPEGStreamAdapters::Size(user, handle, size);
}
}

TMPEGPlayer::TMPEGPlayer(QObject* owner)
    : QObject(owner)
{
}

TMPEGPlayer::~TMPEGPlayer()
{
    try {
        UnbindLibrary();
    } catch (...) {
    }
}

QString TMPEGPlayer::LibraryFileName(const QString& pathToDLL)
{
    if (pathToDLL.isEmpty())
        return QString::fromLatin1(kLibraryFile);
    // Example: "/opt/x" and "/opt/x/" both give "/opt/x/libSonarel.so".
    return pathToDLL + (pathToDLL.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
        + QString::fromLatin1(kLibraryFile);
}

TPlayPriority TMPEGPlayer::PlayerPriority() const
{
    const auto it = std::find(kPriorities.begin(), kPriorities.end(), priority_);
    // The priority is stored as the library's value; its place in kPriorities is the enum value,
    // and a value not in the table reads as Normal.
    return it == kPriorities.end() ? TPlayPriority::Normal : static_cast<TPlayPriority>(it - kPriorities.begin());
}

void TMPEGPlayer::SetPlayerPriority(TPlayPriority value)
{
    priority_ = kPriorities[static_cast<std::size_t>(value)];
    if (IsLibraryLoaded()) {
        // Applied at once while bound; otherwise it is applied when play starts.
        exports_->SetPriority(priority_);
        CheckError();
    }
}

void TMPEGPlayer::SetTimerFreq(int value)
{
    timerFreq_ = value;
    // A frequency of 0 turns the position timer off; BindLibrary gives the timer this frequency as
    // its interval.
    if (value == 0)
        UseTimer = false;
}

void TMPEGPlayer::SetStreamName(const QString& value)
{
    // A new name closes the open stream; it is opened again by the next OpenStream or PlayStream.
    if (opened_)
        CloseStream();
    streamName_ = value;
}

TOutputDevice TMPEGPlayer::OutputDevice() const
{
    return deviceCode_ != 0 ? TOutputDevice::pcmfile : TOutputDevice::wavemapper;
}

void TMPEGPlayer::SetOutputDevice(TOutputDevice value)
{
    // PCM file output needs an output file name: without OutFilename the device code falls back to
    // 0, the wave mapper.
    deviceCode_ = value == TOutputDevice::pcmfile && !OutFilename.isEmpty() ? 2 : 0;
}

const TSonarelExports& TMPEGPlayer::Bound() const
{
    // Code 0: "MPEG library not loaded".
    if (library_ == nullptr)
        throw LibraryError(0);
    return *exports_;
}

void TMPEGPlayer::CheckError()
{
    // With nothing bound the error is taken as 0; only a positive code throws.
    lastError_ = exports_ && exports_->LastError ? exports_->LastError() : 0;
    if (lastError_ > 0)
        throw LibraryError(lastError_);
}

void TMPEGPlayer::BindLibrary()
{
    // Binding twice does nothing, so a changed PathToDLL takes effect only after UnbindLibrary.
    if (library_ != nullptr)
        return;
    const QByteArray file = QFile::encodeName(LibraryFileName(PathToDLL));
    void* library = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw TMPEGError("Can't load MPEG library", 0);
    auto exports = std::make_unique<TSonarelExports>();
    // A library lacking any export is closed again and reported as not loaded.
    if (!BindAll(library, *exports)) {
        ::dlclose(library);
        throw LibraryError(0);
    }
    if (!exports->init()) {
        // init failed: its own error code is read before the library is closed.
        lastError_ = exports->LastError();
        ::dlclose(library);
        throw LibraryError(lastError_);
    }
    library_ = library;
    exports_ = std::move(exports);
    // The timer is made once and kept across unbinding and binding; only its interval is set anew.
    if (timer_ == nullptr) {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, [this] { TimerTick(); });
    }
    timer_->stop();
    // Interval 0 marks the timer as off: StartTimer then never starts it.
    timer_->setInterval(UseTimer ? timerFreq_ : 0);
    streamLength_ = 0;
}

void TMPEGPlayer::UnbindLibrary()
{
    if (library_ == nullptr)
        return;
    std::exception_ptr failure;
    // A failure closing the stream is kept so that deinit, dlclose and the state reset still run;
    // it is thrown at the end.
    if (opened_) {
        try {
            CloseStream();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // deinit closes what is still open and waits for the playback thread to end, so the
    // library's code and the end byte are no longer in use when the library goes.
    exports_->deinit();
    if (timer_ != nullptr)
        timer_->stop();
    ::dlclose(library_);
    library_ = nullptr;
    exports_.reset();
    opened_ = playing_ = paused_ = false;
    {
        std::lock_guard<std::mutex> lock(handlesLock_);
        // Contexts of streams the library no longer knows are dropped.
        handles_.clear();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TMPEGPlayer::OpenStream()
{
    const TSonarelExports& e = Bound();
    if (opened_)
        CloseStream();
    // Stays false until the library has opened the stream, so a failure below leaves the component
    // closed.
    opened_ = false;
    bool ok = false;
    if (FromStream) {
        // Stream mode: no name, and the adapters with this component as their user value.
        ok = e.Open(nullptr, 1, MPEGStreamOpen, MPEGStreamClose, MPEGStreamRewind, MPEGStreamRead, MPEGStreamSeek,
                    MPEGStreamSize, this);
    } else {
        if (streamName_.isEmpty())
            throw TMPEGError("Can't play non-specified stream", kCodeNoStream);
        // The library copies the name; it is passed whole, never cut.
        const QByteArray name = QFile::encodeName(streamName_);
        ok = e.Open(name.constData(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    // The library's own error code takes precedence; a plain false result is reported as code 1.
    CheckError();
    if (!ok)
        throw LibraryError(1);
    opened_ = true;
    // playedXTimes_ counts starts: 1 after opening, 2 after the first Play. From 2 on, PlayStream
    // restarts instead of calling Play again, for example after the stream has played to its end.
    playedXTimes_ = 1;
    // The length is read once and kept for the timer ticks.
    streamLength_ = StreamLength();
    if (AutoPlay)
        PlayStream();
}

void TMPEGPlayer::PlayStream()
{
    const TSonarelExports& e = Bound();
    // Play while paused resumes instead of starting again.
    if (paused_) {
        SetPaused(false);
        return;
    }
    if (playing_)
        return;
    if (!opened_)
        OpenStream();
    // AutoPlay inside OpenStream may already have started play.
    if (!opened_ || playing_)
        return;
    if (playedXTimes_ >= 2) {
        RestartPlay();
        return;
    }
    e.SetPriority(priority_);
    CheckError();
    const QByteArray outFile = QFile::encodeName(OutFilename);
    e.SetOutputDevice(deviceCode_, outFile.constData());
    CheckError();
    // Play gets the address of endByte_, where the library's playback thread marks the end.
    const int32_t started = e.Play(Milliseconds(StartPos), Milliseconds(EndPos), &endByte_);
    // A failed start leaves nothing playing: the error is raised, the component stays stopped.
    lastError_ = e.LastError();
    if (lastError_ > 0 || started != 0)
        throw LibraryError(lastError_ > 0 ? lastError_ : 1);
    playing_ = true;
    ++playedXTimes_;
    StartTimer();
}

void TMPEGPlayer::RestartPlay()
{
    const TSonarelExports& e = Bound();
    if (!opened_)
        throw LibraryError(kCodeMode);
    // The end byte of the last play is cleared before the restart, so the timer does not end the
    // new play at once.
    ClearEndByte();
    const bool ok = e.Restart();
    CheckError();
    if (!ok)
        throw LibraryError(1);
    playing_ = true;
    ++playedXTimes_;
    StartTimer();
}

void TMPEGPlayer::SetPaused(bool value)
{
    const TSonarelExports& e = Bound();
    // Nothing to pause once playback has stopped or reached its end: a pause request is a mode
    // error, a resume quietly clears paused_.
    if (!playing_ || EndByteSet()) {
        paused_ = false;
        if (value)
            throw LibraryError(kCodeMode);
        return;
    }
    // The library is given 0 to pause and 1 to resume.
    e.Pause(value ? 0 : 1);
    CheckError();
    paused_ = value;
}

void TMPEGPlayer::CloseStream()
{
    const TSonarelExports& e = Bound();
    // Flags are cleared before the library call, so a failing Close still leaves the component
    // closed.
    opened_ = paused_ = playing_ = false;
    playedXTimes_ = 0;
    if (timer_ != nullptr)
        timer_->stop();
    e.Close();
    CheckError();
}

int TMPEGPlayer::CurrentPosition()
{
    const int position = Bound().GetCurrentPos();
    CheckError();
    return position;
}

int TMPEGPlayer::StreamLength()
{
    const int length = Bound().GetLength();
    CheckError();
    return length;
}

void TMPEGPlayer::StartTimer()
{
    if (UseTimer && timer_ != nullptr && timer_->interval() != 0) {
        timer_->start();
        PositionTimerTick();
    }
}

void TMPEGPlayer::PositionTimerTick()
{
    if (!opened_ || !playing_) {
        if (timer_ != nullptr)
            timer_->stop();
        return;
    }
    int position = CurrentPosition();
    const int length = streamLength_;
    // A position beyond the stored length is reported as 0.
    if (position > length)
        position = 0;
    if (OnPosUpdate)
        OnPosUpdate(position, length);
    // Play has ended: the timer stops and playing_ is cleared; the end byte is cleared and
    // OnPlayEnd called only when a handler is set.
    if (EndByteSet()) {
        timer_->stop();
        playing_ = false;
        if (OnPlayEnd) {
            ClearEndByte();
            OnPlayEnd(this);
        }
    }
}

// The timer's slot: no exception may leave it. A failure stops the timer and ends the play,
// so the component never counts as playing for ever.
void TMPEGPlayer::TimerTick() noexcept
{
    try {
        PositionTimerTick();
    } catch (const std::exception& error) {
        timer_->stop();
        playing_ = false;
        qWarning("MPEG player: %s", error.what());
    } catch (...) {
        timer_->stop();
        playing_ = false;
    }
}

bool TMPEGPlayer::EndByteSet() const
{
    // Written by the library's playback thread.
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(endByte_)).load(std::memory_order_acquire) != 0;
}

void TMPEGPlayer::ClearEndByte()
{
    // Release store, paired with the acquire load in EndByteSet.
    std::atomic_ref<uint8_t>(endByte_).store(0, std::memory_order_release);
}

uint32_t TMPEGPlayer::AddHandle(void* context)
{
    // Example: with nextHandle_ at 0 after wrapping, the loop skips 0 and any handle still in the
    // table, so 1 is used if it is free.
    std::lock_guard<std::mutex> lock(handlesLock_);
    // Handles are never 0 and never reused while in the table.
    while (nextHandle_ == 0 || handles_.count(nextHandle_) != 0)
        ++nextHandle_;
    const uint32_t handle = nextHandle_++;
    handles_[handle] = context;
    return handle;
}

void* TMPEGPlayer::ContextOf(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(handlesLock_);
    const auto it = handles_.find(handle);
    // An unknown handle yields null, which the adapters turn into a failure answer.
    return it == handles_.end() ? nullptr : it->second;
}

void* TMPEGPlayer::TakeHandle(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(handlesLock_);
    const auto it = handles_.find(handle);
    if (it == handles_.end())
        return nullptr;
    void* context = it->second;
    handles_.erase(it);
    return context;
}
