// The settings window on a real X server, in English, German and Russian: on every page each caption
// gets the room it asks for, no button caption runs to its edge, the names of source languages
// and dictionaries stand whole, and no two controls overlap. With LEXORA_SCREENSHOTS set to a
// folder, a picture of every page goes there. Under a window manager, real Escape keys close
// the window from a shortcut box and then hide the main window, and the window opens centred
// on the main window every time, on a busy machine; a move right after it opened, by the
// user's drag or by another program, stays.
#include "app/InterfaceForm.h"
#include "app/InterfaceLanguage.h"
#include "app/mainwindow/LexDictionary.h"
#include "components/InterfaceText.h"
#include "tests/app/InterfaceFormTestSupport.h"
#include "tests/qtsupport/ModalAnswer.h"
#include "tests/qtsupport/WindowManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace MainWindowTest;
using namespace SettingsTest;

namespace {

// Problems of the visible page: captions narrower than they need, siblings that overlap.
QStringList LayoutProblems(QWidget* page)
{
    QStringList problems;
    const QList<QWidget*> widgets = page->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(page) || w->objectName().isEmpty())
            continue;
        const bool captioned = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
        if (captioned && w->width() < w->sizeHint().width())
            problems << QString("%1 cut: %2 < %3").arg(w->objectName()).arg(w->width()).arg(w->sizeHint().width());
        if (auto* b = qobject_cast<QPushButton*>(w);
            b && b->width() < b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 20)
            problems << QString("%1 cramped").arg(w->objectName());
        if (captioned && w->height() < w->sizeHint().height())
            problems << QString("%1 cut in height").arg(w->objectName());
        if (auto* g = qobject_cast<QGroupBox*>(w);
            g && g->width() < g->fontMetrics().horizontalAdvance(g->title()) + 16)
            problems << QString("%1 title cut").arg(w->objectName());
    }
    for (QWidget* a : widgets)
        for (QWidget* b : widgets) {
            if (a >= b || a->parentWidget() != b->parentWidget() || a->objectName().isEmpty()
                || b->objectName().isEmpty() || !a->isVisibleTo(page) || !b->isVisibleTo(page))
                continue;
            if (a->geometry().intersects(b->geometry()))
                problems << QString("%1 overlaps %2").arg(a->objectName(), b->objectName());
        }
    return problems;
}

// Every source language shown, and the dictionaries of each, stand whole.
QStringList CutNames(TfInterface& f)
{
    QStringList cut;
    QListWidget* sources = f.lbDictionarys;
    for (int i = 0; i < sources->count(); ++i) {
        QTest::mouseClick(sources->viewport(), Qt::LeftButton, {}, sources->visualItemRect(sources->item(i)).center());
        if (8 + sources->fontMetrics().horizontalAdvance(sources->item(i)->text()) > sources->viewport()->width())
            cut << sources->item(i)->text();
        for (int column = 0; column < f.ListView1->columnCount(); ++column) {
            const int width = f.ListView1->columnWidth(column);
            f.ListView1->resizeColumnToContents(column);  // what check box, picture and text need
            if (f.ListView1->columnWidth(column) > width)
                cut << QString("column %1 of %2").arg(column).arg(sources->item(i)->text());
            f.ListView1->setColumnWidth(column, width);
        }
    }
    return cut;
}

TTestDictionary Renamed(TTestDictionary d, const std::string& file, const std::string& pair, const std::string& kind)
{
    d.FileName = file;
    d.Pair = pair;
    d.KindKey = kind;
    return d;
}

}  // namespace

