// Word commands of the main window on the user's words of a maker's dictionary: delete, edit
// and export act on the word shown and never on another, also when another program changed
// the file meanwhile; clipboard translation and the window's keys.
#include "app/mainwindow/LexDictionary.h"
#include "app/mainwindow/WordCommands.h"
#include "app/mainwindow/WordListModel.h"
#include "platform/qt/Balloon.h"
#include "engine/DictManager.h"
#include "tests/app/InterfaceFormTestSupport.h"
#include "tests/app/MainWindowTestFolder.h"
#include "tests/engine/DictionaryTestFiles.h"
#include "tests/qtsupport/ModalAnswer.h"
#include "tests/support/FileSizeLimit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFileInfo>
#include <QAbstractButton>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace MainWindowTest;

namespace {

// Wraps plain text in a minimal RTF document with a single font entry, the article form passed to
// AddWord in these tests; the checks later search the shown article's plain text for the words
// inside Text.
std::string Rtf(const std::string& text)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0 " + text + "\\par}";
}

// Each test gets a fresh program folder holding the English-German and German-English
// dictionaries. Edit requests are captured instead of opening an editor.
class MainWindowWordCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every edit or new-word request is only appended to requests, so tests can read which
        // word, index and article would be edited without any editor window. The opener in place
        // before is kept for TearDown.
        previousOpener = WordCommands::SetWordEditorOpener(
            [this](TfLexDictionary&, const WordCommands::TWordEditRequest& r) { requests.push_back(r); });
    }
    // Puts back the opener saved in SetUp, so the capturing lambda, which refers to this fixture,
    // is not left installed after the fixture is gone.
    void TearDown() override { WordCommands::SetWordEditorOpener(previousOpener); }
    void Open()
    {
        // The window reads its dictionaries from the fixture's folder, so every test starts from
        // the same files.
        window = std::make_unique<TfLexDictionary>(folder.Path());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Adds user words to the open maker's dictionary and shows their letter.
    void AddUserWords(const std::vector<std::pair<std::u16string, std::string>>& words)
    {
        // AddWord returns 0 on success, and the words are added in the order given, which fixes
        // their index among the letter's user words (see the edit test).
        for (const auto& [word, text] : words)
            ASSERT_EQ(window->Dictionary->AddWord(word, Rtf(text)), 0);
    }
    void Look(const QString& word)
    {
        window->cbFind->setFocus();
        // Selecting everything first makes the typed word replace whatever the box held instead of
        // being appended to it. Return then runs the lookup as a user would.
        window->cbFind->lineEdit()->selectAll();
        QTest::keyClicks(window->cbFind, word);
        QTest::keyClick(window->cbFind, Qt::Key_Return);
    }
    QStringList Words() const
    {
        QStringList w;
        // Reads the list model row by row up to WordCount, giving the whole visible list for
        // comparison.
        for (int i = 0; i < window->WordCount(); ++i)
            w << window->WordsModel->Word(i);
        return w;
    }
    // Deletes the word shown, answering Yes; the number of messages that came after (each OK'd).
    int DeleteAnsweringYes()
    {
        int messages = 0;
        // The outer handler answers the confirmation. Before clicking Yes it arms an inner
        // handler, so that any message the delete raises afterwards is counted and closed with OK.
        // The inner handler must be armed first because that message opens only once Yes is
        // pressed.
        TestSupport::AnswerNextModal([&](QWidget* confirm) {
            TestSupport::AnswerNextModal([&](QWidget* error) {
                ++messages;
                QTest::mouseClick(error->findChild<QAbstractButton*>("bOk"), Qt::LeftButton);
            });
            QTest::mouseClick(confirm->findChild<QAbstractButton*>("bYes"), Qt::LeftButton);
        });
        window->miDeleteWord->trigger();
        // Read only after trigger has returned, by which time the armed handlers have run.
        return messages;
    }
    std::u16string UserWordsOf(char16_t letter)
    {
        std::u16string text;
        // Reads the letter's words from the dictionary itself rather than from the window's list,
        // so a check sees what the dictionary holds even if the list is stale.
        window->Dictionary->GetLetterWords(letter, false, text, true);
        return text;
    }
    // Runs Command; true when it opened a modal window (which is closed at once).
    template <typename F> bool OpensModal(F command)
    {
        bool opened = false;
        // The handler is armed for 300 ms and the helper then waits 350 ms, so a modal that does
        // appear has been recorded and closed before the result is read. If none appears, opened
        // stays false.
        TestSupport::AnswerNextModal(
            [&](QWidget* modal) {
                opened = true;
                modal->close();
            },
            300);
        command();
        QTest::qWait(350);
        return opened;
    }
    void Copy(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        // Lets the window react to the clipboard change before the next check runs.
        QCoreApplication::processEvents();
    }

    TProgramFolder folder{{EnglishGerman(), GermanEnglish()}};
    std::unique_ptr<TfLexDictionary> window;
    std::vector<WordCommands::TWordEditRequest> requests;
    // Saved in SetUp and restored in TearDown.
    WordCommands::TWordEditorOpener previousOpener;
};

}  // namespace

