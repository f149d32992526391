#include "components/WindowPlacement.h"

#include "components/WindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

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

// The frame of a shown window as the window system has it now; the toolkit's own idea of
// where a window is may lag behind the window manager's last move.
QRect FrameOnScreen(const QWidget& window)
{
    QRect frame = window.frameGeometry();
    const QWindow* handle = window.windowHandle();
    if (const std::optional<QPoint> client = ClientOnScreen(window); client && handle != nullptr) {
        const QMargins margins = handle->frameMargins();
        frame.moveTopLeft(*client - QPoint(margins.left(), margins.top()));
    }
    return frame;
}

// The top-left corner of a frame of Size centred on Centre, moved inside Area.
QPoint FrameCorner(const QPoint& centre, const QSize& size, const QRect& area)
{
    QRect outer(QPoint(0, 0), size);
    outer.moveCenter(centre);
    return CornerInside(outer.topLeft(), size, area);
}

// Where PlaceOnOwner put a window for its current showing: its frame centred here, inside the
// work area.
struct TPlace {
    QPoint Centre;
    QRect Area;
};

// A window's opening, held by the window itself: from its show until the window system first
// shows it on the screen. Then, and only then, a window the window manager put elsewhere is
// put where it belongs, once: back to the place it was given (its frame, known by now, centred
// where it was meant to be), else with its frame inside the work area, title bar first. Where
// the window goes later, by the user's hand or another program's, is left alone.
class TWindowOpening final : public QObject {
public:
    // The window's own, made on first use.
    static TWindowOpening& Of(QWidget& window)
    {
        for (QObject* child : window.children())
            if (auto* opening = dynamic_cast<TWindowOpening*>(child))
                return *opening;
        return *new TWindowOpening(window);
    }

    void Placed(const TPlace& place)
    {
        place_ = place;
        Arm();
    }

    // A showing begins: the window is not yet on the screen (unless it is already).
    void Arm()
    {
        QWindow* handle = window_.windowHandle();
        if (handle != handle_) {
            if (handle_ != nullptr)
                handle_->removeEventFilter(this);
            handle_ = handle;
            if (handle != nullptr)
                handle->installEventFilter(this);
        }
        opening_ = handle == nullptr || !handle->isExposed();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && !event->spontaneous()) {
            if (event->type() == QEvent::Show) {
                Arm();
            } else if (event->type() == QEvent::Hide) {
                place_.reset();  // the place was for that showing
                opening_ = false;
            }
        } else if (watched == handle_ && event->type() == QEvent::Expose && opening_ && handle_->isExposed()) {
            opening_ = false;
            PutInPlace();
        }
        return false;
    }

private:
    explicit TWindowOpening(QWidget& window)
        : QObject(&window),
          window_(window)
    {
        window.installEventFilter(this);
    }

    void PutInPlace()
    {
        QWidget& w = window_;
        QScreen* screen = handle_->screen();
        if (screen == nullptr || (w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return;
        // Where the window is, read from the window system: the toolkit's own idea of it may
        // not have caught up with the window manager yet.
        const QMargins margins = handle_->frameMargins();
        const QPoint inset(margins.left(), margins.top());
        const std::optional<QPoint> onScreen = ClientOnScreen(w);
        const QPoint client = onScreen.value_or(handle_->geometry().topLeft());
        const QSize frameSize = handle_->frameGeometry().size();
        const QPoint corner = inset
            + (place_ ? FrameCorner(place_->Centre, frameSize, place_->Area)
                      : CornerInside(client - inset, frameSize, screen->availableGeometry()));
        if (corner == client)
            return;
        // A placed window asked for its inside's position (static gravity): the window system
        // is asked directly, as the toolkit may believe it is there already.
        if (place_ && onScreen && MoveClientTo(w, corner))
            return;
        w.setGeometry(QRect(corner, w.size()));
    }

    QWidget& window_;
    QPointer<QWindow> handle_;
    std::optional<TPlace> place_;
    bool opening_ = false;
};

}  // namespace

QMargins FrameMargins(const QWidget& window, const QWidget* owner)
{
    const auto margins = [](const QWidget& w) {
        const QRect f = w.frameGeometry();
        const QRect g = w.geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    if (window.testAttribute(Qt::WA_WState_Created) && window.frameGeometry() != window.geometry())
        return margins(window);
    if (const std::optional<QMargins> toCome = FrameToCome(window))
        return *toCome;
    if (owner != nullptr && owner->isVisible())
        return margins(*owner);
    return {};
}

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
    if (screen == nullptr || !window.isWindow())
        return;
    // The window exists before it is shown, so that the window manager can tell its frame.
    window.winId();
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameMargins(window, onOwner ? owner : nullptr);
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

    const TPlace place{onOwner ? FrameOnScreen(*owner).center() : area.center(), area};
    const QSize outer(size.width() + frameWidth, size.height() + frameHeight);
    // Placed by its client area: before the window is first shown the window system does not
    // know its frame, and would put the frame's corner where the client's belongs. Given
    // before the window is mapped, the place goes to the window manager with the window.
    const QPoint corner = FrameCorner(place.Centre, outer, area) + QPoint(frame.left(), frame.top());
    window.setGeometry(QRect(corner, size));
    TWindowOpening::Of(window).Placed(place);
}

namespace {

// Gives every window the program opens its opening (see TWindowOpening).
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
        // Every event of the program passes here: a window's show is picked out first.
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // A framed window the user works in, other than the main window (which keeps its own place).
        if (w->isWindow() && w != main_.data() && IsManagedWindow(*w)
            && !w->windowFlags().testFlag(Qt::FramelessWindowHint))
            TWindowOpening::Of(*w).Arm();
        return false;
    }

private:
    QPointer<QWidget> main_;
};

}  // namespace

void KeepTitleBarsInside(QWidget& mainWindow)
{
    new TTitleBarsInside(mainWindow);
}
