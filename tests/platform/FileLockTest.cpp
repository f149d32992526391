// The one file lock: a bounded wait with a clear result, an observer that sees the wait and may
// end it, rewrite locks that a thread shares with itself but not with another thread, and a
// private lock file that is the user's own. (The app tests show a killed holder's lock going.)
#include "platform/FileLock.h"
#include "tests/platform/CabinetTestSupport.h"
#include "tests/support/FolderLockHolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Platform::TFileLock;
using Platform::TLockStatus;

TEST(FileLock, AnotherProgramsLockIsWaitedForWithinBounds)
{
    CabinetTest::TScratch scratch;
    const fs::path dir = scratch.Path();
    TestFiles::TKilledWriter other = TestFiles::RewriteUnderWay(dir);
    ASSERT_TRUE(other.WaitUntilWriting());

    const TFileLock once(dir, TFileLock::TTarget::Folder, 0ms);
    EXPECT_EQ(once.Result().Status, TLockStatus::Busy);
    EXPECT_EQ(once.Result().Error, EWOULDBLOCK);
    const TestFiles::TLockWaitSpy observer([](auto) { return true; });
    const TFileLock waited(dir, TFileLock::TTarget::Folder, 100ms);
    EXPECT_FALSE(waited.Held());
    EXPECT_EQ(waited.Result().Status, TLockStatus::Busy);
    EXPECT_GT(observer.Calls, 0);
    EXPECT_EQ(observer.Ended, 1);
}

TEST(FileLock, ARewriteLockIsSharedWithinItsThreadAndKeepsOtherThreadsOut)
{
    CabinetTest::TScratch scratch;
    const fs::path dir = scratch.Path();
    TFileLock outer = TFileLock::ForRewrite(dir / "a.UDD");
    ASSERT_TRUE(outer.Held());
    {
        // A writer that the first one calls takes the same folder's lock at once.
        const TFileLock inner = TFileLock::ForRewrite(dir / "DICTIONARYS.DNT");
        EXPECT_TRUE(inner.Held());
    }
    // Another thread waits, until its observer gives up long before the patience runs out.
    bool busy = false;
    std::thread([&] {
        int calls = 0;
        const TestFiles::TLockWaitSpy observer([&](auto) { return ++calls < 2; });
        try {
            TFileLock::ForRewrite(dir / "b.UDD");
        } catch (const Platform::EFileBusy& e) {
            busy = e.File() == dir / "b.UDD" && calls == 2;
        }
    }).join();
    EXPECT_TRUE(busy);

    // The outer lock still holds after the inner one went, and the folder is free once it goes.
    EXPECT_FALSE(TFileLock(dir, TFileLock::TTarget::Folder, 0ms).Held());
    outer.Release();
    EXPECT_TRUE(TFileLock(dir, TFileLock::TTarget::Folder, 0ms).Held());
}

TEST(FileLock, APrivateLockFileIsTheUsersOwnAndNoLink)
{
    CabinetTest::TScratch scratch;
    const fs::path dir = scratch.Path();
    const mode_t old = ::umask(0);
    const TFileLock lock(dir / "one.lock", TFileLock::TTarget::PrivateFile, 0ms);
    ::umask(old);
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(fs::status(dir / "one.lock").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    fs::create_symlink(dir / "elsewhere", dir / "link.lock");
    const TFileLock linked(dir / "link.lock", TFileLock::TTarget::PrivateFile, 0ms);
    EXPECT_EQ(linked.Result().Status, TLockStatus::Failed);
    EXPECT_EQ(linked.Result().Error, ELOOP);
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

}  // namespace
