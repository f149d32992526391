/*
 * Drives a window the way a user does and turns what it shows into text, so that two presses can
 * be compared as strings. Press opens a fresh window, tabs to a named widget, and arms a modal
 * answer that records and escapes each modal window the press opens. It then hits the key or
 * clicks, and describes the window afterwards. The Expect helpers compare such descriptions for a
 * click with those for Enter, Space or Escape. Named picks which widgets a description covers,
 * Contents and Describe build it, and Hit sends a mouse click or a key.
 */
#include "tests/qtsupport/ButtonPress.h"

#include "tests/qtsupport/ModalAnswer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace TestSupport {

namespace {

// A round of the Tab key through the biggest window is far shorter.
constexpr int kMostTabs = 300;
// How long an answered modal window may take to go before it is closed.
constexpr int kModalGraceMs = 2000;

// Leaves out unnamed widgets, Qt's internal qt_ widgets and widgets of other windows, such as
// dialogs parented to this one.
bool Named(const QWidget* w, const QWidget* window)
{
    return !w->objectName().isEmpty() && !w->objectName().startsWith("qt_") && w->window() == window;
}

// What a widget shows: the properties the standard widgets keep their contents in, a label's
// picture and the rows of a list or tree.
QString Contents(const QWidget* w)
{
    QString s;
    // A property the widget lacks gives an invalid QVariant and is skipped; a push button labelled
    // OK adds " text=OK".
    for (const char* name :
         {"text", "html", "checked", "currentIndex", "currentText", "count", "value", "maximum", "keySequence"})
        if (const QVariant v = w->property(name); v.isValid())
            s += QStringLiteral(" %1=%2").arg(name, v.toString());
    if (const auto* l = qobject_cast<const QLabel*>(w); l != nullptr && !l->pixmap().isNull()) {
        const QImage picture = l->pixmap().toImage();
        // The centre pixel's colour, in hex, marks which picture the label shows.
        s += " picture " + QString::number(picture.pixel(picture.width() / 2, picture.height() / 2), 16);
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view != nullptr && view->model() != nullptr) {
        // Only column 0 of each row is read, with its check state; the current row follows, which
        // is -1 when there is none.
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex at = view->model()->index(row, 0);
            s += " | " + at.data().toString() + " " + at.data(Qt::CheckStateRole).toString();
        }
        s += " at " + QString::number(view->currentIndex().row());
    }
    return s;
}

// What the window shows (each named widget's state and contents), its effects and the modal
// windows a press opened.
QString Describe(TWindowUnderTest& w, const QStringList& modals)
{
    const QWidget* window = w.Window();
    QString s = QStringLiteral("window %1").arg(window->isVisible() ? "shown" : "hidden");
    if (const auto* d = qobject_cast<const QDialog*>(window))
        s += " result " + QString::number(d->result());
    s += '\n';
    // findChildren follows the object tree, which is built in the same order for each fresh
    // window, so two descriptions line up line by line.
    for (const QWidget* c : window->findChildren<QWidget*>())
        if (Named(c, window))
            s += c->objectName() + (c->isVisible() ? "" : " hidden") + (c->isEnabled() ? "" : " disabled") + ":"
                + Contents(c) + '\n';
    s += "effects: " + w.Effects() + "\nmodal windows: " + modals.join(" / ");
    // Each fresh window has its own scratch folder, so its path is replaced for descriptions of
    // different windows to compare equal.
    if (!w.Folder().isEmpty())
        s.replace(w.Folder(), "<folder>");
    return s;
}

void Hit(QWidget* target, int key)
{
    if (key == kClick)
        QTest::mouseClick(target, Qt::LeftButton);
    else
        QTest::keyClick(target, static_cast<Qt::Key>(key));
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
    // Key events reach the focus widget only in the active window.
    if (!window->isActiveWindow())
        QApplication::setActiveWindow(window);
    // The check comes before each Tab, so kMostTabs Tabs are tried after the first look.
    for (int i = 0; i <= kMostTabs; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == target)
            return true;
        // With no focus widget yet, the Tab goes to the window itself.
        QTest::keyClick(focus != nullptr ? focus : window, Qt::Key_Tab);
    }
    return false;
}

QStringList ButtonsOf(const QWidget* window)
{
    QStringList names;
    // Check boxes and radio buttons are also QAbstractButtons but are left out.
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if ((qobject_cast<const QPushButton*>(b) != nullptr || qobject_cast<const QToolButton*>(b) != nullptr)
            && b->isVisible() && b->isEnabled() && Named(b, window))
            names << b->objectName();
    return names;
}