TEST_F(MainWindowWordCommands, DeletingTheFirstWordOfABlockClearsTheArticle)
{
    Open();
    // The letter A already lists apple and arm, so the list becomes aardvark, apple, arm, axe, and
    // aardvark sits at index 0.
    AddUserWords({{u"aardvark", "aardvark - Erdferkel"}, {u"axe", "axe - Axt"}});
    Look("aardvark");
    ASSERT_EQ(window->SelectedIndex(), 0);
    ASSERT_TRUE(window->reDescription->toPlainText().contains("Erdferkel"));
    TestSupport::ClickInNextModal("bYes");
    window->miDeleteWord->trigger();
    // Nothing stands before index 0, so no word is shown afterwards: the article is empty and the
    // selection is -1.
    EXPECT_EQ(Words(), QStringList({"apple", "arm", "axe"}));
    EXPECT_TRUE(window->reDescription->toPlainText().isEmpty());
    EXPECT_EQ(window->SelectedIndex(), -1);
    // Checks the dictionary as well, not just the list.
    EXPECT_EQ(UserWordsOf(u'A').find(u"aardvark"), std::u16string::npos);

    // A later word: the one before it is shown.
    Look("axe");
    // The list is now apple, arm, axe, so axe is at index 2. Deleting it shows the word before it,
    // arm, at index 1.
    ASSERT_EQ(window->SelectedIndex(), 2);
    TestSupport::ClickInNextModal("bYes");
    window->miDeleteWord->trigger();
    EXPECT_EQ(Words(), QStringList({"apple", "arm"}));
    EXPECT_EQ(window->SelectedWord(), "arm");
    EXPECT_TRUE(window->reDescription->toPlainText().contains("Arm"));
}

