// The learning list in the main window: words added once, lists saved under a name and opened
// again, lists of another language pair refused, entries deleted, the learning window started,
// and method 6's periodic word wrapping round the list.
#include "app/mainwindow/LexDictionary.h"
#include "engine/LearnDictionary.h"
#include "platform/qt/Balloon.h"
#include "tests/app/ListCommandsTestFolder.h"
#include "tests/app/MainWindowTestFolder.h"
#include "tests/app/PronunciationTestSupport.h"
#include "tests/qtsupport/ModalAnswer.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FolderLockHolder.h"
#include "tools/windows/Learning.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace MainWindowTest;

namespace {

// Interface strings of the main window and the list's messages, each text its key.
void WriteMessages(const QString& fileName)
{
    // Each key maps to its own name, so a message the window shows contains the key, and tests
    // look for "MsgIncorectList" and the like in the modal text.
    QString text;
    for (const char* key : {"Title", "MessageCaption", "OK", "Cancel", "HelpFile", "MsgSaveList", "MsgIncorectList",
                            "MsgLoadList", "MsgListNotSaved", "MsgFileBusy", "LLHangMan", "LLMethod6", "LLBStart"})
        text += QString::fromLatin1(key) + "=" + QString::fromLatin1(key) + "\r\n";
    // The text block is the raw UTF-16 code units of the text, two bytes each, with no byte-order
    // mark.
    const QByteArray block(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // The 4 + 56 header bytes start out as zeros; only three fields are set.
    QByteArray bytes(4 + 56, '\0');
    // put writes the lowest `width` bytes of the value at `at`, least significant byte first.
    auto put = [&bytes](int at, std::int64_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(4 + 42, 100, 2);
    // The block is appended right after the 60-byte header, so it starts at byte 60; that offset
    // and the block's byte length are the two fields set here.
    put(4 + 48, 4 + 56, 4);
    put(4 + 52, block.size(), 4);
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is the header followed by the text block. The ASSERT on open returns only from this
    // helper.
    f.write(bytes + block);
}

// Types Path into an open file dialog and accepts it; the next modal window then gets a
// click on Answer.
void AcceptFile(QWidget* dialog, const QString& path, const QString& answer)
{
    // The answer is registered first because accepting the dialog can open a modal message, which
    // would block before another answer could be set.
    TestSupport::ClickInNextModal(answer);
    // "fileNameEdit" is the name field of Qt's widget-based file dialog; pressing its Open button
    // accepts the typed path.
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
    auto* box = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(box->button(QDialogButtonBox::Open), Qt::LeftButton);
}

class LearningListTest : public ::testing::Test {
protected:
    // The language file is written before the window is built, so the window loads texts that
    // equal their keys. The folder member is initialised before this body runs.
    LearningListTest()
    {
        WriteMessages(folder.Path() + "LangItf.lng");
        window = std::make_unique<TfLexDictionary>(folder.Path());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // selectAll makes the typed word replace the previous search, and Return runs the lookup. The
    // ASSERT ends only this helper, not the test.
    void Find(const QString& word)
    {
        window->cbFind->setFocus();
        window->cbFind->lineEdit()->selectAll();
        QTest::keyClicks(window->cbFind, word);
        QTest::keyClick(window->cbFind, Qt::Key_Return);
        ASSERT_EQ(window->SelectedWord(), word);
    }

    // bAddToList adds the word that Find left selected in the dictionary.
    void Add(const QString& word)
    {
        Find(word);
        QTest::mouseClick(window->bAddToList, Qt::LeftButton);
    }

    QStringList ListWords() const { return ListCommandsTest::LearningListWords(*window); }

    // A list file of its own in the learning folder.
    QString WriteList(const std::string& pair, const std::vector<std::pair<std::u16string, std::string>>& words,
                      const QString& name)
    {
        // The list is written directly through TLearnDictionary on the Learning folder, apart from
        // the window, with word indexes 0, 1, 2 and so on in the given order.
        TLearnDictionary store((folder.Path() + "Learning").toStdString());
        store.SetLanguagePair(pair);
        store.NewList();
        std::int32_t index = 0;
        for (const auto& [word, article] : words)
            EXPECT_TRUE(store.AddWord(index++, word, article));
        const QString path = folder.Path() + "Learning/" + name;
        EXPECT_TRUE(store.SaveToFile(path.toStdString()));
        return path;
    }

    // The dialog answer must be registered before the trigger, because the file dialog opens as a
    // modal and blocks the trigger call.
    void OpenList(const QString& path)
    {
        TestSupport::AnswerNextFileDialog(path);
        window->miOpenList->trigger();
    }

    // Declared before window, so the folder exists before the window reads it and outlives the
    // window.
    TProgramFolder folder{{EnglishGerman(), GermanEnglish()}};
    std::unique_ptr<TfLexDictionary> window;
};

TEST_F(LearningListTest, AWordIsAddedOnceWithItsArticle)
{
    EXPECT_TRUE(window->pList->isHidden());
    Add("house");
    EXPECT_FALSE(window->pList->isHidden());
    // The first added word creates an unnamed list, which panel 1 shows as NewList.lst.
    EXPECT_EQ(window->StatusPanel(1), "NewList.lst");
    EXPECT_EQ(ListWords(), QStringList({"house"}));
    Add("house");  // again: nothing
    Add("apple");
    EXPECT_EQ(ListWords(), QStringList({"house", "apple"}));
    ASSERT_EQ(window->LearnDictionary->Items.size(), 2u);
    EXPECT_TRUE(window->LearnDictionary->Modified);
    EXPECT_EQ(window->LearnDictionary->GetWordIndex(1), 0);  // apple: the first word of the dictionary
    EXPECT_NE(window->LearnDictionary->GetArticle(0).find("Haus"), std::string::npos);

    // A click on an entry shows its article and makes it the word to pronounce.
    QTest::mouseClick(window->lbList->viewport(), Qt::LeftButton, {},
                      window->lbList->visualItemRect(window->lbList->item(0)).center());
    EXPECT_TRUE(window->reDescription->toPlainText().contains("Haus"));
    EXPECT_EQ(window->SoundWordIndex, 1);
}

TEST_F(LearningListTest, AWordThatCannotBeWrittenIsReportedAndTheListStaysAsItWas)
{
    Add("house");
    // The added word is already written to the list file, so its bytes can be compared after the
    // failed write.
    const std::string list = window->LearnDictionary->ListFileName;
    const QByteArray before = [&] {
        QFile f(QString::fromStdString(list));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        // No room for a longer list: the rewrite fails as on a full disk.
        const TestFiles::TFileSizeLimit limit(static_cast<rlim_t>(before.size()));
        // The error message is modal, so its answer is registered before Add shows it.
        TestSupport::ClickInNextModal("bOk");
        Add("apple");
    }
    EXPECT_TRUE(TestSupport::LastModalText().contains(QString::fromStdString(list)));
    EXPECT_EQ(ListWords(), QStringList({"house"}));
    ASSERT_EQ(window->LearnDictionary->Items.size(), 1u);
    QFile f(QString::fromStdString(list));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(LearningListTest, SavedUnderANameAndOpenedAgain)
{
    Add("hat");
    Add("mouse");
    const QString path = folder.Path() + "Learning/Clothes.lst";
    TestSupport::AnswerNextFileDialog(path);
    window->miSaveAs->trigger();
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(window->StatusPanel(1), "Clothes.lst");
    // Save As writes the list and clears Modified, which is why the close below asks nothing.
    EXPECT_FALSE(window->LearnDictionary->Modified);

    window->aCloseList->trigger();  // saved: no question
    EXPECT_TRUE(window->pList->isHidden());
    EXPECT_TRUE(window->LearnDictionary->Closed);
    EXPECT_EQ(window->StatusPanel(1), "");

    OpenList(path);
    EXPECT_EQ(ListWords(), QStringList({"hat", "mouse"}));
    EXPECT_EQ(window->StatusPanel(1), "Clothes.lst");
    EXPECT_FALSE(window->pList->isHidden());
    EXPECT_NE(window->LearnDictionary->GetArticle(1).find("Maus"), std::string::npos);
    // Its own file holds every change: Save keeps it there without asking for a name.
    Add("arm");
    window->miSaveList->trigger();
    EXPECT_FALSE(window->LearnDictionary->Modified);
    // A separate TLearnDictionary reads the file, proving the third word reached the disk and not
    // just the window.
    TLearnDictionary check((folder.Path() + "Learning").toStdString());
    check.LoadFromFile(path.toStdString());
    EXPECT_EQ(check.Words.Count(), 3);
}

TEST_F(LearningListTest, AListOfAnotherLanguagePairIsRefusedAndTheOpenListStays)
{
    Add("hat");
    const QString german = WriteList("GERENG", {{u"Haus", "Haus"}}, "Deutsch.lst");
    // Save the changed list? No. Then the file, then the message about it.
    TestSupport::AnswerNextModal([german](QWidget* question) {
        EXPECT_TRUE(TestSupport::LastModalText().contains("MsgSaveList"));
        TestSupport::AnswerNextModal([german](QWidget* dialog) { AcceptFile(dialog, german, "bOk"); });
        QTest::mouseClick(question->findChild<QAbstractButton*>("bNo"), Qt::LeftButton);
    });
    window->miOpenList->trigger();
    EXPECT_TRUE(TestSupport::LastModalText().contains("MsgIncorectList"));
    EXPECT_EQ(ListWords(), QStringList({"hat"}));
    EXPECT_EQ(window->LearnDictionary->LanguagePair, "ENGGER");
    EXPECT_TRUE(window->miSaveAs->isEnabled());
}

TEST_F(LearningListTest, ADamagedListFileGivesAMessageAndTheOpenListStays)
{
    Add("hat");
    const QString saved = folder.Path() + "Learning/Hats.lst";
    TestSupport::AnswerNextFileDialog(saved);
    // The list is saved first so it has a name, Hats.lst, which the status bar must still show
    // after the failed open.
    window->miSaveAs->trigger();
    const QString path = folder.Path() + "Learning/Broken.lst";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Ten bytes of 0x7f follow the language pair, so the pair is readable but the header is
    // incomplete.
    f.write(QByteArray("ENGGER") + QByteArray(10, '\x7f'));  // shorter than its header
    f.close();
    TestSupport::AnswerNextModal([path](QWidget* dialog) { AcceptFile(dialog, path, "bOk"); });
    window->miOpenList->trigger();
    EXPECT_FALSE(TestSupport::LastModalText().isEmpty());
    EXPECT_EQ(ListWords(), QStringList({"hat"}));
    EXPECT_EQ(window->StatusPanel(1), "Hats.lst");
    EXPECT_FALSE(window->LearnDictionary->Closed);
    EXPECT_EQ(window->LearnDictionary->Words.Count(), 1);
}

TEST_F(LearningListTest, DeleteRemovesTheSelectedEntryAndShowsTheOneThatIsHighlightedThen)
{
    for (const char* word : {"house", "apple", "hat", "mouse"})
        Add(word);
    window->lbList->setFocus();
    const auto clickAndDelete = [&](int row) {
        QTest::mouseClick(window->lbList->viewport(), Qt::LeftButton, {},
                          window->lbList->visualItemRect(window->lbList->item(row)).center());
        QTest::keyClick(window->lbList, Qt::Key_Delete);
    };
    const auto shows = [&](const QString& word, const char* article) {
        ASSERT_NE(window->lbList->currentItem(), nullptr);
        EXPECT_EQ(window->lbList->currentItem()->text(), word);
        EXPECT_TRUE(window->reDescription->toPlainText().contains(article))
            << window->reDescription->toPlainText().toStdString();
    };
    clickAndDelete(0);  // the next entry takes the highlight
    EXPECT_EQ(ListWords(), QStringList({"apple", "hat", "mouse"}));
    shows("apple", "Apfel");
    EXPECT_EQ(window->SoundWordIndex, 0);
    clickAndDelete(2);  // the last: the one before it
    shows("hat", "Hut");
    // The list is [apple, hat] here: apple goes, and hat, the only entry left, stays highlighted.
    clickAndDelete(0);
    shows("hat", "Hut");
    EXPECT_EQ(window->LearnDictionary->Words.Count(), 1);
    // Deleting the last entry leaves the list empty and the article pane blank.
    clickAndDelete(0);
    EXPECT_EQ(window->lbList->count(), 0);
    EXPECT_TRUE(window->reDescription->toPlainText().isEmpty());
}

// The list open here and in another program: after each change of its own the panel shows what
// the file holds, the other program's words among them; while the other program keeps the
// learning folder, a change gives up with a message and the list stays as it is.
TEST_F(LearningListTest, AChangeShowsTheOtherProgramsWordsAndABusyListSaysSo)
{
    const QString path = WriteList("ENGGER", {{u"apple", "{\\rtf1 Apfel}"}}, "shared.lst");
    OpenList(path);
    ASSERT_EQ(ListWords(), QStringList({"apple"}));
    {
        // A second TLearnDictionary on the same file stands in for the other program. The block
        // ends it before the window changes the list again.
        TLearnDictionary other((folder.Path() + "Learning").toStdString());
        other.LoadFromFile(path.toStdString());
        ASSERT_TRUE(other.AddWord(77, u"hut", "{\\rtf1 Huette}"));
    }

    Add("house");
    // The window's own change reloads the file, so "hut" from the other writer stands between the
    // words of this window.
    EXPECT_EQ(ListWords(), QStringList({"apple", "hut", "house"}));
    window->lbList->setFocus();
    window->lbList->setCurrentRow(0);
    QTest::keyClick(window->lbList, Qt::Key_Delete);
    EXPECT_EQ(ListWords(), QStringList({"hut", "house"}));
    EXPECT_EQ(window->lbList->currentItem()->text(), "hut");

    // The killed writer holds the Learning folder while it rewrites, so the window's next change
    // finds the folder busy.
    TestFiles::TKilledWriter other = TestFiles::RewriteUnderWay((folder.Path() + "Learning").toStdString());
    ASSERT_TRUE(other.WaitUntilWriting());
    // The spy's callback returns false each time it is called.
    const TestFiles::TLockWaitSpy givesUp([](auto) { return false; });
    TestSupport::ClickInNextModal("bOk");
    Add("arm");
    const QString said = TestSupport::LastModalText();
    EXPECT_TRUE(said.contains("MsgFileBusy") && said.contains("shared.lst")) << said.toStdString();
    EXPECT_EQ(ListWords(), QStringList({"hut", "house"}));
    // Once the writer is gone, the same Add goes through and the list grows.
    other.Kill();
    Add("arm");
    EXPECT_EQ(ListWords(), QStringList({"hut", "house", "arm"}));
}

TEST_F(LearningListTest, ClosingAChangedListAsksToSaveIt)
{
    Add("hat");
    const QString path = folder.Path() + "Learning/Kept.lst";
    // The save question's answer registers the file dialog's path before clicking Yes, which opens
    // that dialog.
    TestSupport::AnswerNextModal([path](QWidget* question) {
        TestSupport::AnswerNextFileDialog(path);
        QTest::mouseClick(question->findChild<QAbstractButton*>("bYes"), Qt::LeftButton);
    });
    window->aCloseList->trigger();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(window->pList->isHidden());
    EXPECT_TRUE(window->LearnDictionary->Closed);
}

TEST_F(LearningListTest, MethodsNeedAListButHangmanDoesNot)
{
    TestSupport::ClickInNextModal("bOk");
    // Method 1 with no open list gives the MsgLoadList message instead of the learning window.
    window->Method[0]->trigger();
    EXPECT_TRUE(TestSupport::LastModalText().contains("MsgLoadList"));

    bool sawGame = false;
    TestSupport::AnswerNextModal([&](QWidget* w) {
        auto* learning = qobject_cast<TfLearning*>(w);
        // LearningOpen is checked while the learning window is still open; after it closes, it
        // must be false.
        sawGame =
            learning != nullptr && learning->pcMethods->currentWidget() == learning->tsHangman && window->LearningOpen;
        w->close();
    });
    window->miHang->trigger();
    EXPECT_TRUE(sawGame);
    EXPECT_FALSE(window->LearningOpen);
}

TEST_F(LearningListTest, MethodSixStartsFromTheLearningWindowAndWrapsRoundTheList)
{
    // Articles of 255 and 256 characters mark where the balloon starts to cut. The third article
    // is RTF, to show the text is converted to plain text.
    const QString path = WriteList("ENGGER",
                                   {{u"apple", std::string(255, 'a')},
                                    {u"arm", std::string(256, 'b')},
                                    {u"hat", "{\\rtf1 hat \\endash  Hut\\par}"}},
                                   "Long.lst");
    OpenList(path);
    ASSERT_EQ(window->lbList->count(), 3);
    TestSupport::AnswerNextModal([](QWidget* w) {
        auto* learning = qobject_cast<TfLearning*>(w);
        if (learning != nullptr)
            QTest::mouseClick(learning->bStartM6, Qt::LeftButton);
    });
    // The learning window's answer clicks bStartM6, which starts the three-minute timer checked
    // below.
    window->Method[5]->trigger();
    EXPECT_TRUE(window->TimerM6->isActive());
    EXPECT_EQ(window->TimerM6->interval(), 3 * 60000);

    auto balloon = [] {
        QWidget* b = Balloon::CurrentBalloon();
        // The balloon shows the text in lines of its width.
        return b
            ? QStringList({b->findChild<QLabel*>("lWord")->text(), b->findChild<QLabel*>("lText")->text().remove('\n')})
            : QStringList();
    };
    // The timer slot is called directly, so the test does not wait the real interval.
    window->TimerM6Timer();
    EXPECT_EQ(balloon(), QStringList({"apple", QString(255, 'a')}));  // 255 characters: whole
    EXPECT_EQ(window->lbList->currentRow(), 0);
    window->TimerM6Timer();
    // A 256-character article is cut to 252 characters plus "...", 255 characters in all.
    EXPECT_EQ(balloon(), QStringList({"arm", QString(252, 'b') + "..."}));  // 256: cut
    window->TimerM6Timer();
    EXPECT_EQ(balloon().value(1), QString::fromUtf8("hat \u2013 Hut"));
    window->TimerM6Timer();  // after the last: the first again
    EXPECT_EQ(balloon().value(0), "apple");
    EXPECT_EQ(window->lbList->currentRow(), 0);
    // After the wrap, position 1 is the next word to show.
    EXPECT_EQ(window->Method6Position, 1);

    // A closed list stops the periodic word.
    window->LearnDictionary->Modified = false;
    window->aCloseList->trigger();
    // The first tick after the list closed stops the timer instead of showing a word.
    window->TimerM6Timer();
    EXPECT_FALSE(window->TimerM6->isActive());
}

}  // namespace

TEST_F(LearningListTest, TheEntryTheKeyboardSelectsShowsItsArticleAndIsTheWordToPronounce)
{
    Add("house");
    Add("apple");
    Add("hat");
    Add("mouse");
    // The pane is cleared so each check proves the article was shown again for that entry.
    window->reDescription->clear();
    window->lbList->setFocus();
    const auto shows = [&](const char* article, std::int32_t soundIndex) {
        EXPECT_TRUE(window->reDescription->toPlainText().contains(article))
            << window->reDescription->toPlainText().toStdString();
        EXPECT_EQ(window->SoundWordIndex, soundIndex);
    };
    QTest::mouseClick(window->lbList->viewport(), Qt::LeftButton, {},
                      window->lbList->visualItemRect(window->lbList->item(0)).center());
    shows("Haus", 1);
    QTest::keyClick(window->lbList, Qt::Key_Down);
    shows("Apfel", 0);
    QTest::keyClick(window->lbList, Qt::Key_End);
    shows("Maus", 0);
    QTest::keyClick(window->lbList, Qt::Key_Home);
    shows("Haus", 1);
    QTest::keyClick(window->lbList, Qt::Key_PageDown);
    shows("Maus", 0);
    // Typing a letter jumps to the first entry starting with it, which is house.
    QTest::keyClicks(window->lbList, "h");
    shows("Haus", 1);
    // Waiting past the keyboard input interval makes the second "h" start a new search instead of
    // looking for "hh", so it moves on to hat.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(window->lbList, "h");  // the next word of the letter
    shows("Hut", 0);
    // Delete still takes the selected entry out.
    QTest::keyClick(window->lbList, Qt::Key_Delete);
    EXPECT_EQ(ListWords(), QStringList({"house", "apple", "mouse"}));
}

// A list [house] (a word with a sound), "hat" looked up (no sound), a click on "house", then the
// entry deleted by key or by the list's button: the article pane is empty, and neither the
// speak button nor the pronounce key plays the deleted word (here: tries to, and reports that
// no decoder library lies beside the program).
TEST_F(LearningListTest, AnEmptiedListLeavesNothingToSpeak)
{
    // The fixture's window is destroyed first, so the windows built in the loop see the sound
    // source and sounds written next.
    window.reset();
    PronunciationTest::SetSoundSource(folder.Path(), 1);
    PronunciationTest::WriteBlockSounds(folder.Path(), "ENGGER_T", 1, 5, {{1, "sound"}});
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Delete" : "delete button");
        window = std::make_unique<TfLexDictionary>(folder.Path());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->Settings.hkSpeak = 0x4076;  // Ctrl+F7
        Add("house");
        Find("hat");
        QTest::mouseClick(window->lbList->viewport(), Qt::LeftButton, {},
                          window->lbList->visualItemRect(window->lbList->item(0)).center());
        ASSERT_TRUE(window->reDescription->toPlainText().contains("Haus"));
        if (byKey)
            QTest::keyClick(window->lbList, Qt::Key_Delete);
        else
            QTest::mouseClick(window->bDelItem, Qt::LeftButton);
        ASSERT_EQ(window->lbList->count(), 0);
        EXPECT_TRUE(window->reDescription->toPlainText().isEmpty());

        int messages = 0;
        // The handler re-registers itself before closing each message with Escape, so every
        // message in a row is counted; no message should appear at all.
        std::function<void(QWidget*)> answer = [&](QWidget* message) {
            ++messages;
            TestSupport::AnswerNextModal(answer, 2000);
            QTest::keyClick(message, Qt::Key_Escape);
        };
        TestSupport::AnswerNextModal(answer, 2000);
        QTest::mouseClick(window->bSeyWord, Qt::LeftButton);
        QTest::keyClick(window->lbList, Qt::Key_F7, Qt::ControlModifier);
        // Leftover answers are dropped, so none of them reaches a modal in the next pass.
        TestSupport::CancelModalAnswers();
        EXPECT_EQ(messages, 0) << TestSupport::LastModalText().toStdString();
        window->LearnDictionary->Modified = false;  // no question about saving on closing
        // Each pass ends with its window destroyed, and the next pass builds a fresh one.
        window.reset();
    }
}
