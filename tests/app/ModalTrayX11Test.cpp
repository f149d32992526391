// The tray under the program's modal windows, on a real X server with openbox and a tray
// (trayer), with real clicks (xdotool): the icon and its menu answer while the settings
// window, the wizard or a message is open; such a window minimised with the window manager
// (or the main window, for a message) takes the whole program off the screen, and the icon's
// double click, its menu's Show and a second start bring it back on top with the keyboard;
// the menu's other commands wait for it and bring it forward; a second Exit brings the closing
// question forward and asks nothing more.
#include "app/mainwindow/LexDictionary.h"
#include "components/TrayIcon.h"
#include "tests/app/InterfaceFormTestSupport.h"
#include "tests/app/MainWindowTestFolder.h"
#include "tests/qtsupport/ModalAnswer.h"
#include "tests/qtsupport/WindowManager.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace MainWindowTest;
using TestSupport::WaitActive;
using TestSupport::XDo;

namespace {

constexpr int kPatienceMs = 60000;
constexpr int kSettleMs = 400;

class ModalTrayX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        admin_ = qgetenv("LEXORA_ADMIN");
        qputenv("LEXORA_ADMIN", "1");  // the wizard is for administrators
        if (!manager.Start())
            GTEST_SKIP() << "no window manager (openbox) could be started";
        tray = std::make_unique<TestSupport::TTrayer>();
        if (!QTest::qWaitFor([] { return TTrayIcon::TrayAvailable(); }, kPatienceMs))
            GTEST_SKIP() << "no tray (trayer) could be started";
        SettingsTest::WriteRealLanguageFile(folder.Path());
        window = std::make_unique<TfLexDictionary>(folder.Path());
        window->Settings.UpdEnbl = false;
        window->ShowAtStart(true);
        ASSERT_TRUE(WaitActive(window.get()));
        // The icon in the tray strip at the top right of the screen.
        const int right = QGuiApplication::primaryScreen()->geometry().right();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                icon = window->TrayIcon1->ShellIcon().geometry().center();
                return icon.x() > right - 130 && icon.y() < 40;
            },
            kPatienceMs));
    }
    void TearDown() override
    {
        if (window)
            window->Updating = false;
        window.reset();
        qputenv("LEXORA_ADMIN", admin_);
    }

    // The main window is nowhere on the screen.
    bool MainGone() const { return !window->isVisible() || window->isMinimized(); }

    // The window manager's minimise of Modal, or of the main window (a message has no
    // minimise button under openbox): the two go together, the program keeps nothing on
    // the screen.
    void Minimise(QWidget* modal, bool throughMain = false)
    {
        QTest::qWait(kSettleMs);  // as a user would: the window manager has had its say
        QWidget* button = throughMain ? window.get() : modal;
        ASSERT_TRUE(XDo({"windowminimize", QString::number(button->winId())}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return modal->isMinimized() && MainGone(); }, kPatienceMs));
        QTest::qWait(kSettleMs);
        EXPECT_TRUE(MainGone()) << "the main window came back alone";
    }
    // A right click on the icon, then a click on Item of the menu that opens.
    void ClickInTrayMenu(QAction* item)
    {
        ASSERT_TRUE(XDo({"mousemove", QString::number(icon.x()), QString::number(icon.y()), "click", "3"}));
        QMenu* menu = window->pmSysTray;
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kPatienceMs)) << "no tray menu";
        QTest::qWait(kSettleMs);  // where the window manager put it
        const QPoint at = menu->mapToGlobal(menu->actionGeometry(item).center());
        ASSERT_TRUE(XDo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, kPatienceMs));
    }
    // Modal is back on top of the shown main window, active with the keyboard.
    void InFront(QWidget* modal)
    {
        ASSERT_TRUE(WaitActive(modal));
        EXPECT_TRUE(window->isVisible() && !window->isMinimized());
        EXPECT_FALSE(modal->isMinimized());
        EXPECT_EQ(QApplication::activeModalWidget(), modal);
    }
    // Escape typed on the X server closes Modal (the keyboard is really in it).
    static void EscapeCloses(QWidget* modal)
    {
        const QPointer<QWidget> shown(modal);
        ASSERT_TRUE(XDo({"key", "Escape"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown == nullptr || !shown->isVisible(); }, kPatienceMs));
    }

    QByteArray admin_;
    TestSupport::TWindowManager manager;
    std::unique_ptr<TestSupport::TTrayer> tray;
    TProgramFolder folder{{EnglishGerman(), GermanEnglish()}};
    std::unique_ptr<TfLexDictionary> window;
    QPoint icon;
};

// Closes a modal window that a failed check left open, so that its loop ends with the test.
auto ClosedAtEnd(QWidget* modal)
{
    return qScopeGuard([shown = QPointer<QWidget>(modal)] {
        if (shown != nullptr && shown->isVisible())
            shown->close();
    });
}

}  // namespace

