// The settings window's dictionaries page: the rows of a source language, enabling, install,
// removal (only a plain folder of Data/ is ever deleted) and the repair of the sound place.
#include "app/InterfaceForm.h"
#include "app/mainwindow/LexDictionary.h"
#include "engine/DictManager.h"
#include "tests/app/InterfaceFormTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"
#include "tests/qtsupport/ModalAnswer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace MainWindowTest;
using namespace SettingsTest;

namespace {

// Members are destroyed in reverse order: Form first, then Main, and the program folder last, so
// both windows are gone before their folder is.
struct TDictionariesPage {
    TProgramFolder Folder;
    std::unique_ptr<TfLexDictionary> Main;
    std::unique_ptr<TfInterface> Form;

    explicit TDictionariesPage(std::vector<TTestDictionary> dictionaries = {EnglishGerman(), GermanEnglish()},
                               const std::function<void(TProgramFolder&)>& prepare = {})
        : Folder(dictionaries)
    {
        WriteRealLanguageFile(Folder.Path());
        // Prepare runs after the folder and language file are written and before the main window
        // opens, so what it changes in the catalogue is what the windows read.
        if (prepare)
            prepare(Folder);
        Main = std::make_unique<TfLexDictionary>(Folder.Path());
        Main->show();
        // The settings form is made with the main window as its parent and is switched to the
        // dictionaries page, so that page's widgets are the ones shown.
        Form = std::make_unique<TfInterface>(Main.get());
        Form->show();
        Form->pcSettings->setCurrentWidget(Form->tsDictionarys);
    }
    QString Data() const { return Folder.Path() + "Data/"; }
    // Clicks row I of the list of dictionaries.
    void ClickRow(int i)
    {
        QTreeWidget* v = Form->ListView1;
        const QRect r = v->visualItemRect(v->topLevelItem(i));
        // The click lands 60 pixels right of the row's left edge, which puts it to the right of
        // the check box (compare the box position worked out in AnUncheckedDictionary...).
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
    }
    void ClickSource(int i)
    {
        QListWidget* l = Form->lbDictionarys;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(i)).center());
    }
};

// Answers the next modal windows one after the other by clicking these buttons; the texts of
// the windows answered go to Texts.
// A window that may not come is waited for TimeoutMs from the answer before it.
void AnswerModals(QStringList buttons, std::shared_ptr<QStringList> texts, int timeoutMs = TestSupport::kModalTimeoutMs)
{
    // The recursion stops once every button has been used.
    if (buttons.isEmpty())
        return;
    // Buttons is a copy, and the lambda below captures what is left of it by value, so each answer
    // carries only the buttons still to come.
    const QString button = buttons.takeFirst();
    TestSupport::AnswerNextModal(
        [=](QWidget* modal) {
            // The text is taken before the click, while the window is still open.
            texts->append(TestSupport::LastModalText());
            // The next answer is registered before this click, because the click may open the next
            // modal window right away, and that window needs an answer already waiting.
            AnswerModals(buttons, texts, timeoutMs);
            // The button is found by object name, e.g. bYes.
            if (auto* b = modal->findChild<QAbstractButton*>(button))
                QTest::mouseClick(b, Qt::LeftButton);
        },
        timeoutMs);
}

// Drops an answer that was not needed: the windows of a click come within it.
void ExpireAnswers()
{
    // Called after clicks that opened fewer windows than answers were registered, so a leftover
    // answer cannot close a window of a later step or case.
    TestSupport::CancelModalAnswers();
}

TTestDictionary EnglishFrench()
{
    // Copies EnglishGerman, so publisher and the other fields stay the same; only the file name
    // and the pair change.
    TTestDictionary d = EnglishGerman();
    d.FileName = "ENGFRE_T";
    d.Pair = "ENGFRE";
    return d;
}

}  // namespace

