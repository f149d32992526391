// The copy of a sound folder on its worker: the files arrive under the folder's own name only
// when all of them were copied; links and sub-folders stay behind; a cancelled copy leaves
// nothing.
#include "app/CopyFolderThread.h"
#include "tests/app/InterfaceFormTestSupport.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QThread>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

using namespace SettingsTest;

namespace {

// The before-file hook is set through a static call, so it outlives the test that installs it;
// this resets it on scope exit, even when an assertion returns early, so later tests copy without
// it.
struct THookReset {
    ~THookReset() { TCopyFolderThread::SetBeforeFileHook({}); }
};

// The source folder cd/ENGGER_T holds three files. The check on 2.snd below expects each file to
// hold its own name, five bytes each. Data/ starts empty.
struct TCopy {
    QTemporaryDir Dir;
    QString Cd() const { return Dir.path() + "/cd/"; }
    QString Data() const { return Dir.path() + "/Data/"; }
    TCopy()
    {
        MakeFolder(Cd() + "ENGGER_T", {"1.idx", "1.snd", "2.snd"});
        QDir().mkpath(Data());
    }
};

// Waits for the copy's end; its arguments.
QList<QVariant> WaitForEnd(TCopyFolderThread& thread)
{
    // Waits up to 60 s. On timeout the empty list fails each caller's size check of 2 instead of
    // hanging. Otherwise it yields ReportDone's two arguments: the failed files and a message.
    QSignalSpy done(&thread, &TCopyFolderThread::ReportDone);
    if (done.isEmpty() && !done.wait(60000))
        return {};
    return done.takeFirst();
}

}  // namespace

TEST(CopyFolderThread, CopiesTheFilesAndReportsEachStep)
{
    TCopy c;
    MakeFolder(c.Cd() + "ENGGER_T/sub", {"inner"});
    // The link points at "outside", which holds "secret" and lies outside the source folder. A
    // followed link would bring that content into the copy.
    QFile::link(c.Dir.path() + "/outside", c.Cd() + "ENGGER_T/link.snd");
    MakeFolder(c.Dir.path() + "/outside-dir", {"x"});
    std::ofstream((c.Dir.path() + "/outside").toStdString()) << "secret";
    // ReportDone's QStringList argument crosses from the worker in a queued signal, which needs
    // the type registered for the spy to read it.
    qRegisterMetaType<QStringList>();
    TCopyFolderThread thread(c.Data(), c.Cd() + "ENGGER_T/");
    QSignalSpy count(&thread, &TCopyFolderThread::ShowFileCount);
    QSignalSpy progress(&thread, &TCopyFolderThread::ShowProgress);
    const QList<QVariant> end = WaitForEnd(thread);
    ASSERT_EQ(end.size(), 2);
    EXPECT_TRUE(end[0].toStringList().isEmpty());
    EXPECT_TRUE(end[1].toString().isEmpty());
    ASSERT_EQ(count.size(), 1);
    // Only the three regular files are counted; the link and the sub-folder are not.
    EXPECT_EQ(count[0][0].toInt(), 3);
    ASSERT_EQ(progress.size(), 3);
    // Progress reports a zero-based index per file, so three files give 0, 1 and 2.
    EXPECT_EQ(progress[0][0].toInt(), 0);
    EXPECT_EQ(progress[2][0].toInt(), 2);
    EXPECT_EQ(Entries(c.Data() + "ENGGER_T"), (std::vector<std::string>{"1.idx", "1.snd", "2.snd"}));
    EXPECT_EQ(Entries(c.Data()), (std::vector<std::string>{"ENGGER_T"}));  // no temporary folder left
    QFile f(c.Data() + "ENGGER_T/2.snd");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "2.snd");
}