TEST(InterfaceFormX11, EveryPageFitsItsTextsInEnglishGermanAndRussian)
{
    // Both kinds of general dictionary, whose names are the longest.
    qputenv("LEXORA_ADMIN", "1");
    TProgramFolder folder({EnglishGerman(), GermanEnglish(),
                           Renamed(EnglishGerman(), "ENGFRE_T", "ENGFRE", "TavorLanguage"),
                           Renamed(EnglishGerman(), "GENERAL1", "ENGENG", "TavorGeneral"),
                           Renamed(EnglishGerman(), "MYWORDS1", "ENGENG", "General")});
    WriteRealLanguageFile(folder.Path());
    const QString shots = qEnvironmentVariable("LEXORA_SCREENSHOTS");
    for (const auto& [id, code] : {std::pair<int, const char*>{100, "ENG"}, {101, "GER"}, {102, "RUS"}}) {
        TfLexDictionary main(folder.Path());
        main.InterfaceLanguage = static_cast<std::int16_t>(id);
        LoadInterfaceLanguage(folder.Path().toStdString() + "LangItf.lng", main.InterfaceLanguage, main.LangStrings);
        main.show();
        TfInterface form(&main);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (int page = 0; page < form.pcSettings->count(); ++page) {
            form.pcSettings->setCurrentIndex(page);
            QTest::qWait(100);
            QWidget* w = form.pcSettings->widget(page);
            EXPECT_TRUE(form.pcSettings->width() >= form.pcSettings->sizeHint().width());
            const QStringList problems = LayoutProblems(w);
            EXPECT_TRUE(problems.isEmpty()) << code << " page " << page << ": " << problems.join("; ").toStdString();
            if (!shots.isEmpty()) {
                QDir().mkpath(shots);
                const QPixmap picture = form.screen()->grabWindow(form.winId());
                picture.save(QString("%1/settings-%2-%3.png").arg(shots, code).arg(page));
            }
        }
        form.pcSettings->setCurrentWidget(form.tsDictionarys);
        const QSize size = form.size();
        EXPECT_EQ(CutNames(form).join(", ").toStdString(), "") << code;
        form.bCopy->setText(LangText(main.LangStrings, "CopyToHDD"));  // its other caption
        QTest::qWait(100);
        EXPECT_EQ(LayoutProblems(form.tsDictionarys).join("; ").toStdString(), "") << code;
        EXPECT_EQ(form.size(), size) << code << ": the window keeps its size";
    }
}

// The main window shown and active under openbox.
class InterfaceFormOpenbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!manager.Start())
            GTEST_SKIP() << "no window manager (openbox) could be started";
        WriteRealLanguageFile(folder.Path());
        window = std::make_unique<TfLexDictionary>(folder.Path());
        window->show();
        ASSERT_TRUE(TestSupport::WaitActive(window.get()));
    }

    TestSupport::TWindowManager manager;
    TProgramFolder folder{{EnglishGerman(), GermanEnglish()}};
    std::unique_ptr<TfLexDictionary> window;
};

TEST_F(InterfaceFormOpenbox, EscapeInTheShortcutBoxClosesTheWindowAndIsNoShortcutOfTheMainWindow)
{
    TfLexDictionary& main = *window;
    const QString direction = main.CurrentDictionaryFile;
    bool closed = false;
    TestSupport::AnswerNextModal([&](QWidget* modal) {
        auto* form = qobject_cast<TfInterface*>(modal);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(TestSupport::WaitActive(form));
        form->pcSettings->setCurrentWidget(form->tsTranslation);
        QTest::qWait(100);
        const QPoint box = form->HotKey->mapToGlobal(form->HotKey->rect().center());
        TestSupport::XDo({"mousemove", QString::number(box.x()), QString::number(box.y()), "click", "1"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->HotKey->hasFocus(); }, 60000));
        TestSupport::XDo({"key", "Escape"});
        closed = QTest::qWaitFor([&] { return !form->isVisible(); }, 5000);
        if (!closed)
            QTest::mouseClick(form->bOk, Qt::LeftButton);  // what the box holds is applied
    });
    main.aInterfaceForm->trigger();
    EXPECT_TRUE(closed);
    EXPECT_EQ(main.Settings.HotKey, 0);
    TSettings stored;
    LoadSettings(stored);
    EXPECT_EQ(stored.HotKey, 0);

    ASSERT_TRUE(TestSupport::WaitActive(&main));
    TestSupport::XDo({"key", "Escape"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.isMinimized() || !main.isVisible(); }, 60000));
    EXPECT_EQ(main.CurrentDictionaryFile, direction);
}

