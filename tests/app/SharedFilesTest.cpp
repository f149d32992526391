// Two programs on one program folder: a file import waits for a word edit the other program has
// under way instead of being undone by it, and gives up, copying nothing, when the other program
// keeps the folder too long.
#include "app/FileImport.h"
#include "platform/SafeFile.h"
#include "tests/app/ListCommandsTestFolder.h"
#include "tests/engine/DictionaryTestFiles.h"
#include "tests/support/FolderLockHolder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using DictionaryTest::ReadFile;
using DictionaryTest::WriteFile;

class SharedFiles : public DictionaryTest::TScratch {
protected:
    void SetUp() override
    {
        TScratch::SetUp();
        target = dir / "Data" / "MyWords.UDD";
        WriteFile(target, ListCommandsTest::UserDictionary({u"apple"}).toStdString());
        WriteFile(dir / "outside" / "MyWords.UDD", imported);
        request.Source = dir / "outside" / "MyWords.UDD";
        request.LearningFolder = dir / "Learning";
        request.DataFolder = dir / "Data";
        request.ConfirmReplace = [](const fs::path&) { return true; };
    }
    fs::path target;
    const std::string imported = ListCommandsTest::UserDictionary({u"avocado"}).toStdString();
    FileImport::TImportRequest request;
};

}  // namespace

TEST_F(SharedFiles, AnImportLandsAfterTheWordEditAnotherProgramHasUnderWay)
{
    // Another program's word edit, stopped between writing its copy and renaming it into place
    // (a write held in fsync) until the pipe Go closes; it holds the folder's lock, as every
    // rewrite does, and reports once it has renamed its copy and let the lock go.
    const std::string edited = ListCommandsTest::UserDictionary({u"apricot"}).toStdString();
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    TestFiles::TKilledWriter other([&](auto&& done) {
        ::close(go[1]);
        {
            const Platform::TFileLock lock = Platform::TFileLock::ForRewrite(target);
            Platform::TSafeFile copy(target);
            copy.Write(edited);
            char c = 0;
            if (::read(go[0], &c, 1) != 0)
                return;
            copy.Commit();
        }
        done();
    });
    ::close(go[0]);
    const auto letItGoOn = [&] {
        if (go[1] >= 0)
            ::close(go[1]);
        go[1] = -1;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !Platform::TFileLock(dir / "Data", Platform::TFileLock::TTarget::Folder, 0ms).Held(); }, 30000));
    FileImport::TImportOutcome outcome;
    {
        // The other program finishes its rewrite while the import waits for it.
        const TestFiles::TLockWaitSpy waits([&](auto) {
            letItGoOn();
            return true;
        });
        outcome = FileImport::ImportFile(request);
    }
    letItGoOn();
    ASSERT_TRUE(other.WaitUntilWriting());
    EXPECT_EQ(outcome.Result, FileImport::TImportResult::Imported);
    EXPECT_TRUE(ReadFile(target) == imported);

    // A program that keeps the folder: the import gives up and the file stays as it was.
    WriteFile(request.Source, ListCommandsTest::UserDictionary({u"almond"}).toStdString());
    TestFiles::TKilledWriter stalled = TestFiles::RewriteUnderWay(dir / "Data");
    ASSERT_TRUE(stalled.WaitUntilWriting());
    const TestFiles::TLockWaitSpy interfaceThread([](auto) { return false; });
    EXPECT_EQ(FileImport::ImportFile(request).Result, FileImport::TImportResult::Busy);
    EXPECT_TRUE(ReadFile(target) == imported);
    EXPECT_EQ(DictionaryTest::FilesIn(dir / "Data"), 1u);
}
