// The one file lock: a bounded wait with a clear result, an observer that sees the wait and may
// end it, a lock that goes with a killed holder, and rewrite locks that a thread shares with
// itself but not with another thread.
#include "platform/FileLock.h"
#include "tests/support/FolderLockHolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Platform::TFileLock;
using Platform::TLockStatus;

namespace {

struct TScratchFolder {
    TScratchFolder()
    {
        char pattern[] = "/tmp/lexora-lock-XXXXXX";
        Path = ::mkdtemp(pattern);
    }
    ~TScratchFolder() { fs::remove_all(Path); }
    fs::path Path;
};

// Counts what it is told; gives up at call GiveUpAt (never when negative).
struct TCountingObserver : TestFiles::TLockWaitSpy {
    explicit TCountingObserver(int giveUpAt = -1)
        : TLockWaitSpy([this, giveUpAt](std::chrono::milliseconds) { return Calls != giveUpAt; })
    {
    }
};

TEST(FileLock, AnotherProgramsLockIsWaitedForWithinBoundsAndGoesWithItsProcess)
{
    TScratchFolder scratch;
    TestFiles::TFolderLockHolder other(scratch.Path);
    ASSERT_TRUE(other.Holding());

    const TFileLock once(scratch.Path, TFileLock::TTarget::Folder, 0ms);
    EXPECT_FALSE(once.Held());
    EXPECT_EQ(once.Result().Status, TLockStatus::Busy);
    EXPECT_EQ(once.Result().Error, EWOULDBLOCK);
    {
        TCountingObserver observer;
        const TFileLock waited(scratch.Path, TFileLock::TTarget::Folder, 100ms);
        EXPECT_EQ(waited.Result().Status, TLockStatus::Busy);
        EXPECT_GT(observer.Calls, 0);
        EXPECT_EQ(observer.Ended, 1);
    }
    {
        // The interface thread gives up long before the patience runs out.
        TCountingObserver observer(3);
        EXPECT_THROW(TFileLock::ForRewrite(scratch.Path / "DICTIONARYS.DNT"), Platform::EFileBusy);
        EXPECT_EQ(observer.Calls, 3);
        EXPECT_EQ(observer.Ended, 1);
    }

    other.Kill();
    TCountingObserver observer;
    const TFileLock after(scratch.Path, TFileLock::TTarget::Folder, 0ms);
    EXPECT_TRUE(after.Held());
    EXPECT_EQ(observer.Calls, 0);  // no wait, nothing to tell
    EXPECT_EQ(observer.Ended, 0);
}

TEST(FileLock, ARewriteLockIsSharedWithinItsThreadAndKeepsOtherThreadsOut)
{
    TScratchFolder scratch;
    TFileLock outer = TFileLock::ForRewrite(scratch.Path / "a.UDD");
    ASSERT_TRUE(outer.Held());
    {
        // A writer that the first one calls takes the same folder's lock at once.
        const TFileLock inner = TFileLock::ForRewrite(scratch.Path / "DICTIONARYS.DNT");
        EXPECT_TRUE(inner.Held());
    }
    bool busy = false;
    std::thread([&] {
        TCountingObserver observer(2);
        try {
            TFileLock::ForRewrite(scratch.Path / "b.UDD");
        } catch (const Platform::EFileBusy& e) {
            busy = e.File() == scratch.Path / "b.UDD";
        }
    }).join();
    EXPECT_TRUE(busy);

    // The outer lock still holds after the inner one went, and the folder is free once it goes.
    EXPECT_FALSE(TFileLock(scratch.Path, TFileLock::TTarget::Folder, 0ms).Held());
    outer.Release();
    EXPECT_TRUE(TFileLock(scratch.Path, TFileLock::TTarget::Folder, 0ms).Held());
}

TEST(FileLock, APrivateLockFileIsTheUsersOwnAndNoLink)
{
    TScratchFolder scratch;
    const mode_t old = ::umask(0);
    const TFileLock lock(scratch.Path / "one.lock", TFileLock::TTarget::PrivateFile, 0ms);
    ::umask(old);
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(fs::status(scratch.Path / "one.lock").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    fs::create_symlink(scratch.Path / "elsewhere", scratch.Path / "link.lock");
    const TFileLock linked(scratch.Path / "link.lock", TFileLock::TTarget::PrivateFile, 0ms);
    EXPECT_EQ(linked.Result().Status, TLockStatus::Failed);
    EXPECT_EQ(linked.Result().Error, ELOOP);
    EXPECT_FALSE(fs::exists(scratch.Path / "elsewhere"));
}

}  // namespace
