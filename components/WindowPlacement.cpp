#include "components/WindowPlacement.h"

#include "components/WindowFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

// The frame the window manager draws around a window. Before a window is first shown its
// frame is unknown: the owner's frame (drawn by the same window manager) stands in for it.
QMargins FrameOf(const QWidget& window, const QWidget* owner)
{
    const auto margins = [](const QWidget& w) {
        const QRect f = w.frameGeometry();
        const QRect g = w.geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    if (window.testAttribute(Qt::WA_WState_Created) && window.frameGeometry() != window.geometry())
        return margins(window);
    if (owner != nullptr && owner->isVisible())
        return margins(*owner);
    return {};
}

// Where the window opens over: the owner, or the owner's own window the user works in (a
// learning window over the main window that asks for a message) when that one is active.
const QWidget* Anchor(const QWidget& window, const QWidget* owner)
{
    if (owner == nullptr)
        return nullptr;
    owner = owner->window();
    QWidget* active = QApplication::activeWindow();
    if (active == nullptr || active == &window || active == owner || !active->isVisible())
        return owner;
    for (const QWidget* w = active->parentWidget(); w != nullptr; w = w->parentWidget())
        if (w->window() == owner)
            return active;
    return owner;
}

}  // namespace

QPoint CornerInside(const QPoint& corner, const QSize& size, const QRect& area)
{
    return QPoint(std::max(area.left(), std::min(corner.x(), area.right() + 1 - size.width())),
                  std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - size.height())));
}

void PlaceOnOwner(QWidget& window, const QWidget* owner)
{
    owner = Anchor(window, owner);
    const bool onOwner = owner != nullptr && owner != &window && owner->isVisible();
    QScreen* screen = onOwner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameOf(window, onOwner ? owner : nullptr);
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();

    // A window that may be resized never opens larger than the work area.
    QSize size = window.size();
    const QSize fit(area.width() - frameWidth, area.height() - frameHeight);
    if (size.width() > fit.width() || size.height() > fit.height()) {
        const QSize bounded = size.boundedTo(fit).expandedTo(window.minimumSize());
        if (bounded != size) {
            window.resize(bounded);
            size = window.size();
        }
    }

    QRect outer(QPoint(0, 0), QSize(size.width() + frameWidth, size.height() + frameHeight));
    outer.moveCenter(onOwner ? owner->frameGeometry().center() : area.center());
    outer.moveTopLeft(CornerInside(outer.topLeft(), outer.size(), area));
    // Placed by its client area: before the window is first shown the window system does not
    // know its frame, and would put the frame's corner where the client's belongs.
    window.setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size));
}

namespace {

// A window counts as opened from its show until it has been on the screen this long.
constexpr qint64 kOpeningMs = 2000;

class TTitleBarsInside final : public QObject {
public:
    explicit TTitleBarsInside(QWidget& main)
        : QObject(&main),
          main_(&main)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event of the program passes here: the three that matter are picked out first.
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Expose && type != QEvent::Move)
            return false;
        if (type == QEvent::Show) {
            if (watched->isWidgetType() && !event->spontaneous() && Checked(*static_cast<QWidget*>(watched)))
                Arm(*static_cast<QWidget*>(watched));
            return false;
        }
        for (TOpening& o : opening_)
            if (o.Window != nullptr && (watched == o.Window->windowHandle() || watched == o.Window.data())) {
                Check(o, type == QEvent::Expose);
                break;
            }
        return false;
    }

private:
    struct TOpening {
        QPointer<QWidget> Window;
        QElapsedTimer Since;  // started once the window is on the screen
    };

    // A framed window the user works in, other than the main window (which keeps its own place).
    bool Checked(const QWidget& w) const
    {
        return &w != main_.data() && IsManagedWindow(w) && !w.windowFlags().testFlag(Qt::FramelessWindowHint);
    }

    void Arm(QWidget& w)
    {
        std::erase_if(opening_, [&w](const TOpening& o) { return o.Window.isNull() || o.Window.data() == &w; });
        opening_.push_back(TOpening{&w, {}});
    }

    void Check(TOpening& o, bool exposed)
    {
        QWidget& w = *o.Window;
        QWindow* handle = w.windowHandle();
        if (handle == nullptr || !handle->isExposed())
            return;
        if (exposed && !o.Since.isValid())
            o.Since.start();
        if (!o.Since.isValid())
            return;
        if (o.Since.elapsed() > kOpeningMs) {
            o.Window = nullptr;  // opened: from now on where it is is the user's choice
            return;
        }
        if (w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
            return;
        QScreen* screen = handle->screen();
        if (screen == nullptr)
            return;
        // The frame as the window manager drew it, read from the window system: the widget's
        // own idea of it may not have caught up yet.
        const QRect area = screen->availableGeometry();
        const QRect frame = handle->frameGeometry();
        const QPoint corner = CornerInside(frame.topLeft(), frame.size(), area);
        if (corner == frame.topLeft())
            return;
        const QMargins margins = handle->frameMargins();
        w.setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), w.size()));
    }

    QPointer<QWidget> main_;
    std::vector<TOpening> opening_;
};

}  // namespace

void KeepTitleBarsInside(QWidget& mainWindow)
{
    new TTitleBarsInside(mainWindow);
}
