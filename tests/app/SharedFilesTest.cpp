// Two programs on one program folder: a file import waits for a word edit the other program has
// under way instead of being undone by it, and gives up, copying nothing, when the other program
// keeps the folder too long.
#include "app/FileImport.h"
#include "engine/Dictionary.h"
#include "engine/WideStringList.h"
#include "platform/SafeFile.h"
#include "tests/engine/DictionaryTestFiles.h"
#include "tests/support/FolderLockHolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

namespace fs = std::filesystem;
using DictionaryTest::ReadFile;
using DictionaryTest::WriteFile;

std::string UserDictionaryWith(const std::u16string& word)
{
    const fs::path folder = fs::temp_directory_path() / ("lexora-shared-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    WriteFile(folder / "W.UDD", DictionaryTest::NewUserDictionary(u"ABC", DictionaryTest::WizardInfo(), u"A,B,C,\r\n"));
    {
        TUserDictionary d((folder / "W").string());
        EXPECT_EQ(d.AddWord(word, "about " + std::string(word.begin(), word.end())), 0);
    }
    std::string bytes = ReadFile(folder / "W.UDD");
    fs::remove_all(folder);
    return bytes;
}

std::vector<std::u16string> WordsOf(const fs::path& base)
{
    TUserDictionary d(base.string());
    std::u16string words;
    d.GetLetterWords(u'A', false, words, false);
    return SplitLines(words);
}

// Another program's word edit of File, stopped between writing its copy and renaming it into
// place (a write held in fsync): it holds the folder's lock, as every rewrite does, and goes
// on once Go is called.
class TWordEditUnderWay {
public:
    TWordEditUnderWay(const fs::path& file, const std::string& edited)
    {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            char c = 0;
            const Platform::TFileLock lock = Platform::TFileLock::ForRewrite(file);
            Platform::TSafeFile copy(file);
            copy.Write(edited);
            // Go closes the pipe: the read ends then.
            if (::write(ready[1], "r", 1) != 1 || ::read(go[0], &c, 1) < 0)
                ::_exit(1);
            copy.Commit();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        ready_ = ready[0];
        go_ = go[1];
    }
    ~TWordEditUnderWay()
    {
        Go();
        Finish();
        ::close(ready_);
    }
    bool Ready()
    {
        pollfd p{ready_, POLLIN, 0};
        char c = 0;
        return pid_ > 0 && ::poll(&p, 1, 30000) == 1 && ::read(ready_, &c, 1) == 1;
    }
    void Go()
    {
        if (go_ >= 0)
            ::close(go_);
        go_ = -1;
    }
    // The child's exit code; -1 when it did not end well.
    int Finish()
    {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int ready_ = -1;
    int go_ = -1;
};

class SharedFiles : public DictionaryTest::TScratch {
protected:
    void SetUp() override
    {
        TScratch::SetUp();
        WriteFile(dir / "Data" / "MyWords.UDD", UserDictionaryWith(u"apple"));
        WriteFile(dir / "outside" / "MyWords.UDD", UserDictionaryWith(u"avocado"));
        request.Source = dir / "outside" / "MyWords.UDD";
        request.LearningFolder = dir / "Learning";
        request.DataFolder = dir / "Data";
        request.ConfirmReplace = [](const fs::path&) { return true; };
    }
    FileImport::TImportRequest request;
};

}  // namespace

TEST_F(SharedFiles, AnImportLandsAfterTheWordEditAnotherProgramHasUnderWay)
{
    const fs::path target = dir / "Data" / "MyWords.UDD";
    TWordEditUnderWay other(target, UserDictionaryWith(u"apricot"));
    ASSERT_TRUE(other.Ready());
    FileImport::TImportOutcome outcome;
    std::thread([&] {
        // The other program finishes its rewrite while the import waits for it.
        const TestFiles::TLockWaitSpy waits([&](auto) {
            other.Go();
            return true;
        });
        outcome = FileImport::ImportFile(request);
    }).join();
    other.Go();
    EXPECT_EQ(other.Finish(), 0);
    EXPECT_EQ(outcome.Result, FileImport::TImportResult::Imported);
    EXPECT_EQ(WordsOf(dir / "Data" / "MyWords"), std::vector<std::u16string>{u"avocado"});

    // A program that keeps the folder: the import gives up and the file stays as it was.
    WriteFile(request.Source, UserDictionaryWith(u"almond"));
    TestFiles::TFolderLockHolder stalled(dir / "Data");
    ASSERT_TRUE(stalled.Holding());
    const TestFiles::TLockWaitSpy interfaceThread([](auto) { return false; });
    EXPECT_EQ(FileImport::ImportFile(request).Result, FileImport::TImportResult::Busy);
    EXPECT_EQ(WordsOf(dir / "Data" / "MyWords"), std::vector<std::u16string>{u"avocado"});
    EXPECT_EQ(DictionaryTest::FilesIn(dir / "Data"), 1u);
}
