/*
 * Checks that TSafeFile changes its target only on a successful Commit: until then writes go to a
 * temporary file in the target's folder, which is gone afterwards whether or not the commit
 * happened. Each test gets its own folder under the system temp directory, which SetUp empties and
 * TearDown removes. FileCount over that folder shows whether a temporary file was left behind. The
 * failure tests read the stage and errno that ESafeFileError carries for failures at the Create,
 * Rename and Write stages.
 */
#include "platform/SafeFile.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Platform::ESafeFileError;
using Platform::TSafeFile;

namespace {

class SafeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep concurrent runs and different tests out of each
        // other's folders.
        dir_ = fs::temp_directory_path()
            / ("lexora-safefile-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Empties a folder an earlier run with the same pid and test name may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        // Reads the whole file as raw bytes; a missing file gives an empty string, because the
        // failed stream's iterator starts at its end.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Put(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
    // Counts only the direct entries of dir_, so a subfolder counts as one entry whatever it
    // holds.
    size_t FileCount() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }

    fs::path dir_;
};

TEST_F(SafeFile, CommitReplacesTheTargetAndLeavesNoTemporaryFile)
{
    fs::path target = dir_ / "a.dat";
    Put(target, "old contents");
    {
        TSafeFile f(target);
        f.Write("new ");
        f.Write(std::string(3u << 20, 'x'));  // larger than the internal buffer
        f.Write("tail");
        EXPECT_EQ(Read(target), "old contents");  // untouched until the commit
        f.Commit();
        EXPECT_TRUE(f.Committed());
    }
    EXPECT_EQ(Read(target), "new " + std::string(3u << 20, 'x') + "tail");
    // One entry, the target, means the temporary file was renamed onto it and not left beside it.
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(SafeFile, DestructionWithoutCommitKeepsTheOldFile)
{
    fs::path target = dir_ / "a.dat";
    Put(target, "old");
    fs::path temp;
    {
        TSafeFile f(target);
        temp = f.TemporaryPath();
        f.Write("new");
        EXPECT_TRUE(fs::exists(temp));
        // Same folder as the target, so the final rename stays within one filesystem.
        EXPECT_EQ(temp.parent_path(), target.parent_path());
    }
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(SafeFile, WriteAtPatchesWrittenBytesButNeverExtends)
{
    fs::path target = dir_ / "h.dat";
    TSafeFile f(target);
    f.Write("0000body");
    f.WriteAt(0, "HEAD", 4);
    EXPECT_EQ(f.Size(), 8u);
    // Offset 6 plus 3 bytes reaches 9, past the size of 8, so this throws; the earlier patch at 0
    // plus 4 fitted. The failed call changes nothing, so the result is HEADbody!.
    EXPECT_THROW(f.WriteAt(6, "xyz", 3), ESafeFileError);
    f.Write("!");
    f.Commit();
    EXPECT_EQ(Read(target), "HEADbody!");
}

TEST_F(SafeFile, KeepsThePermissionsOfTheReplacedFile)
{
    fs::path target = dir_ / "p.dat";
    Put(target, "x");
    ::chmod(target.c_str(), 0600);
    Platform::WriteFileAtomically(target, "y");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits and keeps the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Read(target), "y");
}

TEST_F(SafeFile, CreateInAMissingFolderFails)
{
    try {
        TSafeFile f(dir_ / "no-such-folder" / "a.dat");
        FAIL() << "no exception";
    } catch (const ESafeFileError& e) {
        EXPECT_EQ(e.Stage(), ESafeFileError::TStage::Create);
        // ENOENT because the parent folder does not exist.
        EXPECT_EQ(e.ErrorCode(), ENOENT);
    }
}

TEST_F(SafeFile, RenameOntoAFolderFailsAndRemovesTheTemporaryFile)
{
    // The target is a folder, so the commit's rename fails; its inner folder shows that the folder
    // is left untouched.
    fs::path target = dir_ / "sub";
    fs::create_directories(target / "inner");
    {
        TSafeFile f(target);
        f.Write("x");
        try {
            f.Commit();
            FAIL() << "no exception";
        } catch (const ESafeFileError& e) {
            EXPECT_EQ(e.Stage(), ESafeFileError::TStage::Rename);
        }
    }
    // Only sub remains, so the failed commit removed its temporary file.
    EXPECT_EQ(FileCount(), 1u);
    EXPECT_TRUE(fs::is_directory(target / "inner"));
}

// A file-size limit makes the write fail part-way, as a full disk would.
TEST_F(SafeFile, WriteFailurePartWayLeavesTheOldFile)
{
    fs::path target = dir_ / "big.dat";
    Put(target, "old contents");
    // The write of 100000 bytes exceeds the 4096-byte limit; the lambda returns 0 if the commit
    // went through, 1 for the expected Write-stage EFBIG error, and 2 for any other error.
    const int code = TestFiles::RunUnderFileSizeLimit(4096, [&] {
        try {
            TSafeFile f(target);
            f.Write(std::string(100000, 'z'));
            f.Commit();
            return 0;
        } catch (const ESafeFileError& e) {
            return e.Stage() == ESafeFileError::TStage::Write && e.ErrorCode() == EFBIG ? 1 : 2;
        }
    });
    ASSERT_NE(code, -1);  // the child ended normally
    EXPECT_EQ(code, 1);
    EXPECT_EQ(Read(target), "old contents");
    EXPECT_EQ(FileCount(), 1u);
}

}  // namespace
