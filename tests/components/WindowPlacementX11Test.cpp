// Where windows open under a window manager of the test's own (openbox, told to put windows
// titled "Misplaced" at the screen's corner, as a window manager with ideas of its own would):
// such a window placed on its owner comes back there once, before anyone could move it, and so
// does a window opened with its title bar above the screen; the user's drag right after a
// window is on the screen stays.
#include "components/HelpWindow.h"
#include "components/WindowPlacement.h"
#include "engine/WideStringList.h"
#include "tests/qtsupport/WindowManager.h"

#include <QDialog>
#include <QFile>
#include <QMoveEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using TestSupport::ClientOnServer;
using TestSupport::Near;

constexpr char kRules[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application title="Misplaced">
      <position force="yes"><x>0</x><y>0</y></position>
    </application>
  </applications>
</openbox_config>
)";

// A dialog that opens centred on its owner, as the program's dialogs do.
class TPlacedDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        if (!event->spontaneous())
            PlaceOnOwner(*this, parentWidget());
        QDialog::showEvent(event);
    }
};

// The places a window's inside was moved to, as the program learnt them: before the window
// was first on the screen, and from then on.
class TMoves : public QObject {
public:
    explicit TMoves(QWidget& window)
        : window_(window)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move) {
            const bool exposed = window_.windowHandle() != nullptr && window_.windowHandle()->isExposed();
            QList<QPoint>& places = exposed ? After : Before;
            if (const QPoint at = window_.geometry().topLeft(); !places.contains(at))
                places << at;
        }
        return false;
    }

    QList<QPoint> Before;
    QList<QPoint> After;

private:
    QWidget& window_;
};

class WindowPlacementX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (TestSupport::WindowManagerRuns())
            return;  // ours could not take its place
        rules = std::make_unique<QTemporaryDir>();
        QFile file(rules->filePath("rc.xml"));
        if (!file.open(QIODevice::WriteOnly) || file.write(kRules) < 0)
            return;
        file.close();
        wm = std::make_unique<TestSupport::TWindowManager>();
        if (!wm->Start({"--config-file", file.fileName()}))
            wm.reset();
    }
    static void TearDownTestSuite()
    {
        wm.reset();
        rules.reset();
    }
    void SetUp() override
    {
        if (wm == nullptr)
            GTEST_SKIP() << "no window manager of the test's own (openbox)";
        owner.setWindowTitle("Owner");
        owner.resize(560, 380);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        KeepTitleBarsInside(owner);  // as the program's main window does
    }
    void TearDown() override { CloseAllHelp(); }

    static inline std::unique_ptr<QTemporaryDir> rules;
    static inline std::unique_ptr<TestSupport::TWindowManager> wm;
    QWidget owner;
};

// The help window dragged right after it opened stays where it was put (the settings window's
// drag and other programs' moves are the settings-window tests').
TEST_F(WindowPlacementX11, TheHelpWindowDraggedRightAfterItOpenedStays)
{
    const TWideStringList strings;
    for (const int delayMs : {300, 1000}) {
        ASSERT_TRUE(ShowHelpTopic(QStringLiteral(LEXORA_PROGRAM_DIR "/Help/HelpENG.chm::/1.htm"), strings, &owner));
        TestSupport::ExpectDraggedAfterOpeningStays(*CurrentHelpWindow(), delayMs);
        CloseAllHelp();
    }
}

TEST_F(WindowPlacementX11, AWindowTheWindowManagerMisplacesComesBackOnceEveryTimeOnABusyMachine)
{
    const TestSupport::TBusyCores busy;
    constexpr int kOpenings = 50;
    QStringList wrong;
    int misplaced = 0;
    std::unique_ptr<TPlacedDialog> dialog;
    for (int k = 0; k < kOpenings; ++k) {
        if (k % 2 == 0) {  // each dialog opens twice
            dialog = std::make_unique<TPlacedDialog>(&owner);
            dialog->setWindowTitle("Misplaced");
            dialog->resize(300 + k, 180);
        }
        TMoves moves(*dialog);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << "opening " << k;
        const QPoint centred = TestSupport::CentredOn(owner, *dialog);
        misplaced +=
            std::any_of(moves.Before.begin(), moves.Before.end(), [&](const QPoint& p) { return !Near(p, centred); });
        const bool back = QTest::qWaitFor([&] { return Near(ClientOnServer(*dialog), centred); }, 10000);
        QTest::qWait(200);
        const QPoint at = ClientOnServer(*dialog);
        if (!back || !Near(at, centred))
            wrong
                << QString("%1: at %2,%3, not %4,%5").arg(k).arg(at.x()).arg(at.y()).arg(centred.x()).arg(centred.y());
        if (moves.After.size() > 1)
            wrong << QString("%1: moved to %2 places").arg(k).arg(moves.After.size());
        dialog->hide();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->windowHandle()->isExposed(); }, 10000));
    }
    EXPECT_EQ(wrong.join("; ").toStdString(), "");
    EXPECT_EQ(misplaced, kOpenings) << "the window manager did not always put the window elsewhere";
}

// The window manager frames a dialog of a fixed size otherwise than its resizable owner: told
// which frame is to come, the dialog opens centred to the pixel, with no move to get there.
TEST_F(WindowPlacementX11, AFixedSizeDialogOpensCentredOnItsResizableOwnerWithoutAMove)
{
    TPlacedDialog dialog(&owner);
    dialog.setFixedSize(300, 180);
    TMoves moves(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_NE(dialog.windowHandle()->frameMargins(), owner.windowHandle()->frameMargins()) << "nothing to tell apart";
    QTest::qWait(200);
    const QPoint at = ClientOnServer(dialog);
    const QPoint centred = TestSupport::CentredOn(owner, dialog);
    EXPECT_EQ(at, centred) << at.x() << "," << at.y() << " not " << centred.x() << "," << centred.y();
    EXPECT_TRUE(moves.After.isEmpty());
}

TEST_F(WindowPlacementX11, AWindowOpenedWithItsTitleBarAboveTheScreenComesDownOnce)
{
    QWidget window(&owner, Qt::Window);
    window.setWindowTitle("Above");
    const QRect area = owner.screen()->availableGeometry();
    // The inside just below the screen's top: the window manager keeps the place it was asked
    // for, so the title bar is above the screen.
    window.setGeometry(QRect(area.topLeft() + QPoint(200, 4), QSize(300, 200)));
    TMoves moves(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QMargins frame = window.windowHandle()->frameMargins();
    ASSERT_GT(frame.top(), 4) << "no title bar";
    const QPoint inside = area.topLeft() + QPoint(200, frame.top());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ClientOnServer(window) == inside; }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(ClientOnServer(window), inside);
    EXPECT_LE(moves.After.size(), 1);
}

}  // namespace
