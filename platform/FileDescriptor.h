// An owned POSIX file descriptor: closed when its holder goes, handed on by moving.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace Platform {

class TFileDescriptor {
public:
    TFileDescriptor() = default;
    explicit TFileDescriptor(int fd) noexcept
        : fd_(fd)
    {
    }
    ~TFileDescriptor() { Reset(); }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    TFileDescriptor(TFileDescriptor&& other) noexcept
        : fd_(other.Release())
    {
    }
    TFileDescriptor& operator=(TFileDescriptor&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }

    // Closes the descriptor held (its close error is lost) and takes Fd.
    void Reset(int fd = -1) noexcept
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Gives the descriptor up without closing it.
    int Release() noexcept { return std::exchange(fd_, -1); }
    // Closes the descriptor: 0, or the errno of a failed close (a write error the file system
    // reports only then).
    int Close() noexcept
    {
        if (fd_ < 0)
            return 0;
        return ::close(Release()) == 0 ? 0 : errno;
    }

private:
    int fd_ = -1;
};

}  // namespace Platform
