// Temporaries after a crash: a writer killed in the middle of a safe write leaves nothing once
// the start's removal ran, while a writer still at work keeps its file; other names stay.
// And the modes writers give: 0666 less the umask for new files, the old mode for rewrites,
// 0600 for private ones.
#include "platform/Cabinet.h"
#include "platform/SafeFile.h"
#include "platform/TemporaryFiles.h"
#include "tests/platform/CabinetTestSupport.h"
#include "tests/support/KilledWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>

using namespace CabinetTest;

namespace {

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

std::size_t TemporariesIn(const std::string& folder)
{
    std::size_t n = 0;
    for (const std::string& name : Names(folder))
        n += Platform::IsTemporaryName(name) ? 1 : 0;
    return n;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A child process that stops in the middle of writing Target: a safe write with megabytes on
// the disk already, and a temporary folder with a file in it, as the sound copy makes.
TestFiles::TKilledWriter Writer(const std::string& target)
{
    return TestFiles::TKilledWriter([target](auto&& stop) {
        Platform::TSafeFile file{fs::path(target)};
        file.Write(std::string(3u << 20, 'n'));
        const Platform::TFileDescriptor folder(::open(fs::path(target).parent_path().c_str(), O_RDONLY));
        const Platform::TTemporary copy = Platform::CreateTemporaryFolder(folder.Get(), "SOUNDS_T", 0777);
        const Platform::TFileDescriptor inside(::openat(copy.Fd.Get(), "1.snd", O_WRONLY | O_CREAT, 0666));
        stop();
    });
}

TEST(LeftoverTemporaries, AKilledWriterLeavesNothingAfterTheCleanupAWriterAtWorkKeepsItsOwn)
{
    TScratch dir;
    std::ofstream(dir / "list.lst") << "old";
    // Names of the user's and of other programs are no temporaries of this program.
    std::ofstream(dir / ".notes.backup") << "mine";
    std::ofstream(dir / "list.lst.part") << "mine";
    std::ofstream(dir / ".list.lst.abcdefgh.lexora-tmp.txt") << "mine";

    TestFiles::TKilledWriter killed = Writer(dir / "list.lst");
    TestFiles::TKilledWriter working = Writer(dir / "list.lst");
    ASSERT_TRUE(killed.WaitUntilWriting());
    ASSERT_TRUE(working.WaitUntilWriting());
    ASSERT_EQ(TemporariesIn(dir.Path()), 4u);
    killed.Kill();

    EXPECT_EQ(Platform::RemoveStaleTemporaries(dir.Path()), 2u);
    EXPECT_EQ(TemporariesIn(dir.Path()), 2u);  // the working writer's file and folder
    EXPECT_EQ(Read(dir / "list.lst"), "old");

    working.Kill();
    EXPECT_EQ(Platform::RemoveStaleTemporaries(dir.Path()), 2u);
    EXPECT_EQ(
        Names(dir.Path()),
        (std::set<std::string>{"list.lst", ".notes.backup", "list.lst.part", ".list.lst.abcdefgh.lexora-tmp.txt"}));
    EXPECT_EQ(Read(dir / "list.lst"), "old");
}

TEST(LeftoverTemporaries, AnotherAccountsTemporariesStay)
{
    // In a folder that two accounts may write, only the account's own leftovers go.
    const passwd* other = ::getpwnam("nobody");
    if (::geteuid() != 0 || other == nullptr || other->pw_uid == 0)
        GTEST_SKIP() << "giving a file to another account needs root and the account nobody";
    TScratch dir;
    const std::string theirs = Platform::TemporaryName("list.lst");
    const std::string theirFolder = Platform::TemporaryName("SOUNDS_T");
    const std::string mine = Platform::TemporaryName("list.lst");
    std::ofstream(dir / theirs) << "theirs";
    fs::create_directory(dir / theirFolder);
    std::ofstream(dir / (theirFolder + "/1.snd")) << "theirs";
    std::ofstream(dir / mine) << "mine";
    for (const std::string& name : {theirs, theirFolder})
        ASSERT_EQ(::chown((dir / name).c_str(), other->pw_uid, other->pw_gid), 0);

    EXPECT_EQ(Platform::RemoveStaleTemporaries(dir.Path()), 1u);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{theirs, theirFolder}));
    EXPECT_EQ(Read(dir / (theirFolder + "/1.snd")), "theirs");
}

struct TUmask {
    explicit TUmask(mode_t mask)
        : Old(::umask(mask))
    {
    }
    ~TUmask() { ::umask(Old); }
    mode_t Old;
};

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01000;
}

TEST(WriterModes, NewFilesTakeTheUmaskRewritesKeepTheirModePrivateFilesStayPrivate)
{
    auto decompressor = Platform::TCabinetDecompressor::Create();
    ASSERT_NE(decompressor, nullptr);
    TScratch dir;
    fs::create_directories(dir / "src");
    std::ofstream(dir / "src/new.txt") << "new";
    std::ofstream(dir / "src/old.txt") << "replacement";
    MakeCabinet(dir / "package.cab", dir / "src", {"new.txt", "old.txt"});
    for (const mode_t mask : {mode_t{027}, mode_t{077}, mode_t{022}}) {
        SCOPED_TRACE(mask);
        const std::string out = dir / ("out" + std::to_string(mask));
        fs::create_directories(out);
        std::ofstream(out + "/old.txt") << "old";
        std::ofstream(out + "/kept.dat") << "old";
        std::ofstream(out + "/settings.conf") << "old";
        ::chmod((out + "/old.txt").c_str(), 0640);
        ::chmod((out + "/kept.dat").c_str(), 0640);
        ::chmod((out + "/settings.conf").c_str(), 0644);
        const TUmask umask(mask);

        Platform::WriteFileAtomically(out + "/new.dat", "new");
        EXPECT_EQ(ModeOf(out + "/new.dat"), 0666 & ~mask);
        Platform::WriteFileAtomically(out + "/kept.dat", "rewritten");
        EXPECT_EQ(ModeOf(out + "/kept.dat"), 0640u);

        ASSERT_TRUE(decompressor->Copy(dir / "package.cab", out, {}).Ok());
        EXPECT_EQ(ModeOf(out + "/new.txt"), 0666 & ~mask);
        EXPECT_EQ(ModeOf(out + "/old.txt"), 0640u);
        EXPECT_EQ(Read(out + "/old.txt"), "replacement");

        for (const char* name : {"/settings.conf", "/new.conf"}) {
            Platform::TSafeFile file(out + name, Platform::TFileAccess::Private);
            file.Write("secret");
            file.Commit();
            EXPECT_EQ(ModeOf(out + name), 0600u) << name;
        }
        EXPECT_EQ(TemporariesIn(out), 0u);
    }
}

}  // namespace
