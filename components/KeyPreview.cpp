/*
 * Application-wide event filter that hands each key press, key release and shortcut override to
 * the window's Preview, unless it is a focused button's own Enter or Space.
 */
#include "components/KeyPreview.h"

#include "components/ButtonKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

TKeyPreview::TKeyPreview(QObject* owner, TPreview preview)
    : QObject(owner),
      preview_(std::move(preview))
{
    QCoreApplication::instance()->installEventFilter(this);
}

TKeyPreview::~TKeyPreview()
{
    // The application may already be gone when the owner is destroyed late.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

bool TKeyPreview::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(e);
        // Enter and Space on a button press it, whatever the window would make of them.
        return !IsButtonKey(watched, *key) && preview_(watched, key);
    }
    default:
        return false;
    }
}