TEST_F(MainWindowWordCommands, ADeleteThatCannotBeWrittenIsReportedAndKeepsTheWord)
{
    Open();
    AddUserWords({{u"aardvark", "aardvark - Erdferkel"}, {u"abacus", "abacus - Abakus"}});
    // A reference dynamic_cast throws std::bad_cast if the dictionary is of another kind, so the
    // test stops here rather than reading a wrong file name.
    const auto& maker = dynamic_cast<const TTavorDictionary&>(*window->Dictionary);
    const QString userWords = QString::fromStdString(maker.UserWordsFileName());
    QFile file(userWords);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A byte snapshot of the user words file, taken before the delete, to prove later that the
    // failed rewrite left it untouched.
    const QByteArray before = file.readAll();
    file.close();
    Look("aardvark");
    // No room for the rewrite: it fails as on a full disk.
    const TestFiles::TFileSizeLimit limit(100);
    EXPECT_EQ(DeleteAnsweringYes(), 1);
    // The message must name the user words file that could not be written.
    EXPECT_TRUE(TestSupport::LastModalText().contains(QFileInfo(userWords).fileName()));
    EXPECT_TRUE(Words().contains("aardvark"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must be unchanged byte for byte, not truncated by the failed rewrite.
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(MainWindowWordCommands, AWordAnotherProgramDeletedIsReportedAndTheListShowsTheFileAsItIs)
{
    SettingsTest::WriteRealLanguageFile(folder.Path());
    Open();
    ASSERT_EQ(window->Dictionary->AddWord(u"ant", Rtf("ant - Ameise")), 0);
    ASSERT_EQ(window->Dictionary->AddWord(u"axe", Rtf("axe - Axt")), 0);
    Look("ant");
    ASSERT_EQ(Words(), (QStringList{"ant", "apple", "arm", "axe"}));
    ASSERT_EQ(window->SelectedWord(), "ant");
    EXPECT_TRUE(window->reDescription->toPlainText().contains("Ameise"));
    // The other program deletes "ant" while this one still shows it.
    TTavorDictionary other((folder.Path() + "Data/ENGGER_T").toStdString());
    ASSERT_EQ(other.DeleteWord(u"ant"), 0);

    // "ant" is gone from the file: the delete says so, changes nothing and shows the words
    // as they are now.
    EXPECT_EQ(DeleteAnsweringYes(), 1);
    EXPECT_TRUE(TestSupport::LastModalText().contains("could not be saved"))
        << TestSupport::LastModalText().toStdString();
    // After the failed delete the list is read again from the file, so ant is gone from it.
    EXPECT_EQ(Words(), (QStringList{"apple", "arm", "axe"}));
    std::u16string left;
    other.GetLetterWords(u'a', false, left, true);
    // Only axe remains among the user words of A, each word ended by CR LF. Apple and arm are not
    // among the user words.
    EXPECT_EQ(left, u"axe\r\n");
}

TEST_F(MainWindowWordCommands, NoKeepsTheWordAndTheMakersWordsAreNeitherEditedNorDeleted)
{
    Open();
    AddUserWords({{u"axe", "axe - Axt"}});
    Look("axe");
    // Answering No to the confirmation must leave the list as it was.
    TestSupport::ClickInNextModal("bNo");
    window->miDeleteWord->trigger();
    EXPECT_EQ(Words(), QStringList({"apple", "arm", "axe"}));

    Look("apple");
    // Apple is one of the maker's words: delete asks nothing at all, and edit records no request.
    EXPECT_FALSE(OpensModal([this] { window->miDeleteWord->trigger(); }));
    window->miEditWord->trigger();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(Words(), QStringList({"apple", "arm", "axe"}));
}

TEST_F(MainWindowWordCommands, EditOpensTheEditorOnTheUserWordShown)
{
    Open();
    AddUserWords({{u"hobby", "hobby - Steckenpferd"}, {u"horse", "horse - Pferd"}});
    Look("horse");
    ASSERT_EQ(window->SelectedWord(), "horse");
    QTest::mouseClick(window->bEdit, Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].Edit);
    // Hobby and horse were added in that order, so horse is index 1 among the H user words.
    EXPECT_EQ(requests[0].Index, 1);  // the second of the letter's user words
    EXPECT_EQ(requests[0].Word, "horse");
    EXPECT_NE(requests[0].Article.find("Pferd"), std::string::npos);
    // The article must be horse's own. Hobby's article contains "Pferd" only as part of
    // "Steckenpferd", so finding "Steckenpferd" would mean hobby's article was sent.
    EXPECT_EQ(requests[0].Article.find("Steckenpferd"), std::string::npos);

    // A new word opens the editor in add mode with no word filled in.
    window->aNewWord->trigger();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].Edit);
    EXPECT_TRUE(requests[1].Word.isEmpty());
}

TEST_F(MainWindowWordCommands, AdvancedSearchResultsAreNeverEditedNorDeleted)
{
    Open();
    AddUserWords({{u"hobby", "hobby - Steckenpferd"}});
    window->miAdvancedSearch->trigger();
    window->cbFind->setEditText("hous");
    QTest::mouseClick(window->bFund, Qt::LeftButton);
    ASSERT_GT(window->WordCount(), 0);
    // Every found row is selected and clicked, then delete and edit are tried on it. No
    // confirmation and no request may come from any row.
    for (int row = 0; row < window->WordCount(); ++row) {
        window->SetSelectedIndex(row);
        window->lbWordsClick();
        EXPECT_FALSE(OpensModal([this] { window->miDeleteWord->trigger(); }));
        window->miEditWord->trigger();
    }
    EXPECT_TRUE(requests.empty());
    // The user word must still be in the dictionary after all those attempts.
    EXPECT_NE(UserWordsOf(u'H').find(u"hobby"), std::u16string::npos);
}

TEST_F(MainWindowWordCommands, ExportCopiesTheUserWordsFile)
{
    Open();
    AddUserWords({{u"hobby", "hobby - Steckenpferd"}});
    const QString target = folder.Path() + "export.TDE";
    // Supplies the path the save dialog will return, so the export writes there without a real
    // dialog.
    TestSupport::AnswerNextFileDialog(target);
    window->aExport->trigger();
    ASSERT_TRUE(QFile::exists(target));
    QFile own(QString::fromStdString(folder.DataFile("ENGGER_T.TDE")));
    QFile copy(target);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    // The export must be a byte-for-byte copy of the user words file.
    EXPECT_EQ(own.readAll(), copy.readAll());
}

