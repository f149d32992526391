// F10 opens the main window's menu bar at its first menu, with the keyboard in it, in every
// interface language and wherever the window's keyboard is.
#include "app/mainwindow/LexDictionary.h"
#include "components/InterfaceText.h"
#include "tests/app/InterfaceFormTestSupport.h"
#include "tests/app/MainWindowTestFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace MainWindowTest;

TEST(MainWindowMenuKey, F10OpensTheFirstMenuWithTheKeyboardInEveryLanguage)
{
    TProgramFolder folder{{EnglishGerman(), GermanEnglish()}};
    SettingsTest::WriteRealLanguageFile(folder.Path());
    struct TCase {
        int Language;
        const char* File;
        const char* From;  // the control with the keyboard
    };
    for (const TCase& c : {TCase{100, "File", "cbFind"}, TCase{101, "Datei", "lbWords"}, TCase{102, "Файл", "bFund"}}) {
        SCOPED_TRACE(c.File);
        SettingsTest::StoreSettings([&](TSettings& s) { s.Language = static_cast<std::int16_t>(c.Language); });
        TfLexDictionary window(folder.Path());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
        ASSERT_EQ(window.miFile->title(), QString::fromUtf8(c.File));
        QWidget* from = window.findChild<QWidget*>(c.From);
        ASSERT_NE(from, nullptr);
        from->setFocus();
        QTest::keyClick(from, Qt::Key_F10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == window.miFile; }, 60000));
        EXPECT_EQ(window.menuBar()->activeAction(), window.miFile->menuAction());
        // The keys walk the menu bar.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == window.miDictionarys; }, 60000));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 60000));
    }
}
