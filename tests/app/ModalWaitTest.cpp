// Nothing changes under an open modal window: a second start's reversal, the tray menu, the
// clipboard and the update check at start wait until the modal windows have closed and then
// run once; a word editor keeps the dictionary it was opened on.
#include "app/DeferredCommands.h"
#include "app/ProgramMain.h"
#include "app/UpdateVersionList.h"
#include "app/mainwindow/LexDictionary.h"
#include "app/mainwindow/WordListModel.h"
#include "engine/Dictionary.h"
#include "engine/LearnDictionary.h"
#include "platform/qt/SingleInstance.h"
#include "tests/app/MainWindowTestFolder.h"
#include "tests/platform/HttpTestServer.h"
#include "tests/qtsupport/ModalAnswer.h"
#include "tools/windows/Learning.h"
#include "tools/windows/NewWord.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace MainWindowTest;

namespace {

// Long enough for a message, a poll of the waiting commands and a repaint.
constexpr int kSettleMs = 400;
constexpr int kPatienceMs = 60000;

class ModalWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        admin_ = qgetenv("LEXORA_ADMIN");
        qputenv("LEXORA_ADMIN", "1");
    }
    void TearDown() override
    {
        w.reset();
        qputenv("LEXORA_ADMIN", admin_);
        unsetenv("LEXORA_UPDATE_URL");
    }

    void Open(const TProgramFolder& folder, bool show = true)
    {
        w = std::make_unique<TfLexDictionary>(folder.Path());
        w->Settings.UpdEnbl = false;
        for (const char16_t* line :
             {u"MsgSaveList=The learning list has been changed. Save it?", u"MsgUpdateVer=A new version is available.",
              u"MsgUpdateQu=Download it now?", u"MsgStillUpdating=An update is still in progress. Stop it and exit?"})
            w->LangStrings.Add(line);
        if (show) {
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        }
    }

    // "house" found and in a new learning list.
    void ListHouse()
    {
        w->cbFind->setFocus();
        QTest::keyClicks(w->cbFind, "house");
        QTest::keyClick(w->cbFind, Qt::Key_Return);
        QTest::mouseClick(w->bAddToList, Qt::LeftButton);
    }

    // Types Word into the word editor and adds it.
    static void AddInEditor(QWidget* modal, const QString& word)
    {
        auto* editor = qobject_cast<TfNewWord*>(modal);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor->eNewWord, word);
        QTest::mouseClick(editor->tbAddWord, Qt::LeftButton);
    }

    // The program's second start with Argument, run to its end.
    static QByteArray SecondStart(const QString& folder, const QString& argument)
    {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LEXORA_SI_CHILD", "forward");
        env.insert("LEXORA_SI_FOLDER", folder);
        env.insert("LEXORA_SI_ARG", argument);
        env.insert("LEXORA_SI_KEY", "LexoraModalTest");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(env);
        second.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SingleInstanceChild.Run"});
        static_cast<void>(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, kPatienceMs));
        return second.readAllStandardOutput();
    }

    QByteArray admin_;
    std::unique_ptr<TfLexDictionary> w;
};

}  // namespace

TEST_F(ModalWait, ASecondStartsReversalWaitsForTheWordEditorWhoseWordStaysInItsDictionary)
{
    TProgramFolder folder{{EnglishGerman(), GermanEnglish()}};
    Open(folder);
    ASSERT_EQ(w->CurrentDictionaryFile, "ENGGER_T");
    TSingleInstance first("LexoraModalTest", folder.Path() + "run");
    ASSERT_TRUE(first.IsFirst());
    ConnectSecondStarts(first, *w);

    QByteArray said;
    QString during;
    TestSupport::AnswerNextModal([&](QWidget* editor) {
        said = SecondStart(folder.Path() + "run", TSingleInstance::ReverseSwitch);
        QTest::qWait(kSettleMs);
        during = w->CurrentDictionaryFile;
        AddInEditor(editor, "hqqword");
    });
    QTest::mouseClick(w->bNewWord, Qt::LeftButton);
    EXPECT_TRUE(said.contains("RESULT:sent"));
    EXPECT_EQ(during, "ENGGER_T");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->CurrentDictionaryFile == "GERENG_T"; }, kPatienceMs));
    QTest::qWait(kSettleMs);
    EXPECT_EQ(w->CurrentDictionaryFile, "GERENG_T");  // reversed once

    TTavorDictionary english(folder.DataFile("ENGGER_T"));
    TTavorDictionary german(folder.DataFile("GERENG_T"));
    std::u16string englishWords, germanWords;
    english.GetUserLetterWords(u'H', englishWords);
    german.GetUserLetterWords(u'H', germanWords);
    EXPECT_NE(englishWords.find(u"hqqword"), std::u16string::npos);
    EXPECT_EQ(germanWords.find(u"hqqword"), std::u16string::npos);
}

