#include "components/ButtonKeys.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

bool Unmodified(const QKeyEvent& key)
{
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsEnter(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && Unmodified(key);
}

// The buttons that Enter presses: push and tool buttons. A check or radio box takes Space;
// Enter there goes on to the window.
bool IsPressable(const QObject* o)
{
    return qobject_cast<const QPushButton*>(o) != nullptr || qobject_cast<const QToolButton*>(o) != nullptr;
}

constexpr const char* kRuleName = "ButtonKeys";

// Sees the keys and focus changes of the whole application before their receivers, so that no
// key preview or filter of the window takes a button's Enter first.
class TButtonKeys : public QObject {
public:
    TButtonKeys(QWidget& window, QPushButton* defaultButton)
        : QObject(&window),
          window_(window),
          default_(defaultButton)
    {
        setObjectName(QString::fromLatin1(kRuleName));
        // Qt's own rule (a focused push button of a dialog becomes its default) would make
        // the first button the default of a dialog that has none: this rule takes its place.
        for (QPushButton* b : window.findChildren<QPushButton*>())
            b->setAutoDefault(false);
        if (default_ != nullptr)
            default_->setDefault(true);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TButtonKeys() override
    {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            return KeyPress(watched, *static_cast<QKeyEvent*>(e));
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            MarkDefault(watched, *static_cast<QFocusEvent*>(e));
            return false;
        default:
            return false;
        }
    }

private:
    QAbstractButton* OwnButton(QObject* o) const
    {
        if (!IsPressable(o))
            return nullptr;
        auto* b = static_cast<QAbstractButton*>(o);
        return b->window() == &window_ ? b : nullptr;
    }

    // A key reaches a button only when the button has the focus.
    bool KeyPress(QObject* watched, const QKeyEvent& key)
    {
        QAbstractButton* button = OwnButton(watched);
        if (button == nullptr || !IsEnter(key))
            return false;
        // A held key is one press: its repeats (Enter still down from the window before)
        // press nothing.
        if (!key.isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    }

    // The focused push button is drawn as the default, as it is the one Enter presses; when
    // the focus leaves it, the window's default is drawn so again.
    void MarkDefault(QObject* watched, const QFocusEvent& focus)
    {
        auto* button = qobject_cast<QPushButton*>(OwnButton(watched));
        if (button == nullptr || focus.reason() == Qt::PopupFocusReason)
            return;
        if (focus.gotFocus()) {
            if (default_ != nullptr && default_ != button)
                default_->setDefault(false);
            button->setDefault(true);
        } else {
            if (button != default_)
                button->setDefault(false);
            if (default_ != nullptr)
                default_->setDefault(true);
        }
    }

    QWidget& window_;
    QPointer<QPushButton> default_;
};

}  // namespace

void UseButtonKeys(QWidget& window, QPushButton* defaultButton)
{
    // Once for each window: a second rule would press each button twice.
    delete window.findChild<QObject*>(QString::fromLatin1(kRuleName), Qt::FindDirectChildrenOnly);
    new TButtonKeys(window, defaultButton);
}

bool IsButtonKey(const QObject* receiver, const QKeyEvent& key)
{
    return IsPressable(receiver) && (IsEnter(key) || (key.key() == Qt::Key_Space && Unmodified(key)));
}
