/*
 * Opens the frame reader's source and serves its bytes; the source is either a file descriptor
 * read through a 64 KiB buffer of its own or the caller's stream callbacks. Bytes handed back by
 * Unread are read first, then the source, and reads stop where tags at the end begin. BytePosition
 * is sourcePosition_ less the pending bytes still unread. Each callback runs inside a
 * CallbackScope. Jumps drop pending bytes and clear the broken state, and LoadFrame turns a body
 * into big-endian words for the bit reads.
 */
#include "decoder/FrameReader.h"

#include "decoder/Header.h"
#include "decoder/LastError.h"
#include "decoder/MPEGError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace sonarel {
namespace {

constexpr size_t kFileBufferSize = 1 << 16;

[[noreturn]] void RaiseStreamError()
{
    SetLastError(ErrorStream);
    throw TMPEGError(kStreamErrorText);
}

// Held while one of the caller's callbacks runs: marks the thread (see InCallback), and gives
// the exports the callback calls a last-error code of their own.
class CallbackScope {
public:
    // The scope keeps a depth count, not a flag, so the thread stays marked until the outermost
    // scope ends even when scopes nest.
    CallbackScope() noexcept { ++tCallbackDepth; }
    ~CallbackScope() { --tCallbackDepth; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    ScopedPrivateLastError codes_;
};

}  // namespace

std::unique_ptr<FrameReader> FrameReader::OpenFile(const char* name)
{
    // The reader exists before the checks, so a throw destroys it through the unique_ptr; fd_ is
    // still -1 then and nothing is closed.
    std::unique_ptr<FrameReader> reader(new FrameReader());
    if (name == nullptr)
        RaiseStreamError();
    reader->fd_ = ::open(name, O_RDONLY | O_CLOEXEC);
    if (reader->fd_ < 0)
        RaiseStreamError();
    reader->fileBuffer_.resize(kFileBufferSize);
    return reader;
}

std::unique_ptr<FrameReader> FrameReader::OpenCallbacks(const StreamCallbacks& callbacks)
{
    std::unique_ptr<FrameReader> reader(new FrameReader());
    // These are set before any check, so a throw takes the destructor's callback branch; handle_
    // is still 0 then, so CloseProc is not called for a source that never opened.
    reader->usesCallbacks_ = true;
    reader->callbacks_ = callbacks;
    if (callbacks.open == nullptr)
        RaiseStreamError();
    uint8_t notSeekable = 0;
    uint32_t handle = 0;
    {
        CallbackScope scope;
        callbacks.open(callbacks.user, &notSeekable, &handle);
    }
    reader->notSeekable_ = notSeekable != 0;
    reader->handle_ = handle;
    // A handle of 0 from OpenProc counts as failure; the reader is then destroyed without calling
    // CloseProc.
    if (handle == 0)
        RaiseStreamError();
    return reader;
}

FrameReader::~FrameReader()
{
    if (usesCallbacks_) {
        if (handle_ != 0 && callbacks_.close != nullptr) {
            CallbackScope scope;
            callbacks_.close(callbacks_.user, handle_);
        }
    } else if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool FrameReader::ReadRaw(void* buffer, int count)
{
    // A negative count fails and a count of zero succeeds, without reading.
    if (count <= 0)
        return count == 0;
    return ReadSome(static_cast<uint8_t*>(buffer), count) == count;
}

int FrameReader::ReadSome(uint8_t* out, int count)
{
    // With an end tag known, the request is cut to the bytes before it. For example, audioEnd_
    // 10,000, position 9,998 and count 4 give 2; a position past the end gives 0.
    if (audioEnd_ >= 0)
        count = static_cast<int>(std::clamp<int64_t>(audioEnd_ - BytePosition(), 0, count));
    if (count <= 0)
        return 0;
    int got = 0;
    if (pendingPos_ < pending_.size()) {
        const size_t take = std::min(static_cast<size_t>(count), pending_.size() - pendingPos_);
        std::memcpy(out, pending_.data() + pendingPos_, take);
        pendingPos_ += take;
        got = static_cast<int>(take);
        if (pendingPos_ == pending_.size()) {
            pending_.clear();
            pendingPos_ = 0;
        }
    }
    if (got < count) {
        const int n = ReadSource(out + got, count - got);
        // Only bytes from the source are counted here; pending bytes were counted when they were
        // first read, which is why BytePosition subtracts the ones still unread.
        sourcePosition_ += n;
        got += n;
    }
    return got;
}

void FrameReader::Unread(const uint8_t* bytes, int count)
{
    if (count <= 0)
        return;
    // The consumed prefix is dropped first, then the given bytes go in front of the unread ones,
    // so bytes given back last are read first.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingPos_));
    pendingPos_ = 0;
    pending_.insert(pending_.begin(), bytes, bytes + count);
}

int FrameReader::ReadSource(uint8_t* out, int count)
{
    // A broken source gives nothing until SeekTo or Rewind clears broken_.
    if (broken_)
        return 0;
    if (usesCallbacks_) {
        if (callbacks_.read == nullptr)
            return 0;
        int32_t read = 0;
        uint8_t ok = 0;
        {
            CallbackScope scope;
            callbacks_.read(callbacks_.user, handle_, out, count, &read, &ok);
        }
        if (ok == 0) {
            broken_ = true;
            // Because the count is capped at count - 1, ReadRaw, which needs every byte, fails
            // even when ReadProc claims a full read.
            read = std::min(read, count - 1);  // a failed read is never a whole one
        }
        return std::clamp(read, 0, count);
    }
    int got = 0;
    while (got < count) {
        if (bufferPos_ == bufferEnd_) {
            // bufferStart_ advances by the previous fill, so it stays the file offset of
            // fileBuffer_[0]; pread reads at that explicit offset rather than a file position.
            bufferStart_ += static_cast<int64_t>(bufferEnd_);
            bufferPos_ = bufferEnd_ = 0;
            ssize_t n;
            do {
                n = ::pread(fd_, fileBuffer_.data(), fileBuffer_.size(), bufferStart_);
            } while (n < 0 && errno == EINTR);
            if (n < 0)
                broken_ = true;
            // End of file (0) stops with a short count and leaves the source usable; an error
            // (below 0) has already marked it broken.
            if (n <= 0)
                break;
            bufferEnd_ = static_cast<size_t>(n);
        }
        const size_t take = std::min(static_cast<size_t>(count - got), bufferEnd_ - bufferPos_);
        std::memcpy(out + got, fileBuffer_.data() + bufferPos_, take);
        bufferPos_ += take;
        got += static_cast<int>(take);
    }
    return got;
}

bool FrameReader::SeekTo(int64_t position)
{
    if (position < 0)
        return false;
    // Pending bytes belong to the old position. sourcePosition_ takes the new one even when the
    // seek below fails.
    pending_.clear();
    pendingPos_ = 0;
    sourcePosition_ = position;
    if (usesCallbacks_) {
        // SeekProc takes an int32_t offset, so a position above INT32_MAX is refused; a result of
        // -1 means the seek failed.
        if (callbacks_.seek == nullptr || position > INT32_MAX)
            return false;
        int32_t result = -1;
        {
            CallbackScope scope;
            callbacks_.seek(callbacks_.user, handle_, static_cast<int32_t>(position), 0, &result);
        }
        if (result == -1)
            return false;
        broken_ = false;  // repositioned: the source may be read again
        return true;
    }
    broken_ = false;
    // A position inside the buffered range, its end included, only moves bufferPos_. Otherwise the
    // buffer is emptied at the new start, and the next ReadSource reads from there.
    if (position >= bufferStart_ && position <= bufferStart_ + static_cast<int64_t>(bufferEnd_)) {
        bufferPos_ = static_cast<size_t>(position - bufferStart_);
    } else {
        bufferStart_ = position;
        bufferPos_ = bufferEnd_ = 0;
    }
    return true;
}

bool FrameReader::Rewind()
{
    bool ok;
    if (usesCallbacks_) {
        uint8_t done = 0;
        // A missing RewindProc leaves done at 0, so the rewind counts as failed.
        if (callbacks_.rewind != nullptr) {
            CallbackScope scope;
            callbacks_.rewind(callbacks_.user, handle_, &done);
        }
        ok = done != 0;
    } else {
        ok = SeekTo(0);
    }
    if (!ok) {
        SetLastError(ErrorStream);
        return false;
    }
    pending_.clear();
    pendingPos_ = 0;
    sourcePosition_ = 0;
    audioStart_ = headerPosition_ = 0;  // the tags at the end stay known
    mpeg25_ = false;
    broken_ = false;
    word_ = 0;
    bitIndex_ = 0;
    frameIndex_ = -1;
    highestFrameIndex_ = -1;
    return true;
}

void FrameReader::LockHeaderPattern(uint32_t word)
{
    // The two channel-mode bits are kept apart; both set (mode 3) is a single channel in the MPEG
    // header.
    headerPattern_ = word & ~0xC0u;
    singleChannel_ = (word & 0xC0u) == 0xC0u;
}

bool FrameReader::LoadFrame(int n)
{
    word_ = 0;
    bitIndex_ = 0;
    auto* bytes = reinterpret_cast<uint8_t*>(frame_);
    // On failure the whole buffer and the count are zeroed, so bit reads give zeros and BitsLeft
    // is never positive.
    if (n < 0 || n > kFrameBytes || !ReadRaw(bytes, n)) {
        frameByteCount_ = 0;
        std::memset(frame_, 0, sizeof frame_);
        SetLastError(ErrorStream);
        return false;
    }
    frameByteCount_ = n;
    std::memset(bytes + n, 0, sizeof frame_ - static_cast<size_t>(n));
    // The word count rounds up: n = 5 gives 2 words, the second holding byte 4 and three zero
    // bytes.
    const int words = (n + 3) / 4;
    for (int i = 0; i < words; ++i) {
        uint32_t w;
        std::memcpy(&w, bytes + 4 * i, 4);
        // Each word is big-endian, so bit 31 of frame_[0] is the body's first bit; on a big-endian
        // host the memcpy already gives that order.
        if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
            w = __builtin_bswap32(w);
        frame_[i] = w;
    }
    return true;
}

int64_t FrameReader::AudioBytes()
{
    const int32_t size = StreamSize();
    if (size < 0)
        return -1;
    // For example, size 1,000,000 with an ID3v1 tag (audioEnd_ 999,872) and audioStart_ 2,048
    // gives 997,824.
    const int64_t end = audioEnd_ >= 0 ? audioEnd_ : size;
    return std::max<int64_t>(0, end - audioStart_);
}

int32_t FrameReader::StreamSize()
{
    int64_t size = -1;
    if (usesCallbacks_) {
        int32_t s = -1;
        if (callbacks_.size != nullptr) {
            CallbackScope scope;
            callbacks_.size(callbacks_.user, handle_, &s);
        }
        size = s;
    } else {
        struct stat st;
        if (::fstat(fd_, &st) == 0)
            size = st.st_size;
    }
    // Sizes above INT32_MAX are reported as INT32_MAX.
    return size < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
}

bool FrameReader::SeekFrame(int32_t n, int32_t frameSize)
{
    // Set before the checks, so the next header FoundHeader counts becomes frame n.
    frameIndex_ = n - 1;
    if (notSeekable_) {
        SetLastError(ErrorNotSeekable);
        return false;
    }
    // The frame size excludes the 4-byte header, so frameSize 413 and n = 10 give audioStart_ +
    // 4,170.
    if (n < 0 || frameSize < 0 || !SeekTo(audioStart_ + static_cast<int64_t>(n) * (frameSize + 4))) {
        SetLastError(ErrorStream);
        return false;
    }
    return true;
}

bool FrameReader::SeekPaddedFrame(int32_t n, int32_t unpaddedSize, Header& header, const std::vector<int32_t>& table)
{
    if (notSeekable_) {
        SetLastError(ErrorNotSeekable);
        return false;
    }
    const int64_t length = static_cast<int64_t>(unpaddedSize) + 4;
    // Padding bytes before frame i + 1 (table[i]); the table grows with every new frame read.
    auto padBefore = [&](int32_t next, int64_t& out) {
        if (next <= 0) {
            out = 0;
            return true;
        }
        if (static_cast<size_t>(next - 1) >= table.size())
            return false;
        out = table[static_cast<size_t>(next - 1)];
        return true;
    };
    if (n < 0 || unpaddedSize < 0) {
        SetLastError(ErrorStream);
        return false;
    }
    Crc16* crc = nullptr;
    const int32_t highest = highestFrameIndex_;
    int64_t pad = 0;
    // Frames past the highest one read have no table entry yet, so the reader seeks to the first
    // unread frame and reads forward until highestFrameIndex_ reaches n. For example, highest 4
    // and n 7 seek to audioStart_ + table[4] + 5 × length.
    if (n > highest) {
        // Read forward from the first frame not read yet.
        if (!padBefore(highest + 1, pad) || !SeekTo(audioStart_ + pad + (static_cast<int64_t>(highest) + 1) * length)) {
            SetLastError(ErrorStream);
            return false;
        }
        frameIndex_ = highest;
        while (highestFrameIndex_ < n) {
            if (StopRaised() || !header.ReadNext(*this, crc)) {
                SetLastError(ErrorStream);
                return false;
            }
        }
        return true;
    }
    // For a frame already seen, table[n - 1] gives the padding before it; with frameIndex_ at n -
    // 1, ReadNext reads it as frame n.
    if (!padBefore(n, pad) || !SeekTo(audioStart_ + pad + static_cast<int64_t>(n) * length)) {
        SetLastError(ErrorStream);
        return false;
    }
    frameIndex_ = n - 1;
    return header.ReadNext(*this, crc);
}

}  // namespace sonarel
