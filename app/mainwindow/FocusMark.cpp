#include "app/mainwindow/FocusMark.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>

#include <algorithm>

TFocusMark::TFocusMark(QFrame& frame)
    : QObject(&frame),
      frame_(frame)
{
    frame.installEventFilter(this);
}

bool TFocusMark::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != &frame_)
        return false;
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        frame_.update();
        return false;
    }
    if (e->type() != QEvent::Paint || !frame_.hasFocus())
        return false;
    // The control draws itself (its frame) first; the mark goes over the frame, around what
    // the control shows. Its children (the viewport) are drawn afterwards, inside the frame.
    static_cast<QObject&>(frame_).event(e);
    const int width = std::max(1, frame_.frameWidth());
    QPainter painter(&frame_);
    const QColor mark = frame_.palette().color(QPalette::Active, QPalette::Highlight);
    const QRect r = frame_.rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), width), mark);
    painter.fillRect(QRect(r.left(), r.bottom() + 1 - width, r.width(), width), mark);
    painter.fillRect(QRect(r.left(), r.top(), width, r.height()), mark);
    painter.fillRect(QRect(r.right() + 1 - width, r.top(), width, r.height()), mark);
    return true;
}