TEST_F(ModalWait, AReversalWaitsForTheLearningWindowAndOnlyThenAsksAboutTheList)
{
    TProgramFolder folder{{EnglishGerman(), GermanEnglish()}};
    Open(folder);
    ListHouse();
    ASSERT_EQ(w->lbList->count(), 1);

    bool askedDuringDrill = false;
    bool drillOpen = false;
    QString during;
    int listDuring = -1;
    TestSupport::AnswerNextModal([&](QWidget* learning) {
        drillOpen = true;
        // The question about the list, which must not come while the drill is open.
        TestSupport::AnswerNextModal([&](QWidget* question) {
            askedDuringDrill = drillOpen;
            if (auto* no = question->findChild<QAbstractButton*>("bNo"))
                QTest::mouseClick(no, Qt::LeftButton);
        });
        QCoreApplication::postEvent(w.get(), new QEvent(LexEvents::ReverseDirection));
        QTest::qWait(kSettleMs);
        during = w->CurrentDictionaryFile;
        listDuring = w->lbList->count();
        drillOpen = false;
        learning->close();
    });
    w->Method[0]->trigger();
    EXPECT_EQ(during, "ENGGER_T");
    EXPECT_EQ(listDuring, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->CurrentDictionaryFile == "GERENG_T"; }, kPatienceMs));
    EXPECT_FALSE(askedDuringDrill);
    EXPECT_EQ(TestSupport::LastModalText(), "The learning list has been changed. Save it?");
    QTest::qWait(kSettleMs);
    EXPECT_EQ(w->CurrentDictionaryFile, "GERENG_T");
}

// Cancelled, the list question stops the reversal that waited for the drill: it does not
// happen, then or later, and the list stays open.
TEST_F(ModalWait, AWaitingReversalIsDroppedWhenTheListQuestionIsCancelled)
{
    TProgramFolder folder{{EnglishGerman(), GermanEnglish()}};
    Open(folder);
    ListHouse();
    ASSERT_EQ(w->lbList->count(), 1);

    bool asked = false;
    TestSupport::AnswerNextModal([&](QWidget* learning) {
        TestSupport::AnswerNextModal([&](QWidget* question) {
            asked = true;
            QTest::keyClick(question->focusWidget() != nullptr ? question->focusWidget() : question, Qt::Key_Escape);
        });
        QCoreApplication::postEvent(w.get(), new QEvent(LexEvents::ReverseDirection));
        QTest::qWait(kSettleMs);
        learning->close();
    });
    w->Method[0]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, kPatienceMs));
    int askedAgain = 0;
    TestSupport::AnswerNextModal(
        [&](QWidget* again) {
            ++askedAgain;
            again->close();
        },
        2 * kSettleMs);
    QTest::qWait(2 * kSettleMs);
    EXPECT_EQ(askedAgain, 0);
    EXPECT_EQ(w->CurrentDictionaryFile, "ENGGER_T");
    EXPECT_EQ(w->lbList->count(), 1);
    EXPECT_FALSE(w->LearnDictionary->Closed);
    EXPECT_EQ(w->Deferred->Waiting(), 0u);
}

// Whatever switches the main window's dictionary while the editor is open, the editor adds to
// the user dictionary it was opened on, which stays alive for it.
TEST_F(ModalWait, TheWordEditorKeepsTheUserDictionaryItWasOpenedOn)
{
    TProgramFolder folder{{GermanEnglish()}};
    ASSERT_NO_FATAL_FAILURE(InstallMyWords(folder));
    Open(folder);
    if (w->SelectedDictionaryKind() != 2)
        w->aReverseExecute();
    ASSERT_EQ(w->CurrentDictionaryFile, "MYWORDS");
    TestSupport::AnswerNextModal([&](QWidget* editor) {
        w->aReverseExecute();  // not a road the program takes: the editor must not care
        AddInEditor(editor, "hello");
    });
    QTest::mouseClick(w->bNewWord, Qt::LeftButton);
    EXPECT_EQ(w->CurrentDictionaryFile, "GERENG_T");
    EXPECT_NE(w->SelectedWord(), "hello");
    TUserDictionary mine(folder.DataFile("MYWORDS"));
    std::u16string words;
    mine.GetLetterWords(u'H', false, words, false);
    EXPECT_NE(words.find(u"hello"), std::u16string::npos);
}

