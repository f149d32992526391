#include "tests/qtsupport/ButtonPress.h"

#include "tests/qtsupport/ModalAnswer.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace TestSupport {

namespace {

// A round of the Tab key through the biggest window is far shorter.
constexpr int kMostTabs = 300;
// How long an answered modal window may take to go before it is closed.
constexpr int kModalGraceMs = 2000;

QString Contents(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        QString s = l->text();
        const QPixmap p = l->pixmap();
        if (!p.isNull())
            s += " picture " + QString::number(p.toImage().pixel(p.width() / 2, p.height() / 2), 16);
        return s;
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toHtml();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text() + (b->isChecked() ? " checked" : "");
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return QString::number(c->currentIndex()) + " " + c->currentText() + " of " + QString::number(c->count());
    if (const auto* s = qobject_cast<const QAbstractSlider*>(w))
        return QString::number(s->value());
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text();
    if (const auto* p = qobject_cast<const QProgressBar*>(w))
        return QString::number(p->value()) + "/" + QString::number(p->maximum());
    if (const auto* s = qobject_cast<const QStackedWidget*>(w))
        return "page " + QString::number(s->currentIndex());
    if (const auto* t = qobject_cast<const QTabWidget*>(w))
        return "page " + QString::number(t->currentIndex());
    if (const auto* k = qobject_cast<const QKeySequenceEdit*>(w))
        return k->keySequence().toString();
    if (const auto* l = qobject_cast<const QListWidget*>(w)) {
        QStringList items;
        for (int i = 0; i < l->count(); ++i)
            items << l->item(i)->text();
        return items.join(',') + " at " + QString::number(l->currentRow());
    }
    if (const auto* t = qobject_cast<const QTreeWidget*>(w)) {
        QStringList rows;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            rows << t->topLevelItem(i)->text(0) + (t->topLevelItem(i)->checkState(0) == Qt::Checked ? "+" : "-");
        return rows.join(',');
    }
    return {};
}

// Answers every modal window that opens while it lives with Escape, as a user who only looks,
// and notes each: its kind, title and texts (a file dialog's texts name scratch folders).
class TModalLog {
public:
    explicit TModalLog(QWidget* window)
        : window_(window)
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    QStringList Seen;

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == window_ || !modal->isVisible())
            return;
        for (const auto& [answered, since] : answered_) {
            if (answered == modal) {
                if (since.elapsed() > kModalGraceMs)
                    modal->close();
                return;
            }
        }
        QString note = QString::fromLatin1(modal->metaObject()->className()) + " " + modal->windowTitle();
        if (qobject_cast<QFileDialog*>(modal) == nullptr)
            for (const QLabel* l : modal->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty())
                    note += " | " + l->text();
        Seen << note;
        QElapsedTimer since;
        since.start();
        answered_.emplace_back(QPointer<QWidget>(modal), since);
        // From the window's own loop, not from this timer's handler.
        QTimer::singleShot(0, modal, [modal] {
            QWidget* target = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
            QTest::keyClick(target, Qt::Key_Escape);
        });
    }

    QWidget* window_;
    QTimer timer_;
    std::vector<std::pair<QPointer<QWidget>, QElapsedTimer>> answered_;
};

QString Describe(TWindowUnderTest& w, const QStringList& modals)
{
    QString s = WidgetStates(w.Window()) + "effects: " + w.Effects() + "\nmodal windows: " + modals.join(" / ");
    if (!w.Folder().isEmpty())
        s.replace(w.Folder(), "<folder>");
    return s;
}

}  // namespace

void ShowActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
}

bool TabTo(QWidget* target)
{
    QWidget* window = target->window();
    if (!window->isActiveWindow())
        QApplication::setActiveWindow(window);
    for (int i = 0; i <= kMostTabs; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == target)
            return true;
        QTest::keyClick(focus != nullptr ? focus : window, Qt::Key_Tab);
    }
    return false;
}

QStringList ButtonsOf(const QWidget* window)
{
    QStringList names;
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        const bool pressable =
            qobject_cast<const QPushButton*>(b) != nullptr || qobject_cast<const QToolButton*>(b) != nullptr;
        if (pressable && b->isVisible() && b->isEnabled() && b->window() == window && !b->objectName().isEmpty()
            && !b->objectName().startsWith("qt_"))
            names << b->objectName();
    }
    return names;
}