TEST_F(MainWindowWordCommands, ClipboardTextIsTrimmedAndCutBeforeItIsLookedUp)
{
    // Trimmed text of 25 characters is kept whole, while 26 characters are cut to the first 24.
    // Leading whitespace is trimmed however long it is, so 100000 spaces followed by house gives
    // house.
    EXPECT_EQ(WordCommands::CutClipboardText(" \t" + QString(25, 'h') + "\r\n"), QString(25, 'h'));
    EXPECT_EQ(WordCommands::CutClipboardText(QString(26, 'h')), QString(24, 'h'));
    EXPECT_EQ(WordCommands::CutClipboardText(QString(100000, ' ') + "house"), "house");

    Open();
    window->Settings.ClipTranslate = true;
    // With Delicate off, a copy goes into the search box and the list, as checked below. The
    // balloon test switches it on.
    window->Settings.Delicate = false;
    Copy("  household" + QString(14, 'x') + "\n");  // 25 characters once trimmed
    EXPECT_EQ(window->cbFind->currentText(), "household" + QString(14, 'x'));
    EXPECT_EQ(window->SelectedWord(), "household");
    // 6 letters plus 20 make 26, over the limit, so the box gets houses followed by 18 y, that is
    // 24 characters.
    Copy("houses" + QString(20, 'y'));  // 26: the first 24 are looked up
    EXPECT_EQ(window->cbFind->currentText(), "houses" + QString(18, 'y'));
    EXPECT_EQ(window->SelectedWord(), "houses");
}

// A copy of several lines looks up its first line with text, and no line break, copied or
// typed, reaches the search box or the history file (which reads one entry a line).
TEST_F(MainWindowWordCommands, OnlyTheFirstLineOfACopyIsLookedUpAndKeptInTheHistory)
{
    qputenv("LEXORA_ADMIN", "1");
    Open();
    window->Settings.ClipTranslate = true;
    window->Settings.Delicate = false;
    window->Settings.AddToHistory = true;
    // Lines may be ended by LF or CR LF. Only the first, hat, is looked up.
    Copy("hat\nhouse\r\nmouse");
    EXPECT_EQ(window->cbFind->currentText(), "hat");
    EXPECT_EQ(window->SelectedWord(), "hat");
    // An empty first line is skipped and the spaces around houses are trimmed.
    Copy("\r\n  houses \r\narm");
    EXPECT_EQ(window->cbFind->currentText(), "houses");
    // U+2029, the Unicode paragraph separator, also ends a line.
    Copy(QString("mouse") + QChar(0x2029) + "arm");
    EXPECT_EQ(window->cbFind->currentText(), "mouse");
    Copy("hut\rhat" + QString(30, 'x'));  // the first line is short: looked up whole
    EXPECT_EQ(window->cbFind->currentText(), "hut");
    window->cbFind->setFocus();
    // Text with a line break put straight into the box, not through the clipboard, must also look
    // up only its first line.
    window->cbFind->lineEdit()->setText("arm\napple");  // as a paste into the box
    QTest::keyClick(window->cbFind, Qt::Key_Return);
    EXPECT_EQ(window->SelectedWord(), "arm");

    // Saving and loading the history again proves that each entry is stored as a single line, in
    // the order the lookups were made.
    window->SaveHistory();
    window->LoadHistory(false);
    QStringList history;
    for (int i = 0; i < window->cbFind->count(); ++i)
        history << window->cbFind->itemText(i);
    EXPECT_EQ(history, QStringList({"hat", "houses", "mouse", "hut", "arm"}));
}

TEST_F(MainWindowWordCommands, ClipboardTranslationShowsTheBalloonAndLeavesAdvancedSearch)
{
    Open();
    window->Settings.ClipTranslate = true;
    window->Settings.Delicate = true;
    // With Delicate on, the copy is shown in a balloon. The test leaves the balloon's time set to
    // 5.
    window->Settings.DelicateTime = 5;
    window->miAdvancedSearch->trigger();
    Copy("house");
    // The copy returns the window from advanced search to mode 0.
    EXPECT_EQ(window->SearchMode, 0);
    EXPECT_EQ(window->SelectedWord(), "house");
    QWidget* balloon = Balloon::CurrentBalloon();
    ASSERT_NE(balloon, nullptr);
    QStringList texts;
    for (QLabel* l : balloon->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("house"));
    EXPECT_TRUE(texts.join(' ').contains("Haus"));
    // Closed here so that no balloon is left open for the copy below or for later tests.
    Balloon::CloseBaloon();

    // Switched off from the tray menu: copies are left alone.
    window->miClipTran->trigger();
    EXPECT_FALSE(window->Settings.ClipTranslate);
    Copy("hat");
    EXPECT_EQ(window->cbFind->currentText(), "house");
}

