// Installs cut short: a child process killed at every step of an install (after unpacking,
// after the plan, after each file placed, before and after the catalogue's record), then the
// next start or install: the catalogue and the files agree, and the old dictionary is whole or
// the new one installed; what cannot be put back is kept. (The package-message tests show the
// program's start leaving another program's live install alone and undoing a killed one.)
#include "app/PackageInstall.h"
#include "engine/DictManager.h"
#include "platform/TemporaryFiles.h"
#include "tests/app/PackageTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;
using namespace PackageTest;

namespace {

// Where the child kills itself: the Count-th time the install passes Step.
const char* killStep = "";
int killCount = 0;

void KillAtStep(const char* step)
{
    if (std::strcmp(step, killStep) == 0 && --killCount == 0)
        ::raise(SIGKILL);
}

class PackageJournal : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = dir_.path().toStdString();
        data_ = root_ + "/Data/";
        package_ = root_ + "/in/ENGFRE_T.pkg";
        WriteFile(
            package_,
            PackageBytes(
                DictionaryBytes("ENGFRE_T"),
                CabinetBytes({{"1.idx", std::string(24, 'i')}, {"1.snd", "frames"}, {"sub/readme.txt", "hello"}})));
        // What the install should end with: a clean install into a fresh folder.
        Reset();
        TDictManager manager(Catalogue());
        ASSERT_TRUE(Install(manager).Ok());
        installed_ = Snapshot(data_);
        Reset();
        before_ = Snapshot(data_);
    }

    // Data/ with another dictionary in the catalogue and an older ENGFRE_T of the user's that
    // the package replaces.
    void Reset()
    {
        fs::remove_all(data_);
        WriteFile(data_ + "OTHER_T.TDD", DictionaryBytes("OTHER_T", 1));
        TDictManager manager(Catalogue());
        ASSERT_EQ(manager.InstallDictionary(data_ + "OTHER_T.TDD"), irInstalled);
        WriteFile(data_ + "ENGFRE_T.TDD", "old dictionary");
        WriteFile(data_ + "ENGFRE_T/1.snd", "old sound");
        WriteFile(data_ + "ENGFRE_T/mine.txt", "the user's own");
    }

    std::string Catalogue() const { return data_ + "DICTIONARYS.DNT"; }

    TPackageResult Install(TDictManager& manager, const std::atomic<bool>* cancel = nullptr)
    {
        TPackageInstall install(package_, data_, Catalogue());
        TPackageResult r = install.Prepare(cancel);
        return r.Ok() ? install.Commit(manager) : r;
    }

    // An install in a child process that kills itself at the Count-th Step; whether it died so.
    bool KilledAt(const char* step, int count)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            killStep = step;
            killCount = count;
            PackageInstallStep = KillAtStep;
            try {
                TDictManager manager(Catalogue());
                Install(manager);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // What the next start does before it reads the catalogue.
    std::size_t Start()
    {
        Platform::RemoveStaleTemporaries(data_);
        return TInstallJournal::RecoverAll(data_, Catalogue());
    }

    QTemporaryDir dir_;
    std::string root_, data_, package_;
    std::map<std::string, std::string> before_, installed_;
};

}  // namespace

TEST_F(PackageJournal, AnInstallKilledAtAnyStepIsUndoneOrCompletedByTheNextStartOrInstall)
{
    struct TStep {
        const char* Name;
        int Count;
        bool Installed;
    };
    // Four files are placed: the dictionary, 1.idx, 1.snd and sub/readme.txt.
    const TStep steps[] = {{"staged", 1, false},     {"planned", 1, false}, {"placed", 1, false},
                           {"placed", 2, false},     {"placed", 3, false},  {"placed", 4, false},
                           {"committing", 1, false}, {"committed", 1, true}};
    for (const bool byInstall : {false, true}) {
        for (const TStep& step : steps) {
            SCOPED_TRACE(std::string(step.Name) + " " + std::to_string(step.Count) + (byInstall ? ", install" : ""));
            Reset();
            ASSERT_TRUE(KilledAt(step.Name, step.Count));
            EXPECT_NE(Snapshot(data_), before_);  // something was left in the middle
            if (byInstall) {
                // The next install of the package, cancelled at once, only recovers what was left.
                std::atomic<bool> cancel{true};
                TDictManager manager(Catalogue());
                EXPECT_EQ(Install(manager, &cancel).Status, TPackageStatus::Cancelled);
                Platform::RemoveStaleTemporaries(data_);
            } else {
                EXPECT_EQ(Start(), 1u);
            }
            EXPECT_EQ(Snapshot(data_), step.Installed ? installed_ : before_);
            // A start with nothing left to do changes nothing.
            EXPECT_EQ(Start(), 0u);
        }
    }
}

TEST_F(PackageJournal, AReplacedFileThatCannotGoBackIsKeptWithItsJournal)
{
    ASSERT_TRUE(KilledAt("placed", 4));
    // Something else took the dictionary's name meanwhile: its old file cannot go back.
    fs::remove(data_ + "ENGFRE_T.TDD");
    fs::create_directories(data_ + "ENGFRE_T.TDD/in the way");
    EXPECT_EQ(Start(), 0u);
    std::size_t kept = 0;
    for (const auto& [name, content] : Snapshot(data_))
        kept += content == "old dictionary" ? 1 : 0;
    EXPECT_EQ(kept, 1u);

    // Once the way is clear, the next start puts it back.
    fs::remove_all(data_ + "ENGFRE_T.TDD");
    EXPECT_EQ(Start(), 1u);
    EXPECT_EQ(Snapshot(data_), before_);
}

TEST_F(PackageJournal, WhatAnOlderVersionLeftGoesButItsBackupsStay)
{
    // An older version's install killed while its record waited: its unpacked files, and the
    // user's old dictionary in its backup with nothing to say where it belongs.
    WriteFile(data_ + ".ENGFRE_T.install/files/1.snd", "frames");
    WriteFile(data_ + ".ENGFRE_T.install/backup/0", "old dictionary");
    EXPECT_EQ(Start(), 0u);
    // The next install says so and changes nothing.
    const auto now = Snapshot(data_);
    TDictManager manager(Catalogue());
    const TPackageResult r = Install(manager);
    EXPECT_EQ(r.Cause, TPackageCause::Unfinished);
    EXPECT_EQ(r.File, ".ENGFRE_T.install");
    EXPECT_EQ(Snapshot(data_), now);
    EXPECT_EQ(ReadFile(data_ + ".ENGFRE_T.install/backup/0"), "old dictionary");

    // Without backups it is only what was unpacked.
    fs::remove(data_ + ".ENGFRE_T.install/backup/0");
    EXPECT_EQ(Start(), 1u);
    EXPECT_EQ(Snapshot(data_), before_);
}
