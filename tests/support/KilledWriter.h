// A writer in a child process that stops in the middle of its writes and waits there until it
// is killed (SIGKILL), as a crash would leave it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestFiles {

class TKilledWriter {
public:
    // Writes(stop) runs in the child; it calls stop() once its writes are under way.
    template <typename F> explicit TKilledWriter(F&& writes)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            try {
                writes([&] {
                    if (::write(fds[1], "r", 1) != 1)
                        ::_exit(1);
                    for (;;)
                        ::pause();
                });
            } catch (...) {
            }
            ::_exit(1);
        }
        ::close(fds[1]);
        ready_ = fds[0];
    }
    ~TKilledWriter()
    {
        Kill();
        if (ready_ >= 0)
            ::close(ready_);
    }
    TKilledWriter(const TKilledWriter&) = delete;
    TKilledWriter& operator=(const TKilledWriter&) = delete;

    // Whether the child reached the middle of its writes (at most 30 s).
    bool WaitUntilWriting()
    {
        pollfd p{ready_, POLLIN, 0};
        char c = 0;
        return pid_ > 0 && ::poll(&p, 1, 30000) == 1 && ::read(ready_, &c, 1) == 1;
    }
    void Kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int ready_ = -1;
};

}  // namespace TestFiles
