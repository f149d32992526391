/*
 * Hyperlink label built on QLabel: each colour setter stores its value and ApplyColors turns the
 * current font colour, background and transparency into the palette and the background fill.
 * Entering the label saves the normal colours and font style and swaps in the hot ones; leaving
 * puts back exactly what was saved. A left press and release on the label, or Enter or Space while
 * it has the focus, goes through Click, which opens the http or mailto address or emits clicked().
 */
#include "components/CustomMURL.h"

#include "platform/qt/OpenUrl.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

TCustomMURL::TCustomMURL(QWidget* parent)
    : QLabel(parent)
{
    // Plain text: the label shows its text literally, and the same text becomes the address in
    // Click.
    setTextFormat(Qt::PlainText);
    // A widget's own cursor: a busy cursor shown while the label is made does not replace it.
    setCursor(Qt::PointingHandCursor);
    ApplyColors();
}

void TCustomMURL::SetHotColor(TColor value)
{
    FHotColor = value;
    FSaveFontColor = value;
}

void TCustomMURL::SetHotBgColor(TColor value)
{
    FHotBgColor = value;
    FSaveColor = value;
    // The remembered background is now an own colour, so after the mouse leaves the label paints
    // it instead of showing its parent's.
    FSaveParentColor = false;
}

void TCustomMURL::SetHotBorder(bool value)
{
    FHotBorder = value;
    // The frame is drawn only while hot, so a repaint is needed only then.
    if (FHot)
        update();
}

void TCustomMURL::SetFontColor(TColor value)
{
    FFontColor = value;
    ApplyColors();
}

void TCustomMURL::SetColor(TColor value)
{
    FColor = value;
    FParentColor = false;
    ApplyColors();
}

void TCustomMURL::SetTransparent(bool value)
{
    FTransparent = value;
    ApplyColors();
}

void TCustomMURL::ApplyColors()
{
    QPalette pal = palette();
    const QColor text = ToQColor(FFontColor);
    // The disabled group keeps the style's grey text.
    pal.setColor(QPalette::Active, QPalette::WindowText, text);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, text);
    pal.setColor(QPalette::Window, ToQColor(FColor));
    setPalette(pal);
    // The background is filled only for a non-transparent label with its own colour; otherwise the
    // parent shows through. SetColor clears FParentColor, so after it the fill is on unless
    // Transparent is set.
    setAutoFillBackground(!FTransparent && !FParentColor);
    update();
}

QString TCustomMURL::LinkText() const
{
    return text();
}

void TCustomMURL::Click()
{
    switch (FActivType) {
    case atHttp:
        OpenUrl(QUrl(QStringLiteral("http://") + LinkText()));
        break;
    case atMailTo:
        OpenUrl(QUrl(QStringLiteral("mailto:") + LinkText()));
        break;
    case atUser:
        emit clicked();
        break;
    }
}

void TCustomMURL::MouseEnter()
{
    // A second enter would save again and overwrite the normal colours with the hot ones.
    if (FHot)
        return;
    emit mouseEntered();
    FHot = true;
    FSaveFontColor = FFontColor;
    FSaveColor = FColor;
    FSaveParentColor = FParentColor;
    FFontColor = FHotColor;
    FColor = FHotBgColor;
    // The hot background must be painted even when the label normally shows its parent's.
    FParentColor = false;
    QFont f = font();
    FSaveUnderline = f.underline();
    FSaveBold = f.bold();
    if (FUnderlineOnHot)
        f.setUnderline(true);
    if (FBoldOnHot)
        f.setBold(true);
    setFont(f);
    ApplyColors();
}

void TCustomMURL::MouseLeave()
{
    if (!FHot)
        return;
    emit mouseLeft();
    FHot = false;
    FFontColor = FSaveFontColor;
    FColor = FSaveColor;
    FParentColor = FSaveParentColor;
    // Only what the hover added is taken away: a label that was bold stays bold.
    QFont f = font();
    if (FUnderlineOnHot)
        f.setUnderline(FSaveUnderline);
    if (FBoldOnHot)
        f.setBold(FSaveBold);
    setFont(f);
    ApplyColors();
}

void TCustomMURL::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    MouseEnter();
}

void TCustomMURL::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    MouseLeave();
}

void TCustomMURL::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    // Repaint so that paintEvent draws or drops the focus frame.
    update();
}

void TCustomMURL::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    update();
}

// Enter and Space follow the focused link, once per press: a held key is one click.
void TCustomMURL::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && modifiers == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            Click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TCustomMURL::mousePressEvent(QMouseEvent* event)
{
    // Taken here (a plain label passes presses on to its parent), so the release comes back.
    event->accept();
    if (event->button() == Qt::LeftButton)
        FPressed = true;
}

void TCustomMURL::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // A click needs both the press and the release on the label: pressing, dragging off and
    // releasing elsewhere opens nothing.
    const bool click = FPressed && rect().contains(event->position().toPoint());
    FPressed = false;
    if (click)
        Click();
}

void TCustomMURL::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (FHot && FHotBorder) {
        QPainter p(this);
        p.setPen(ToQColor(FHotColor));
        p.setBrush(Qt::NoBrush);
        // Width and height less one keep the one-pixel frame inside the widget.
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
    if (hasFocus())
        PaintFocusMark();
}

// A frame two pixels wide in the hot colour around the text, inside the label.
void TCustomMURL::PaintFocusMark()
{
    const QRect text = style()->itemTextRect(fontMetrics(), contentsRect(), alignment(), isEnabled(), this->text());
    // Three pixels of room at the sides and one above and below the text, clipped to the label; a
    // label too small for a two-pixel pen draws no mark.
    const QRect frame = text.adjusted(-3, -1, 3, 1).intersected(rect());
    if (frame.width() < 2 || frame.height() < 2)
        return;
    QPainter p(this);
    p.setPen(QPen(ToQColor(FHotColor), 2));
    p.setBrush(Qt::NoBrush);
    // The two-pixel pen is centred on the path, so the rectangle is moved one pixel in on each
    // side to keep the whole frame inside Frame.
    p.drawRect(QRectF(frame).adjusted(1, 1, -1, -1));
}