TEST(InterfaceFormDictionaries, ListsTheSourceLanguagesAndTheirDictionaries)
{
    TDictionariesPage p({EnglishGerman(), GermanEnglish(), EnglishFrench()});
    TfInterface& f = *p.Form;
    // Three dictionaries but two source languages, English (ENGGER, ENGFRE) and German.
    ASSERT_EQ(f.lbDictionarys->count(), 2);
    EXPECT_EQ(f.lbDictionarys->item(0)->text(), "English");
    EXPECT_EQ(f.lbDictionarys->item(1)->text(), "German");
    ASSERT_EQ(f.ListView1->topLevelItemCount(), 2);
    // Rows of the English source follow the catalogue order: German, then French.
    EXPECT_EQ(f.ListView1->topLevelItem(0)->text(0), "German");
    EXPECT_EQ(f.ListView1->topLevelItem(1)->text(0), "French");
    EXPECT_EQ(f.ListView1->topLevelItem(0)->text(1), "Test");
    EXPECT_EQ(f.ListView1->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(TfInterface::RowImage(f.ListView1->topLevelItem(0)), diNoSounds);
    EXPECT_FALSE(f.bCopy->isEnabled());

    // With the German source chosen, its one dictionary shows as the row "English".
    p.ClickSource(1);
    ASSERT_EQ(f.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(f.ListView1->topLevelItem(0)->text(0), "English");
    p.ClickRow(0);
    // The tooltip describes the clicked row: its language and its publisher.
    EXPECT_TRUE(f.ListView1->toolTip().contains("German")) << f.ListView1->toolTip().toStdString();
    EXPECT_TRUE(f.ListView1->toolTip().contains("Publisher: Test"));
}

TEST(InterfaceFormDictionaries, AnUncheckedDictionaryLeavesTheChoosersOnApplyOnly)
{
    TDictionariesPage p({EnglishGerman(), GermanEnglish(), EnglishFrench()});
    TfInterface& f = *p.Form;
    QTreeWidgetItem* french = f.ListView1->topLevelItem(1);
    const QRect r = f.ListView1->visualItemRect(french);
    // The check box sits at the row's left, before its image.
    const int box = f.ListView1->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 4;
    QTest::mouseClick(f.ListView1->viewport(), Qt::LeftButton, {}, QPoint(r.left() + box, r.center().y()));
    ASSERT_EQ(french->checkState(0), Qt::Unchecked);
    // EnabledFlags follows catalogue order, so index 2 is ENGFRE_T, the third record.
    EXPECT_EQ(f.EnabledFlags.at(2), 0);
    EXPECT_EQ(p.Main->DictManager->Records[2].Enabled, 1);  // nothing before Apply
    EXPECT_EQ(p.Main->cbTo->count(), 2);

    // bOk applies the change: the record is disabled and French leaves the target chooser.
    QTest::mouseClick(f.bOk, Qt::LeftButton);
    EXPECT_EQ(p.Main->DictManager->Records[2].Enabled, 0);
    EXPECT_EQ(p.Main->cbTo->count(), 1);
    EXPECT_EQ(p.Main->CurrentDictionaryFile, "ENGGER_T");
    // A fresh TDictManager reads the catalogue back from disk, so the change was saved as well as
    // applied.
    TDictManager stored(p.Folder.DataFile("DICTIONARYS.DNT"));
    EXPECT_EQ(stored.Records[2].Enabled, 0);
}

TEST(InterfaceFormDictionaries, ApplyKeepsTheDictionaryThatWasShown)
{
    TDictionariesPage p({EnglishGerman(), GermanEnglish(), EnglishFrench()});
    // The form the page opened is closed first, so the dictionary switch happens with no form
    // open.
    p.Form->reject();
    p.Main->cbFrom->setCurrentIndex(0);
    p.Main->cbTo->setCurrentIndex(1);
    p.Main->cbToChange(p.Main->cbTo);
    ASSERT_EQ(p.Main->CurrentDictionaryFile, "ENGFRE_T");
    // This new form opens after the switch, and its OK must not move the chooser back to index 0.
    TfInterface form(p.Main.get());
    form.show();
    QTest::mouseClick(form.bOk, Qt::LeftButton);
    EXPECT_EQ(p.Main->cbTo->currentIndex(), 1);
    EXPECT_EQ(p.Main->CurrentDictionaryFile, "ENGFRE_T");
}

TEST(InterfaceFormDictionaries, RemovingADictionaryDeletesItsSoundFolderWhenAsked)
{
    TDictionariesPage p({EnglishGerman(), GermanEnglish(), EnglishFrench()});
    // Gives the French dictionary a sound folder in Data, named after its file name.
    MakeFolder(p.Data() + "ENGFRE_T", {"1.idx", "1.snd"});
    TfInterface& f = *p.Form;
    p.ClickRow(1);
    auto texts = std::make_shared<QStringList>();
    // Two yes answers: the first confirms removal, the second agrees to delete the sound folder.
    AnswerModals({"bYes", "bYes"}, texts);
    QTest::mouseClick(f.bRemove, Qt::LeftButton);
    ASSERT_EQ(texts->size(), 2);
    EXPECT_TRUE(texts->at(0).contains("Remove the selected dictionary"));
    EXPECT_TRUE(texts->at(1).contains("sound folder"));
    EXPECT_FALSE(QDir(p.Data() + "ENGFRE_T").exists());
    EXPECT_EQ(p.Main->DictManager->Count(), 2);
    EXPECT_EQ(TDictManager(p.Folder.DataFile("DICTIONARYS.DNT")).Count(), 2);
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 1);
    // EnabledFlags shrinks along with the catalogue, from 3 to 2.
    EXPECT_EQ(f.EnabledFlags.size(), 2u);
    EXPECT_EQ(p.Main->cbTo->count(), 1);
    EXPECT_TRUE(QFile::exists(p.Data() + "ENGFRE_T.TDD"));  // the dictionary file itself stays
}

TEST(InterfaceFormDictionaries, RemovalKeepsTheSoundFolderWhenTheAnswerIsNo)
{
    TDictionariesPage p;
    MakeFolder(p.Data() + "ENGGER_T", {"1.snd"});
    auto texts = std::make_shared<QStringList>();
    p.ClickRow(0);
    // Yes to removal, no to the folder: the record goes, the folder stays.
    AnswerModals({"bYes", "bNo"}, texts);
    QTest::mouseClick(p.Form->bRemove, Qt::LeftButton);
    EXPECT_EQ(texts->size(), 2);
    EXPECT_TRUE(QFile::exists(p.Data() + "ENGGER_T/1.snd"));
    EXPECT_EQ(p.Main->DictManager->Count(), 1);
    // With ENGGER_T removed, the main window moves to GERENG_T, the only dictionary left.
    EXPECT_EQ(p.Main->CurrentDictionaryFile, "GERENG_T");
}

TEST(InterfaceFormDictionaries, AFileNameThatIsNoPlainFolderOfDataDeletesNothing)
{
    // Each case builds a fresh page, so no case sees a folder or catalogue left by another.
    for (const char* name : {"../x", "", "..", "."}) {
        SCOPED_TRACE(name);
        TDictionariesPage p({EnglishGerman(), GermanEnglish()}, [&](TProgramFolder& folder) {
            TDictManager manager(folder.DataFile("DICTIONARYS.DNT"));
            // Record 0's file name is overwritten and saved before the windows read the catalogue.
            manager.Records[0].DictionaryFile.Assign(name);
            manager.SaveAll();
        });
        // "x" beside Data is where "../x" would point if it were followed.
        MakeFolder(p.Folder.Path() + "x", {"keep"});
        MakeFolder(p.Data() + "ENGGER_T", {"1.snd"});
        auto texts = std::make_shared<QStringList>();
        p.ClickSource(0);
        p.ClickRow(0);
        // Two answers are offered, but only the first window may come; ExpireAnswers drops the
        // second.
        AnswerModals({"bYes", "bYes"}, texts);
        QTest::mouseClick(p.Form->bRemove, Qt::LeftButton);
        ExpireAnswers();
        EXPECT_EQ(texts->size(), 1);  // no question about a folder
        // The record itself is still removed; only the folder deletion is skipped.
        EXPECT_EQ(p.Main->DictManager->Count(), 1);
        EXPECT_TRUE(QFile::exists(p.Folder.Path() + "x/keep"));
        EXPECT_TRUE(QFile::exists(p.Data() + "DICTIONARYS.DNT"));
        EXPECT_TRUE(QFile::exists(p.Data() + "ENGGER_T/1.snd"));
    }
}

TEST(InterfaceFormDictionaries, RemovingTheLastDictionaryEmptiesTheMainWindow)
{
    TDictionariesPage p({EnglishGerman()});
    auto texts = std::make_shared<QStringList>();
    p.ClickRow(0);
    AnswerModals({"bYes"}, texts);
    // Removing the only dictionary leaves both language choosers and the word list empty.
    QTest::mouseClick(p.Form->bRemove, Qt::LeftButton);
    EXPECT_EQ(p.Main->DictManager->Count(), 0);
    EXPECT_EQ(p.Form->lbDictionarys->count(), 0);
    EXPECT_EQ(p.Main->cbFrom->count(), 0);
    EXPECT_EQ(p.Main->cbTo->count(), 0);
    EXPECT_EQ(p.Main->WordCount(), 0);
    EXPECT_TRUE(p.Main->CurrentDictionaryFile.isEmpty());
}

TEST(InterfaceFormDictionaries, InstallAddsADictionaryAndRefusesTheOpenOne)
{
    TDictionariesPage p;
    // A third dictionary in Data/ that is not in the catalogue yet.
    TTestDictionary french = EnglishFrench();
    {
        // The scratch folder only makes ENGFRE_T.TDD; the file is copied into Data, and the
        // scratch folder goes when the block ends.
        TProgramFolder scratch({french});
        QFile::copy(QString::fromStdString(scratch.DataFile("ENGFRE_T.TDD")), p.Data() + "ENGFRE_T.TDD");
    }
    // Points XDG_CONFIG_HOME into the test folder for the rest of this run.
    qputenv("XDG_CONFIG_HOME", (p.Folder.Path() + "config").toLocal8Bit());
    TestSupport::AnswerNextFileDialog(p.Data() + "ENGFRE_T.TDD");
    QTest::mouseClick(p.Form->bInstall, Qt::LeftButton);
    EXPECT_EQ(p.Main->DictManager->Count(), 3);
    EXPECT_EQ(p.Form->EnabledFlags.size(), 3u);
    // The new dictionary shares the English source, so it shows as a second row there.
    EXPECT_EQ(p.Form->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(p.Main->cbTo->count(), 2);

    auto texts = std::make_shared<QStringList>();
    // ENGGER_T.TDD is the dictionary the main window has open; installing it gives the "not a
    // dictionary" message, and the count stays 3.
    TestSupport::AnswerNextFileDialog(p.Data() + "ENGGER_T.TDD");
    AnswerModals({"bOk"}, texts);
    QTest::mouseClick(p.Form->bInstall, Qt::LeftButton);
    ASSERT_EQ(texts->size(), 1);
    EXPECT_TRUE(texts->at(0).contains("not a dictionary"));
    EXPECT_EQ(p.Main->DictManager->Count(), 3);

    // GERENG_T is already in the catalogue, so a second message says so.
    TestSupport::AnswerNextFileDialog(p.Data() + "GERENG_T.TDD");
    AnswerModals({"bOk"}, texts);
    QTest::mouseClick(p.Form->bInstall, Qt::LeftButton);
    ASSERT_EQ(texts->size(), 2);
    EXPECT_TRUE(texts->at(1).contains("already installed"));
}

TEST(InterfaceFormDictionaries, AnInstallThatCannotWriteTheCatalogueIsReportedAndChangesNothing)
{
    TDictionariesPage p;
    {
        TProgramFolder scratch({EnglishFrench()});
        QFile::copy(QString::fromStdString(scratch.DataFile("ENGFRE_T.TDD")), p.Data() + "ENGFRE_T.TDD");
    }
    const std::string catalogue = p.Main->DictManager->CatalogueFile;
    const std::string before = TestFiles::ReadFile(catalogue);
    auto texts = std::make_shared<QStringList>();
    TestSupport::AnswerNextFileDialog(p.Data() + "ENGFRE_T.TDD");
    AnswerModals({"bOk"}, texts);
    {
        // The limit covers only the install click and ends when the block closes.
        const TestFiles::TFileSizeLimit full(before.size() + 100);  // short of a third record
        QTest::mouseClick(p.Form->bInstall, Qt::LeftButton);
    }
    ASSERT_EQ(texts->size(), 1);
    // The message names the catalogue file that could not be written.
    EXPECT_TRUE(texts->at(0).contains("DICTIONARYS.DNT"));
    EXPECT_EQ(p.Main->DictManager->Count(), 2);
    EXPECT_EQ(p.Form->ListView1->topLevelItemCount(), 1);
    // On disk the catalogue is byte for byte what it was before.
    EXPECT_EQ(TestFiles::ReadFile(catalogue), before);
}

TEST(InterfaceFormDictionaries, ASoundPlaceThatTheDataFolderContradictsIsRepairedAndSaved)
{
    TDictionariesPage p({EnglishGerman(), GermanEnglish()}, [](TProgramFolder& folder) {
        // Both stored values are set before the windows open, against what Data holds.
        SetStoredSoundSource(folder, 0, 1);  // marked copied, but no folder
        SetStoredSoundSource(folder, 1, 0);  // on the CD, but a copy is there
        MakeFolder(folder.Path() + "Data/GERENG_T", {"1.snd"});
    });
    // Record 0 has no folder, so it shows as on CD, and 0 is written back to the catalogue.
    EXPECT_EQ(TfInterface::RowImage(p.Form->ListView1->topLevelItem(0)), diSoundsOnCD);
    EXPECT_EQ(StoredSoundSource(p.Folder, 0), 0);
    p.ClickSource(1);
    // Record 1 has a folder in Data, so it shows as on disk and is stored as 1.
    EXPECT_EQ(TfInterface::RowImage(p.Form->ListView1->topLevelItem(0)), diSoundsOnDisk);
    EXPECT_EQ(StoredSoundSource(p.Folder, 1), 1);
    p.ClickRow(0);
    EXPECT_TRUE(p.Form->bCopy->isEnabled());
    // With sounds on disk, the copy button offers to go back to the CD.
    EXPECT_EQ(p.Form->bCopy->text(), "Use sounds from CD");
}

TEST(InterfaceFormDictionaries, ALinkNamedLikeTheSoundFolderIsNeitherFollowedNorDeleted)
{
    QTemporaryDir elsewhere;
    MakeFolder(elsewhere.path() + "/sounds", {"precious"});
    TDictionariesPage p({EnglishGerman()}, [&](TProgramFolder& folder) {
        SetStoredSoundSource(folder, 0, 1);
        // A symbolic link sits where the sound folder would be, pointing outside the program
        // folder.
        QFile::link(elsewhere.path() + "/sounds", folder.Path() + "Data/ENGGER_T");
    });
    // The link does not count as a copied sound folder, so the row shows on CD.
    EXPECT_EQ(TfInterface::RowImage(p.Form->ListView1->topLevelItem(0)), diSoundsOnCD);
    auto texts = std::make_shared<QStringList>();
    p.ClickRow(0);
    AnswerModals({"bYes", "bYes"}, texts);
    QTest::mouseClick(p.Form->bRemove, Qt::LeftButton);
    ExpireAnswers();
    // Only the removal question comes, with none about a folder, and the files behind the link are
    // kept.
    EXPECT_EQ(texts->size(), 1);
    EXPECT_TRUE(QFile::exists(elsewhere.path() + "/sounds/precious"));
}

TEST(InterfaceFormDictionaries, OnlyAnAdministratorSeesAndChangesTheDictionaries)
{
    // The variable is set in prepare, before either window opens.
    TDictionariesPage p({EnglishGerman()}, [](TProgramFolder&) { qputenv("LEXORA_ADMIN", "0"); });
    EXPECT_EQ(p.Form->lbDictionarys->count(), 0);
    EXPECT_EQ(p.Form->ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(p.Form->bInstall->isEnabled());
    EXPECT_FALSE(p.Form->bRemove->isEnabled());
    EXPECT_FALSE(p.Form->bCopy->isEnabled());
    QTest::mouseClick(p.Form->bOk, Qt::LeftButton);
    EXPECT_EQ(p.Main->DictManager->Records[0].Enabled, 1);
    // Restored for later tests; only EXPECTs come before it, so it is always reached.
    qputenv("LEXORA_ADMIN", "1");
}

// By keyboard alone: the row with the focus is the selected row, so Remove acts on it, also
// when a language has a single dictionary (no other row to move to).
TEST(InterfaceFormDictionaries, TheRowTheKeysReachIsTheRowRemoved)
{
    struct TCase {
        std::vector<TTestDictionary> Dictionaries;
        QList<QKeyCombination> Keys;
        // Removed is a row index under the English source, the first in the source list.
        int Removed;  // the row of the English source removed
    };
    const std::vector<TCase> cases = {
        {{EnglishGerman(), GermanEnglish()}, {Qt::Key_Home}, 0},
        {{EnglishGerman(), GermanEnglish()}, {Qt::Key_Down}, 0},
        {{EnglishGerman(), GermanEnglish()}, {QKeyCombination(Qt::ControlModifier, Qt::Key_Space)}, 0},
        {{EnglishGerman(), GermanEnglish(), EnglishFrench()}, {Qt::Key_Down}, 1},
        {{EnglishGerman(), GermanEnglish(), EnglishFrench()}, {Qt::Key_End, Qt::Key_Home}, 0},
    };
    for (const TCase& c : cases) {
        TDictionariesPage p(c.Dictionaries);
        TfInterface& f = *p.Form;
        // Keys reach the form only once it is the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        const QString removed = f.ListView1->topLevelItem(c.Removed)->text(0);
        SCOPED_TRACE(removed.toStdString() + " of " + std::to_string(c.Dictionaries.size()));
        f.lbDictionarys->setFocus();
        // Tab from the source list moves focus to the dictionary list.
        QTest::keyClick(f.lbDictionarys, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.ListView1);
        for (const QKeyCombination key : c.Keys)
            QTest::keyClick(f.ListView1, key.key(), key.keyboardModifiers());
        QTreeWidgetItem* current = f.ListView1->currentItem();
        ASSERT_NE(current, nullptr);
        EXPECT_TRUE(current->isSelected());
        EXPECT_EQ(current->text(0), removed);
        EXPECT_EQ(current->checkState(0), Qt::Checked);  // Ctrl+Space selects, it does not untick

        // Two more Tabs reach bRemove, which is checked before Space presses it.
        QTest::keyClick(f.ListView1, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.bRemove);
        auto texts = std::make_shared<QStringList>();
        AnswerModals({"bYes"}, texts);
        QTest::keyClick(f.bRemove, Qt::Key_Space);
        ExpireAnswers();
        // Each case removes exactly one catalogue record.
        EXPECT_EQ(p.Main->DictManager->Count(), static_cast<int>(c.Dictionaries.size()) - 1);
        ASSERT_EQ(texts->size(), 1);
        bool stillThere = false;
        // Every source is made current in turn, but rows are compared only while the first source
        // is current; under another source, a row of the same text belongs to a different
        // dictionary.
        for (int s = 0; s < f.lbDictionarys->count(); ++s) {
            f.lbDictionarys->setCurrentRow(s);
            for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
                stillThere |= s == 0 && f.ListView1->topLevelItem(i)->text(0) == removed;
        }
        EXPECT_FALSE(stillThere);
    }
}