QString WidgetStates(const QWidget* window)
{
    QString s = QStringLiteral("window %1").arg(window->isVisible() ? "shown" : "hidden");
    if (const auto* d = qobject_cast<const QDialog*>(window))
        s += " result " + QString::number(d->result());
    s += '\n';
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_") || w->window() != window)
            continue;
        s += w->objectName() + (w->isVisible() ? "" : " hidden") + (w->isEnabled() ? "" : " disabled") + ": "
            + Contents(w) + '\n';
    }
    return s;
}

namespace {

// In a fresh window: Tab to the widget Name, then Act on it.
QString TabThen(const TOpenWindow& open, const QString& name, const std::function<void(QWidget*)>& act, QString* before)
{
    std::unique_ptr<TWindowUnderTest> w = open();
    QWidget* window = w->Window();
    auto* target = window->findChild<QWidget*>(name);
    if (target == nullptr) {
        ADD_FAILURE() << "no widget " << name.toStdString();
        return {};
    }
    if (!TabTo(target)) {
        ADD_FAILURE() << name.toStdString() << " is not reached by Tab";
        return {};
    }
    if (before != nullptr)
        *before = Describe(*w, {});
    TModalLog modals(window);
    act(target);
    return Describe(*w, modals.Seen);
}

}  // namespace

QString PressButton(const TOpenWindow& open, const QString& name, TPress how, QString* before)
{
    return TabThen(
        open, name,
        [how](QWidget* button) {
            switch (how) {
            case TPress::Enter:
                QTest::keyClick(button, Qt::Key_Return);
                break;
            case TPress::Space:
                QTest::keyClick(button, Qt::Key_Space);
                break;
            case TPress::Click:
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
        },
        before);
}

QString PressKey(const TOpenWindow& open, const QString& name, Qt::Key key)
{
    return TabThen(
        open, name, [key](QWidget* field) { QTest::keyClick(field, key); }, nullptr);
}

void ExpectFieldKeys(const TOpenWindow& open, const QString& field, const QString& defaultButton,
                     const QString& cancelButton)
{
    SCOPED_TRACE(field.toStdString());
    EXPECT_EQ(PressKey(open, field, Qt::Key_Return).toStdString(),
              PressButton(open, defaultButton, TPress::Click).toStdString());
    EXPECT_EQ(PressKey(open, field, Qt::Key_Escape).toStdString(),
              PressButton(open, cancelButton, TPress::Click).toStdString());
}

void ExpectKeysPressButton(const TOpenWindow& open, const QString& button)
{
    SCOPED_TRACE(button.toStdString());
    QString before;
    const QString clicked = PressButton(open, button, TPress::Click, &before);
    EXPECT_NE(clicked.toStdString(), before.toStdString()) << "a click does nothing";
    EXPECT_EQ(PressButton(open, button, TPress::Enter).toStdString(), clicked.toStdString()) << "Enter";
    EXPECT_EQ(PressButton(open, button, TPress::Space).toStdString(), clicked.toStdString()) << "Space";
}

std::map<QString, int> ExpectQuestionButtons(const std::function<int()>& show)
{
    QStringList buttons;
    TestSupport::AnswerNextModal([&](QWidget* question) {
        buttons = ButtonsOf(question);
        question->close();
    });
    show();
    EXPECT_FALSE(buttons.isEmpty());
    std::map<QString, int> answers;
    for (const QString& name : buttons) {
        std::map<TPress, int> by;
        for (TPress how : {TPress::Click, TPress::Enter, TPress::Space}) {
            TestSupport::AnswerNextModal([&](QWidget* question) {
                auto* button = question->findChild<QAbstractButton*>(name);
                ASSERT_TRUE(button != nullptr && TabTo(button)) << name.toStdString();
                if (how == TPress::Click)
                    QTest::mouseClick(button, Qt::LeftButton);
                else
                    QTest::keyClick(button, how == TPress::Enter ? Qt::Key_Return : Qt::Key_Space);
            });
            by[how] = show();
        }
        EXPECT_EQ(by[TPress::Enter], by[TPress::Click]) << "Enter on " << name.toStdString();
        EXPECT_EQ(by[TPress::Space], by[TPress::Click]) << "Space on " << name.toStdString();
        answers[name] = by[TPress::Click];
    }
    return answers;
}

QStringList ExpectKeysPressButtons(const TOpenWindow& open, const QStringList& elsewhere)
{
    QStringList buttons;
    {
        std::unique_ptr<TWindowUnderTest> w = open();
        buttons = ButtonsOf(w->Window());
    }
    EXPECT_FALSE(buttons.isEmpty());
    for (const QString& name : buttons)
        if (!elsewhere.contains(name))
            ExpectKeysPressButton(open, name);
    return buttons;
}

}  // namespace TestSupport