// Openings of the settings window by its keys, with the main window on top and transparent
// when inactive, on a busy machine. Each time the window opens centred on the main window
// (the place goes to the window manager before the window is mapped) and stays there; in
// every third opening another program moves it soon after it opened, at a different moment
// each time, and there it stays.
class InterfaceFormBusyOpenbox : public InterfaceFormOpenbox {
protected:
    void SetUp() override
    {
        SettingsTest::StoreSettings([](TSettings& s) {
            s.StayOnTop = true;
            s.Transparent = true;
            s.UpdEnbl = false;  // no update check from the network
        });
        tray = std::make_unique<TestSupport::TTrayer>();
        InterfaceFormOpenbox::SetUp();
    }

    std::unique_ptr<TestSupport::TTrayer> tray;
};

TEST_F(InterfaceFormBusyOpenbox, OpensCentredOnTheMainWindowEveryTimeAndAMoveAsItOpensStays)
{
    using TestSupport::ClientOnServer;
    using TestSupport::Near;
    TfLexDictionary& main = *window;
    ASSERT_TRUE(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const TestSupport::TBusyCores busy;
    constexpr int kOpenings = 24;
    QStringList wrong;
    for (int k = 0; k < kOpenings; ++k) {
        ASSERT_TRUE(TestSupport::WaitActive(&main)) << "opening " << k;
        bool closed = false;
        TestSupport::AnswerNextModal([&](QWidget* form) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            QElapsedTimer opened;
            opened.start();
            const QPoint centred = TestSupport::CentredOn(main, *form);
            const QString hints = [&] {
                QProcess p;
                p.start("xprop", {"-id", QString::number(form->windowHandle()->winId()), "WM_NORMAL_HINTS"});
                p.waitForFinished(60000);
                return QString::fromLatin1(p.readAllStandardOutput());
            }();
            const QRegularExpression given("specified location: (-?\\d+), (-?\\d+)");
            const QRegularExpressionMatch place = given.match(hints);
            if (!place.hasMatch() || !Near(QPoint(place.captured(1).toInt(), place.captured(2).toInt()), centred))
                wrong << QString("%1: not given before mapping: %2").arg(k).arg(hints.simplified());
            QPoint wanted = centred;
            if (k % 3 == 1) {
                QTest::qWait(k * 37 % 500);
                wanted = QPoint(40, 60);  // the inside (the window asks for static gravity)
                TestSupport::XDo({"windowmove", QString::number(form->windowHandle()->winId()), "40", "60"});
                if (!QTest::qWaitFor([&] { return Near(ClientOnServer(*form), wanted); }, 5000))
                    wrong << QString("%1: not moved by another program").arg(k);
            }
            // A moved window: past the time a window used to count as opening.
            QTest::qWait(k % 3 == 1 ? std::max<int>(300, 2200 - static_cast<int>(opened.elapsed())) : 300);
            const QPoint at = ClientOnServer(*form);
            if (!Near(at, wanted))
                wrong << QString("%1: at %2,%3, not %4,%5")
                             .arg(k)
                             .arg(at.x())
                             .arg(at.y())
                             .arg(wanted.x())
                             .arg(wanted.y());
            ASSERT_TRUE(TestSupport::WaitActive(form));
            TestSupport::XDo({"key", "Escape"});
            closed = QTest::qWaitFor([&] { return !form->isVisible(); }, 30000);
            if (!closed)
                form->close();
        });
        TestSupport::XDo({"key", "ctrl+p"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 90000)) << "opening " << k;
    }
    EXPECT_EQ(wrong.join("; ").toStdString(), "");
}

// The settings window dragged by its title bar right after it opened stays where the user put it.
TEST_F(InterfaceFormOpenbox, DraggedRightAfterItOpenedItStaysWhereItWasPut)
{
    for (const int delayMs : {300, 1000}) {
        ASSERT_TRUE(TestSupport::WaitActive(window.get()));
        TestSupport::AnswerNextModal([&](QWidget* form) {
            TestSupport::ExpectDraggedAfterOpeningStays(*form, delayMs);
            QTest::mouseClick(form->findChild<QPushButton*>("bCance"), Qt::LeftButton);
        });
        window->aInterfaceForm->trigger();
    }
}