TEST_F(MainWindowWordCommands, CopiesDuringAModalWindowOrShutDownAreIgnored)
{
    Open();
    window->Settings.ClipTranslate = true;
    window->Settings.Delicate = false;
    Copy("house");
    ASSERT_EQ(window->SelectedWord(), "house");
    // The copy is made while the modal is open. Closing the modal then lets ShowMessageBox return.
    TestSupport::AnswerNextModal([this](QWidget* modal) {
        Copy("hat");
        modal->close();
    });
    window->ShowMessageBox("busy", 0, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->cbFind->currentText(), "house");
    EXPECT_EQ(window->SelectedWord(), "house");

    // ShuttingDown is reset right after the copy, so later tests and the window's own shutdown are
    // not affected.
    ShuttingDown = true;
    Copy("mouse");
    ShuttingDown = false;
    EXPECT_EQ(window->cbFind->currentText(), "house");
}

TEST_F(MainWindowWordCommands, F3SearchesOnce)
{
    Open();
    window->miAdvancedSearch->trigger();
    window->cbFind->setEditText("hous");
    // Model resets are counted to tell how many searches ran.
    QSignalSpy resets(window->WordsModel, &QAbstractItemModel::modelReset);
    QTest::mouseClick(window->bFund, Qt::LeftButton);
    const int perSearch = resets.count();
    // Zero resets per search would make the F3 comparison below meaningless.
    ASSERT_GT(perSearch, 0);
    resets.clear();
    window->cbFind->setFocus();
    QTest::keyClick(window->cbFind->lineEdit(), Qt::Key_F3);
    // F3 in the box must cause as many resets as one button search, not two searches' worth.
    EXPECT_EQ(resets.count(), perSearch);
}

TEST_F(MainWindowWordCommands, HotKeyReversesAndCtrlAInTheSearchBoxAddsToTheList)
{
    Open();
    window->Settings.HotKey = 0x4000 | 'R';  // Ctrl+R
    ASSERT_EQ(window->CurrentDictionaryFile, "ENGGER_T");
    window->cbFind->setFocus();
    QTest::keyClick(window->cbFind->lineEdit(), Qt::Key_R, Qt::ControlModifier);
    // The hot key, pressed in the search box, swaps the direction to the reverse dictionary; a
    // second press swaps it back.
    EXPECT_EQ(window->CurrentDictionaryFile, "GERENG_T");
    QTest::keyClick(window->cbFind->lineEdit(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(window->CurrentDictionaryFile, "ENGGER_T");

    // Enabled first, since Qt's QAction::trigger does nothing on a disabled action.
    window->miAddToList->setEnabled(true);
    QSignalSpy added(window->miAddToList, &QAction::triggered);
    window->cbFind->setEditText("house");
    QTest::keyClick(window->cbFind->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(added.count(), 1);
    // Ctrl+A adds to the list once, and the box text stays as it was.
    EXPECT_EQ(window->cbFind->currentText(), "house");
}

TEST(MainWindowUserDictionary, AdvancedSearchNeverDeletesAnotherWordOfTheSection)
{
    // A user dictionary (kind 2) alone in the catalogue, with three H words.
    TProgramFolder folder{{}};
    ASSERT_NO_FATAL_FAILURE(InstallMyWords(folder));
    TfLexDictionary window(folder.Path());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.SelectedDictionaryKind(), 2);
    for (const char16_t* w : {u"hat", u"house", u"hut"})
        ASSERT_EQ(window.Dictionary->AddWord(w, Rtf("x")), 0);

    window.miAdvancedSearch->trigger();
    window.cbFind->setEditText("hu");
    QTest::mouseClick(window.bFund, Qt::LeftButton);
    // Only hut contains "hu"; it is the third of the three H words.
    ASSERT_EQ(window.WordCount(), 1);  // "hut", the third word of its section
    window.SetSelectedIndex(0);
    window.lbWordsClick();
    bool asked = false;
    // If a confirmation did appear, the handler clicks Yes, so a wrongly allowed delete would
    // really happen and show up in the check on the H words.
    TestSupport::AnswerNextModal(
        [&](QWidget* modal) {
            asked = true;
            if (QWidget* yes = modal->findChild<QWidget*>("bYes"))
                QTest::mouseClick(yes, Qt::LeftButton);
            else
                modal->close();
        },
        300);
    window.miDeleteWord->trigger();
    QTest::qWait(350);
    EXPECT_FALSE(asked);
    std::u16string words;
    window.Dictionary->GetLetterWords(u'H', false, words, false);
    // All three words must still be there, in order and each ended by CR LF.
    EXPECT_EQ(words, u"hat\r\nhouse\r\nhut\r\n");
}