QString Press(const TOpenWindow& open, const QString& name, int key, QString* before)
{
    // A fresh window for each press, so no earlier press's state or effects reach this one.
    std::unique_ptr<TWindowUnderTest> w = open();
    auto* target = w->Window()->findChild<QWidget*>(name);
    // Reaching the widget by Tab also proves that it is in the tab chain.
    if (target == nullptr || !TabTo(target)) {
        ADD_FAILURE() << name.toStdString() << " is not there or not reached by Tab";
        return {};
    }
    if (before != nullptr)
        *before = Describe(*w, {});
    // Every modal window the press opens is noted (its kind, title and texts; a file dialog's
    // name scratch folders) and answered with Escape, as by a user who only looks.
    QStringList modals;
    // The answer re-arms itself before pressing Escape, so a modal window opened while closing
    // this one is answered too. The timer, tied to the modal window, closes it after kModalGraceMs
    // if Escape did not.
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        QString note = QString::fromLatin1(modal->metaObject()->className()) + " " + modal->windowTitle();
        if (qobject_cast<QFileDialog*>(modal) == nullptr)
            for (const QLabel* l : modal->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty())
                    note += " | " + l->text();
        modals << note;
        AnswerNextModal(answer);
        QTimer::singleShot(kModalGraceMs, modal, &QWidget::close);
        Hit(modal->focusWidget() != nullptr ? modal->focusWidget() : modal, Qt::Key_Escape);
    };
    AnswerNextModal(answer);
    Hit(target, key);
    // The answer re-arms itself each time, so one is always left waiting; without this it would
    // catch a modal window of a later press.
    CancelModalAnswers();
    return Describe(*w, modals);
}

void ExpectFieldKeys(const TOpenWindow& open, const QString& field, const QString& defaultButton,
                     const QString& cancelButton)
{
    SCOPED_TRACE(field.toStdString());
    // Each of the four presses opens its own fresh window.
    EXPECT_EQ(Press(open, field, Qt::Key_Return).toStdString(), Press(open, defaultButton, kClick).toStdString());
    EXPECT_EQ(Press(open, field, Qt::Key_Escape).toStdString(), Press(open, cancelButton, kClick).toStdString());
}

void ExpectKeysPressButton(const TOpenWindow& open, const QString& button)
{
    SCOPED_TRACE(button.toStdString());
    QString before;
    const QString clicked = Press(open, button, kClick, &before);
    // A click must change the description; otherwise Enter and Space would match it trivially.
    EXPECT_NE(clicked.toStdString(), before.toStdString()) << "a click does nothing";
    EXPECT_EQ(Press(open, button, Qt::Key_Return).toStdString(), clicked.toStdString()) << "Enter";
    EXPECT_EQ(Press(open, button, Qt::Key_Space).toStdString(), clicked.toStdString()) << "Space";
}

QStringList ExpectKeysPressButtons(const TOpenWindow& open, const QStringList& elsewhere)
{
    // The window from open() lives only for this line; only its button names are kept.
    const QStringList buttons = ButtonsOf(open()->Window());
    EXPECT_FALSE(buttons.isEmpty());
    for (const QString& name : buttons)
        if (!elsewhere.contains(name))
            ExpectKeysPressButton(open, name);
    return buttons;
}

std::map<QString, int> ExpectQuestionButtons(const std::function<int()>& show)
{
    QStringList buttons;
    // This first showing only learns the buttons; the answer it returns is not used.
    AnswerNextModal([&](QWidget* question) {
        buttons = ButtonsOf(question);
        question->close();
    });
    show();
    EXPECT_FALSE(buttons.isEmpty());
    std::map<QString, int> answers;
    for (const QString& name : buttons) {
        // The click comes first, so answers[name] holds the click's answer before Return and Space
        // are compared with it.
        for (int key : {kClick, int(Qt::Key_Return), int(Qt::Key_Space)}) {
            AnswerNextModal([&](QWidget* question) {
                auto* button = question->findChild<QAbstractButton*>(name);
                // A failed assertion returns only from this lambda; show() still gets its answer.
                ASSERT_TRUE(button != nullptr && TabTo(button)) << name.toStdString();
                Hit(button, key);
            });
            const int answer = show();
            if (key == kClick)
                answers[name] = answer;
            EXPECT_EQ(answer, answers[name]) << name.toStdString() << " by key " << key;
        }
    }
    return answers;
}

}  // namespace TestSupport
