// The program's own windows' buttons by keyboard: the settings window on each page, About, the
// main window and the questions it asks (the package, update and list questions). In a fresh
// window each, Tab to a button and press Enter or Space, or click it: the three do the same.
// Enter in a field presses the default button; Escape cancels.
#include "app/About.h"
#include "app/InterfaceForm.h"
#include "app/Settings.h"
#include "app/mainwindow/LexDictionary.h"
#include "engine/LearnDictionary.h"
#include "components/InterfaceText.h"
#include "components/MessageForm.h"
#include "tests/app/InterfaceFormTestSupport.h"
#include "tests/qtsupport/ButtonPress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace MainWindowTest;
using namespace TestSupport;

namespace {

// The main window on a folder of its own, with the real interface languages.
class TMain : public TWindowUnderTest {
public:
    TMain()
    {
        SettingsTest::WriteRealLanguageFile(folder_.Path());
        main_ = std::make_unique<TfLexDictionary>(folder_.Path());
    }
    TfLexDictionary& Main() { return *main_; }
    QWidget* Window() override { return main_.get(); }
    QString Folder() const override { return QDir(folder_.Path()).absolutePath(); }
    QString Effects() override
    {
        TSettings stored;
        LoadSettings(stored);
        return QStringLiteral("on top %1 stored %2, dictionary %3 of %4, list %5")
            .arg(main_->Settings.StayOnTop)
            .arg(stored.StayOnTop)
            .arg(main_->CurrentDictionaryFile)
            .arg(main_->DictManager->Count())
            .arg(main_->lbList->count());
    }

private:
    TProgramFolder folder_{{EnglishGerman(), GermanEnglish()}};
    std::unique_ptr<TfLexDictionary> main_;
};

// The settings window on one page, "Always on top" switched on (OK stores it, Cancel does not);
// on the dictionaries page a dictionary chosen, on the translation page the pop-up's time open.
class TSettingsWindow : public TMain {
public:
    explicit TSettingsWindow(QWidget* TfInterface::*page)
    {
        form_ = std::make_unique<TfInterface>(&Main());
        ShowActive(form_.get());
        Tick(form_->cbStayOnTop);
        QWidget* shown = form_.get()->*page;
        form_->pcSettings->setCurrentWidget(shown);
        if (shown == form_->tsTranslation && !form_->cbClipTranslate->isChecked())
            Tick(form_->cbClipTranslate);
        if (shown == form_->tsDictionarys) {
            QTreeWidget* rows = form_->ListView1;
            EXPECT_GT(rows->topLevelItemCount(), 0);
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                              rows->visualItemRect(rows->topLevelItem(0)).center());
        }
    }
    QWidget* Window() override { return form_.get(); }

private:
    static void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

    std::unique_ptr<TfInterface> form_;
};

class TAboutBox : public TWindowUnderTest {
public:
    TAboutBox()
    {
        strings_.SetTextStr(u"AboutCaption=About\r\nAboutDictionaries=Dictionaries: \r\nOK=OK\r\n");
        about_ = std::make_unique<TfAbout>(strings_);
        ShowActive(about_.get());
    }
    QWidget* Window() override { return about_.get(); }

private:
    TWideStringList strings_;
    std::unique_ptr<TfAbout> about_;
};

// The main window with "hat" in a new learning list and shown from there, "house" found in
// the word list: each button of the window and of the list has work.
class TMainWindow : public TMain {
public:
    TMainWindow()
    {
        ShowActive(&Main());
        Find("hat");
        QTest::mouseClick(Main().bAddToList, Qt::LeftButton);
        Main().LearnDictionary->Modified = false;  // closing it asks nothing
        Find("house");
        QListWidget* list = Main().lbList;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        Main().cbFind->setFocus();
    }

private:
    void Find(const char* word)
    {
        Main().cbFind->setFocus();
        Main().cbFind->lineEdit()->selectAll();
        QTest::keyClicks(Main().cbFind, word);
        QTest::keyClick(Main().cbFind, Qt::Key_Return);
    }
};

}  // namespace

TEST(AppWindowButtons, SettingsWindowOnEachPage)
{
    for (QWidget* TfInterface::*page : {&TfInterface::tsGeneral, &TfInterface::tsTranslation, &TfInterface::tsUpdates})
        EXPECT_EQ(ExpectKeysPressButtons(Opens<TSettingsWindow>(page)), QStringList({"bCance", "bOk"}));
    const QStringList buttons = ExpectKeysPressButtons(Opens<TSettingsWindow>(&TfInterface::tsDictionarys));
    for (const char* name : {"bInstall", "bRemove", "bCance", "bOk"})
        EXPECT_TRUE(buttons.contains(name)) << name;

    // Cancel keeps the setting, OK stores it; Enter in a field applies as OK does, Escape
    // cancels as Cancel does.
    const TOpenWindow translation = Opens<TSettingsWindow>(&TfInterface::tsTranslation);
    EXPECT_TRUE(Press(translation, "bCance", kClick).contains("on top 0 stored 0"));
    EXPECT_TRUE(Press(translation, "bOk", kClick).contains("on top 1 stored 1"));
    ExpectFieldKeys(translation, "UpDown1", "bOk", "bCance");
}

TEST(AppWindowButtons, AboutAndTheMainWindow)
{
    const TOpenWindow about = Opens<TAboutBox>();
    EXPECT_EQ(ExpectKeysPressButtons(about), QStringList({"Button1"}));
    EXPECT_TRUE(Press(about, "Button1", Qt::Key_Escape).startsWith("window hidden"));

    // The test dictionaries have no sounds: the speak button has no work.
    const QStringList buttons = ExpectKeysPressButtons(Opens<TMainWindow>(), {"bSeyWord"});
    for (const char* name : {"bFund", "bAddToList", "bReverse", "bSettings", "bNewWord", "bCloseList", "bDelItem"})
        EXPECT_TRUE(buttons.contains(name)) << name;
}

// The package and update messages and questions, and the list's save question, as the main
// window asks them.
TEST(AppWindowButtons, TheMainWindowsQuestions)
{
    TMain t;
    const auto asked = [&](const char* key, int buttons) {
        return ExpectQuestionButtons(
            [&] { return t.Main().ShowMessageBox(LangText(t.Main().LangStrings, key), buttons, 0); });
    };
    using TAnswers = std::map<QString, int>;
    EXPECT_EQ(asked("MsgInstallComleate", 0), (TAnswers{{"bOk", 1}}));
    EXPECT_EQ(asked("MsgStartUpdate", 1), (TAnswers{{"bYes", 6}, {"bNo", 7}}));
    EXPECT_EQ(asked("MsgSaveList", kSaveQuestionButtons), (TAnswers{{"bYes", 6}, {"bNo", 7}, {"bCancel", 2}}));
}