// The tray menu while the update asks its question: the settings window opens once after it,
// and the program ends only then; the update thread the question belongs to stays alive.
TEST_F(ModalWait, TrayCommandsWaitForTheUpdateQuestionAndRunOnce)
{
    TProgramFolder folder{{EnglishGerman()}};
    HttpTest::TServer server([](const HttpTest::TRequest& r) {
        HttpTest::TResponse a;
        if (r.Path == kVersionListPath)
            a.Body = "VERMAJ=4\r\nVERMIN=1\r\nFILE=lexora-setup.deb\r\nFILESIZE=400000\r\n";
        else
            a.Status = 404;
        return a;
    });
    setenv("LEXORA_UPDATE_URL", server.Url("/").c_str(), 1);
    Open(folder);

    bool questionOpen = false;
    QStringList underQuestion;  // the modal windows that came while the question was open
    int settingsShown = 0;
    // Whatever comes after the question: the settings window, or (wrongly) more.
    std::function<void(QWidget*)> answerNext = [&](QWidget* next) {
        TestSupport::AnswerNextModal(answerNext);
        if (questionOpen)
            underQuestion << TestSupport::LastModalText();
        if (next->inherits("TfInterface")) {
            ++settingsShown;
            if (!questionOpen)
                static_cast<void>(QTest::qWaitFor([&] { return !w->Updating; }, kPatienceMs));
            next->close();
        } else if (auto* yes = next->findChild<QAbstractButton*>("bYes")) {
            QTest::mouseClick(yes, Qt::LeftButton);
        }
    };
    TestSupport::AnswerNextModal([&](QWidget* question) {
        questionOpen = true;
        TestSupport::AnswerNextModal(answerNext);
        w->miOptions2->trigger();
        w->miOptions2->trigger();
        w->miTrayExit->trigger();
        QTest::qWait(kSettleMs);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), question);
        questionOpen = false;
        QTest::mouseClick(question->findChild<QAbstractButton*>("bNo"), Qt::LeftButton);
    });
    w->miUpdateNow->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, kPatienceMs));
    EXPECT_TRUE(underQuestion.isEmpty()) << underQuestion.join(" | ").toStdString();
    EXPECT_EQ(settingsShown, 1);
}

// The update check of the first showing and clipboard translation wait for a modal window;
// then the check runs once and the latest copy is looked up.
TEST_F(ModalWait, TheUpdateCheckAtStartAndClipboardTranslationWaitForAModalWindow)
{
    TProgramFolder folder{{EnglishGerman(), GermanEnglish()}};
    HttpTest::TServer server([](const HttpTest::TRequest&) {
        HttpTest::TResponse a;
        a.Body = "VERMAJ=3\r\nVERMIN=2\r\nFILE=lexora-setup.deb\r\nFILESIZE=400000\r\n";
        return a;
    });
    setenv("LEXORA_UPDATE_URL", server.Url("/").c_str(), 1);
    Open(folder, false);
    w->Settings.UpdEnbl = true;
    w->Settings.UpdLast = 0;
    w->Settings.ClipTranslate = true;
    w->Settings.Delicate = false;
    w->Settings.AddToHistory = true;

    QDialog modal(w.get());
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    for (const char* copy : {"hat", "mouse"}) {
        QGuiApplication::clipboard()->setText(copy);
        QCoreApplication::processEvents();
    }
    QTest::qWait(kSettleMs);
    EXPECT_FALSE(w->Updating);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_NE(w->cbFind->currentText(), "mouse");

    modal.close();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w->SelectedWord() == "mouse" && !server.Requests().empty(); }, kPatienceMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Updating; }, kPatienceMs));
    QTest::qWait(kSettleMs);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(w->cbFind->findText("hat", Qt::MatchExactly), -1);
    EXPECT_GE(w->cbFind->findText("mouse", Qt::MatchExactly), 0);
}