TEST(CopyFolderThread, TheCopyIsReadableAsTheUmaskAllowsWhateverTheSourcesModes)
{
    struct TUmask {
        mode_t Old = ::umask(027);
        ~TUmask() { ::umask(Old); }
    } mask;
    TCopy c;
    // Files on a CD are read-only; the copy is the program's own.
    ::chmod((c.Cd() + "ENGGER_T/1.snd").toLocal8Bit().constData(), 0400);
    TCopyFolderThread thread(c.Data(), c.Cd() + "ENGGER_T");
    ASSERT_EQ(WaitForEnd(thread).size(), 2);
    const auto mode = [](const QString& path) {
        struct stat info {};
        return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    // Under umask 027 the folder gets 0777 & ~027 = 0750 and files 0666 & ~027 = 0640. This holds
    // even for 1.snd, whose source mode of 0400 is not carried over.
    EXPECT_EQ(mode(c.Data() + "ENGGER_T"), 0750u);
    EXPECT_EQ(mode(c.Data() + "ENGGER_T/1.snd"), 0640u);
    EXPECT_EQ(mode(c.Data() + "ENGGER_T/2.snd"), 0640u);
}

TEST(CopyFolderThread, AFileThatFailsIsReportedAndNothingTakesTheFoldersPlace)
{
    TCopy c;
    THookReset reset;
    // Removing 1.snd after the folder was listed makes its copy fail while 1.idx and 2.snd
    // succeed.
    TCopyFolderThread::SetBeforeFileHook([&](TCopyFolderThread&, const std::string& name) {
        if (name == "1.snd")
            QFile::remove(c.Cd() + "ENGGER_T/1.snd");  // gone between listing and copying
    });
    TCopyFolderThread thread(c.Data(), c.Cd() + "ENGGER_T");
    const QList<QVariant> end = WaitForEnd(thread);
    ASSERT_EQ(end.size(), 2);
    ASSERT_EQ(end[0].toStringList().size(), 1) << end[0].toStringList().join(" / ").toStdString();
    EXPECT_TRUE(end[0].toStringList()[0].startsWith("1.snd")) << end[0].toStringList()[0].toStdString();
    // Neither ENGGER_T nor any temporary folder may remain after a partial copy.
    EXPECT_TRUE(Entries(c.Data()).empty());
}

TEST(CopyFolderThread, AStaleCopyIsReplacedWhole)
{
    TCopy c;
    // The stale folder has old.snd beside a 1.snd. The result below lacks old.snd, so the folder
    // is replaced rather than merged.
    MakeFolder(c.Data() + "ENGGER_T", {"old.snd", "1.snd"});
    TCopyFolderThread thread(c.Data(), c.Cd() + "ENGGER_T");
    ASSERT_EQ(WaitForEnd(thread).size(), 2);
    EXPECT_EQ(Entries(c.Data() + "ENGGER_T"), (std::vector<std::string>{"1.idx", "1.snd", "2.snd"}));
    EXPECT_EQ(Entries(c.Data()), (std::vector<std::string>{"ENGGER_T"}));
}

TEST(CopyFolderThread, ACancelledCopyLeavesNothingAndReportsNothing)
{
    TCopy c;
    THookReset reset;
    // The worker blocks before 1.snd until cancelled, so the cancel lands between the first and
    // second file.
    TCopyFolderThread::SetBeforeFileHook([](TCopyFolderThread& t, const std::string& name) {
        while (name == "1.snd" && !t.Cancelled())
            QThread::msleep(1);
    });
    auto thread = std::make_unique<TCopyFolderThread>(c.Data(), c.Cd() + "ENGGER_T");
    QSignalSpy progress(thread.get(), &TCopyFolderThread::ShowProgress);
    ASSERT_TRUE(progress.wait(60000));  // the first file is in
    thread->Cancel();
    // Running is already false right after Cancel returns.
    EXPECT_FALSE(thread->Running());
    QSignalSpy done(thread.get(), &TCopyFolderThread::ReportDone);
    // Gives queued signals time to arrive, so a ReportDone sent after the cancel would be caught.
    QTest::qWait(50);
    EXPECT_TRUE(done.isEmpty());
    EXPECT_TRUE(Entries(c.Data()).empty());
}

TEST(CopyFolderThread, AFullDiskStopsTheCopyAndKeepsTheOldFolder)
{
    TCopy c;
    MakeFolder(c.Data() + "ENGGER_T", {"old.snd"});
    QList<QVariant> end;
    {
        // With the limit below the five-byte files, the first file written, 1.idx, fails. The
        // limit is scoped so that WaitForEnd and the checks after it run without it.
        const TestFiles::TFileSizeLimit full(3);  // every source file holds 5 bytes
        TCopyFolderThread thread(c.Data(), c.Cd() + "ENGGER_T");
        end = WaitForEnd(thread);
    }
    ASSERT_EQ(end.size(), 2);
    // One failure stops the copy: the report names the first file only.
    ASSERT_EQ(end[0].toStringList().size(), 1) << end[0].toStringList().join(" / ").toStdString();
    EXPECT_TRUE(end[0].toStringList()[0].startsWith("1.idx")) << end[0].toStringList()[0].toStdString();
    EXPECT_EQ(Entries(c.Data()), (std::vector<std::string>{"ENGGER_T"}));
    EXPECT_EQ(Entries(c.Data() + "ENGGER_T"), (std::vector<std::string>{"old.snd"}));
}
