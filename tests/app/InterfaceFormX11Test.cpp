// The settings window on a real X server, in English, German and Russian: on every page each caption
// gets the room it asks for, no button caption runs to its edge, the names of source languages
// and dictionaries stand whole, and no two controls overlap. With LEXORA_SCREENSHOTS set to a
// folder, a picture of every page goes there. Under a window manager, real Escape keys close
// the window from a shortcut box and then hide the main window, and the window opens centred
// on the main window every time, on a busy machine, whatever moves it as it opens.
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

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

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

// Where the inside of a window is on the screen, as the X server has it.
QPoint ClientOnScreen(const QWidget& w)
{
    QProcess info;
    info.start("xwininfo", {"-id", QString::number(w.windowHandle()->winId())});
    info.waitForFinished(60000);
    QPoint at(-10000, -10000);
    for (const QString& line : QString::fromLatin1(info.readAllStandardOutput()).split('\n')) {
        if (line.contains("Absolute upper-left X:"))
            at.setX(line.section(':', 1).trimmed().toInt());
        else if (line.contains("Absolute upper-left Y:"))
            at.setY(line.section(':', 1).trimmed().toInt());
    }
    return at;
}

// The inside's top-left corner that centres Form's frame on Main's frame.
QPoint CentredOn(const QWidget& main, const QWidget& form)
{
    const QMargins m = form.windowHandle()->frameMargins();
    const QMargins mm = main.windowHandle()->frameMargins();
    const QRect mainFrame(ClientOnScreen(main) - QPoint(mm.left(), mm.top()),
                          main.windowHandle()->frameGeometry().size());
    QRect frame(QPoint(), form.windowHandle()->frameGeometry().size());
    frame.moveCenter(mainFrame.center());
    return frame.topLeft() + QPoint(m.left(), m.top());
}

// Within rounding of each other (a frame's centre falls between two pixels).
bool Near(const QPoint& a, const QPoint& b)
{
    return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2;
}

// Every core kept busy while the object lives (and two minutes at most).
class TBusyCores {
public:
    TBusyCores()
    {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i) {
            auto& p = *loops_.emplace_back(std::make_unique<QProcess>());
            p.start("bash", {"-c", "while ((SECONDS < 120)); do :; done"});
        }
    }
    ~TBusyCores()
    {
        for (auto& p : loops_) {
            p->kill();
            p->waitForFinished(60000);
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> loops_;
};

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
// when inactive, on a busy machine. In all but every third opening something moves the
// window as it opens, at a different moment each time: a late request from the position the
// toolkit had before the window manager's answer came (the inside at the screen's corner),
// or a move by another program, as a window manager's own placement would be. Each time the window opens centred on the
// main window (the place goes to the window manager before the window is mapped) and is put
// back there.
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

TEST_F(InterfaceFormBusyOpenbox, OpensCentredOnTheMainWindowEveryTimeWhateverMovesItAsItOpens)
{
    TfLexDictionary& main = *window;
    ASSERT_TRUE(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const TBusyCores busy;
    constexpr int kOpenings = 24;
    QStringList wrong;
    for (int k = 0; k < kOpenings; ++k) {
        ASSERT_TRUE(TestSupport::WaitActive(&main)) << "opening " << k;
        bool closed = false;
        TestSupport::AnswerNextModal([&](QWidget* form) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            const QPoint centred = CentredOn(main, *form);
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
            if (k % 3 != 0) {
                QTest::qWait(k * 37 % 500);
                if (k % 3 == 1)
                    form->windowHandle()->setGeometry(QRect(QPoint(0, 0), form->size()));
                else
                    TestSupport::XDo({"windowmove", QString::number(form->windowHandle()->winId()), "0", "0"});
            }
            const bool back = QTest::qWaitFor([&] { return Near(ClientOnScreen(*form), centred); }, 5000);
            QTest::qWait(300);
            const QPoint at = ClientOnScreen(*form);
            if (!back || !Near(at, centred))
                wrong << QString("%1: at %2,%3, not %4,%5")
                             .arg(k)
                             .arg(at.x())
                             .arg(at.y())
                             .arg(centred.x())
                             .arg(centred.y());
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
