// A file that this account cannot read, as another account's file of mode 0600 is: its mode
// becomes 000 and, for root, this thread gives up the capabilities that read past file modes
// (capabilities belong to the thread on Linux, so the test's other threads keep them). Both
// come back when it goes. Where neither makes the file unreadable, Active() is false and the
// test skips.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace TestFiles {

class TUnreadableFile {
public:
    explicit TUnreadableFile(std::string path)
        : path_(std::move(path))
    {
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0)
            return;
        mode_ = st.st_mode & 07777;
        ::chmod(path_.c_str(), 0);
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) == 0) {
            __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
            reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
        }
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        active_ = fd < 0;
    }
    ~TUnreadableFile() { Restore(); }
    TUnreadableFile(const TUnreadableFile&) = delete;
    TUnreadableFile& operator=(const TUnreadableFile&) = delete;

    bool Active() const { return active_; }

    // The file readable again, as before.
    void Restore()
    {
        if (dropped_)
            ::syscall(SYS_capset, &header_, saved_);
        dropped_ = false;
        if (mode_ != kNoMode)
            ::chmod(path_.c_str(), mode_);
        mode_ = kNoMode;
        active_ = false;
    }

private:
    static constexpr mode_t kNoMode = static_cast<mode_t>(-1);
    std::string path_;
    mode_t mode_ = kNoMode;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
    bool active_ = false;
};

}  // namespace TestFiles
