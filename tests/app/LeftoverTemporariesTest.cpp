// The program's start removes what writers killed in an earlier run left behind, in the program
// folder's Data, Learning, History and Updates and in the settings folder (the working files of
// new learning lists among them), but not what a writer still at work holds; the settings stay
// the user's only.
#include "app/ProgramMain.h"
#include "engine/LearnDictionary.h"
#include "platform/SafeFile.h"
#include "platform/TemporaryFiles.h"
#include "platform/qt/Registry.h"
#include "tests/support/KilledWriter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::size_t TemporariesIn(const fs::path& folder)
{
    std::size_t n = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        n += Platform::IsTemporaryName(e.path().filename().string()) ? 1 : 0;
    return n;
}

mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01000;
}

struct TEnvironment {
    explicit TEnvironment(const std::string& configHome)
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            Old = old;
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    }
    ~TEnvironment()
    {
        if (Old.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", Old.c_str(), 1);
    }
    std::string Old;
};

TEST(LeftoverTemporaries, TheStartRemovesWhatKilledWritersLeftButNotWhatAWriterHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path program = dir.path().toStdString();
    const std::vector<fs::path> folders{program / "Data", program / "Learning", program / "History",
                                        program / "Updates", program / "config/Lexora"};
    for (const fs::path& f : folders)
        fs::create_directories(f);
    const TEnvironment environment((program / "config").string());

    TestFiles::TKilledWriter writer([&](auto&& stop) {
        // The settings in the middle of a batch of writes (a proxy password among them), and a
        // safe write in each folder.
        TRegistry settings;
        settings.OpenKey("\\Software\\TavorSoft\\LexoraXP", true);
        settings.WriteString("UpdPrxPss", u"secret");
        std::vector<std::unique_ptr<Platform::TSafeFile>> files;
        for (const fs::path& f : folders) {
            files.push_back(std::make_unique<Platform::TSafeFile>(f / "file"));
            files.back()->Write(std::string(2u << 20, 'x'));
        }
        stop();
    });
    ASSERT_TRUE(writer.WaitUntilWriting());
    writer.Kill();
    for (const fs::path& f : folders)
        ASSERT_GT(TemporariesIn(f), 0u) << f;
    Platform::TSafeFile working(program / "Data/DICTIONARYS.DNT");
    working.Write("being written");

    RemoveLeftoverTemporaries(QString::fromStdString(program.string() + "/"));
    for (const fs::path& f : folders)
        EXPECT_EQ(TemporariesIn(f), f == folders[0] ? 1u : 0u) << f;
    EXPECT_TRUE(fs::is_empty(program / "config/Lexora"));
    working.Commit();
    EXPECT_EQ(TemporariesIn(program / "Data"), 0u);

    // Written whatever the umask: the settings, their damaged copy and a new settings folder
    // are the user's only.
    fs::remove_all(program / "config/Lexora");
    const mode_t old = ::umask(0);
    {
        TRegistry settings;
        settings.OpenKey("\\Software\\TavorSoft\\LexoraXP", true);
        settings.WriteString("UpdPrxPss", u"secret");
    }
    std::ofstream(program / "config/Lexora/LexoraXP.conf", std::ios::app) << "\x01 damaged\n";
    {
        TRegistry settings;
        settings.OpenKey("\\Software\\TavorSoft\\LexoraXP", true);
        settings.WriteInteger("Top", 1);
    }
    ::umask(old);
    EXPECT_EQ(ModeOf(program / "config/Lexora"), 0700u);
    EXPECT_EQ(ModeOf(program / "config/Lexora/LexoraXP.conf"), 0600u);
    EXPECT_EQ(ModeOf(program / "config/Lexora/LexoraXP.conf.damaged"), 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(program / "config/Lexora"), fs::directory_iterator()), 2);
}

// Two programs killed while each had a new learning list leave no working file once the next
// start has cleaned up; a program still at work on its new list keeps it.
TEST(LeftoverTemporaries, NewListsOfKilledProgramsLeaveNoWorkingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path program = dir.path().toStdString();
    const fs::path learning = program / "Learning";
    fs::create_directories(learning);
    const TEnvironment environment((program / "config").string());
    const auto newList = [&](TLearnDictionary& store) {
        store.SetLanguagePair("ENGGER");
        store.NewList();
        return store.AddWord(1, u"house", "{\\rtf1 Haus}");
    };
    for (int run = 0; run < 2; ++run) {
        TestFiles::TKilledWriter killed([&](auto&& stop) {
            TLearnDictionary store(learning.string());
            if (newList(store))
                stop();
        });
        ASSERT_TRUE(killed.WaitUntilWriting());
    }
    ASSERT_EQ(std::distance(fs::directory_iterator(learning), fs::directory_iterator()), 2);

    TLearnDictionary working(learning.string());
    ASSERT_TRUE(newList(working));
    RemoveLeftoverTemporaries(QString::fromStdString(program.string() + "/"));
    EXPECT_EQ(std::distance(fs::directory_iterator(learning), fs::directory_iterator()), 1);
    working.Close();  // nothing saved: the working file goes with it
    EXPECT_TRUE(fs::is_empty(learning));
}

}  // namespace