TEST_F(ModalTrayX11, AMinimisedModalWindowComesBackOnTopByEveryRoad)
{
    struct TModalKind {
        const char* Name;
        std::function<void()> Open;
        bool MinimisedThroughMain;
    };
    const TModalKind kinds[] = {
        {"settings", [&] { window->aInterfaceForm->trigger(); }, false},
        // The window manager knows of no window it belongs to: it minimises alone.
        {"settings from the tray",
         [&] {
             window->TrayIcon1->MinimizeOwner();
             window->miOptions2->trigger();
         },
         false},
        {"wizard", [&] { window->miCreateDictionary->trigger(); }, false},
        {"message", [&] { window->ShowMessageBox("A message to read.", 0, 1); }, true},
    };
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"double click",
         [&] {
             XDo({"mousemove", QString::number(icon.x()), QString::number(icon.y()), "click", "--repeat", "2",
                  "--delay", "80", "1"});
         }},
        {"Show", [&] { ClickInTrayMenu(window->miShow); }},
        {"second start", [&] { QCoreApplication::postEvent(window.get(), new QEvent(LexEvents::RestoreWindow)); }},
    };
    for (const TModalKind& kind : kinds) {
        SCOPED_TRACE(kind.Name);
        bool answered = false;
        TestSupport::AnswerNextModal([&](QWidget* modal) {
            const auto closing = ClosedAtEnd(modal);
            ASSERT_TRUE(WaitActive(modal));
            for (const auto& [name, road] : roads) {
                SCOPED_TRACE(name);
                ASSERT_NO_FATAL_FAILURE(Minimise(modal, kind.MinimisedThroughMain));
                road();
                ASSERT_NO_FATAL_FAILURE(InFront(modal));
            }
            EscapeCloses(modal);
            answered = true;
        });
        kind.Open();
        ASSERT_TRUE(answered);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(WaitActive(window.get()));
    }
}

// The menu's other commands wait for the modal window and bring it forward meanwhile; once
// it has closed each runs once, in the order given.
TEST_F(ModalTrayX11, TheTrayMenusCommandsWaitForAModalWindowAndBringItForward)
{
    const bool translating = window->Settings.ClipTranslate;
    int settingsShown = 0;
    bool toggledUnderSettings = true;
    TestSupport::AnswerNextModal([&](QWidget* message) {
        const auto closing = ClosedAtEnd(message);
        for (QAction* item : {window->miOptions2, window->miOptions2, window->miClipTran}) {
            ASSERT_NO_FATAL_FAILURE(Minimise(message, true));
            ClickInTrayMenu(item);
            ASSERT_NO_FATAL_FAILURE(InFront(message));
        }
        QTest::qWait(kSettleMs);
        EXPECT_EQ(window->Settings.ClipTranslate, translating);
        EXPECT_EQ(window->miClipTran->isChecked(), translating) << "the mark shows the setting in force";
        TestSupport::AnswerNextModal([&](QWidget* settings) {
            const auto closing = ClosedAtEnd(settings);
            ++settingsShown;
            toggledUnderSettings = window->Settings.ClipTranslate != translating;
            EscapeCloses(settings);
        });
        EscapeCloses(message);
    });
    window->ShowMessageBox("A message to read.", 0, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settingsShown == 1 && window->Settings.ClipTranslate != translating; },
                                kPatienceMs));
    QTest::qWait(kSettleMs);
    EXPECT_EQ(settingsShown, 1);
    EXPECT_FALSE(toggledUnderSettings);
    EXPECT_EQ(window->miClipTran->isChecked(), window->Settings.ClipTranslate);
}

// Exit while an update runs asks whether to stop it; Exit given again meanwhile (from the
// tray) brings that question back from minimised instead of asking a second time.
TEST_F(ModalTrayX11, ASecondExitBringsTheClosingQuestionForward)
{
    window->Updating = true;
    int questions = 0;
    // Any further question is counted, and answered.
    std::function<void(QWidget*)> count = [&](QWidget* more) {
        const auto closing = ClosedAtEnd(more);
        ++questions;
        TestSupport::AnswerNextModal(count);
        EscapeCloses(more);
    };
    TestSupport::AnswerNextModal([&](QWidget* question) {
        const auto closing = ClosedAtEnd(question);
        ++questions;
        ASSERT_TRUE(WaitActive(question));
        TestSupport::AnswerNextModal(count);
        for (int i = 0; i < 2; ++i) {
            ASSERT_NO_FATAL_FAILURE(Minimise(question, true));
            ClickInTrayMenu(window->miTrayExit);
            ASSERT_NO_FATAL_FAILURE(InFront(question));
        }
        EscapeCloses(question);  // No: the update goes on, the window stays
    });
    window->miExit->trigger();
    QTest::qWait(2 * kSettleMs);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Updating);
}
