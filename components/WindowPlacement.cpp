#include "components/WindowPlacement.h"

#include "components/WindowFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <vector>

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

// The inside's top-left corner PlaceOnOwner chose for the window's current showing.
constexpr char kPlacedAt[] = "lexoraPlacedAt";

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
    if (screen == nullptr)
        return;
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

    QRect outer(QPoint(0, 0), QSize(size.width() + frameWidth, size.height() + frameHeight));
    outer.moveCenter(onOwner ? FrameOnScreen(*owner).center() : area.center());
    outer.moveTopLeft(CornerInside(outer.topLeft(), outer.size(), area));
    // Placed by its client area: before the window is first shown the window system does not
    // know its frame, and would put the frame's corner where the client's belongs. Given
    // before the window is mapped, the place goes to the window manager with the window.
    const QPoint corner = outer.topLeft() + QPoint(frame.left(), frame.top());
    window.setGeometry(QRect(corner, size));
    window.setProperty(kPlacedAt, corner);
}

namespace {

// A window counts as opened from its show until it has been on the screen this long.
constexpr qint64 kOpeningMs = 2000;
// How often an opening window is looked at besides its own events: a move the toolkit asked
// for from a position it had not yet caught up with may bring it no event at all.
constexpr int kLookMs = 100;
// Put back no more often than this per showing, so that a window manager that insists wins.
constexpr int kMaxReturns = 5;

class TTitleBarsInside final : public QObject {
public:
    explicit TTitleBarsInside(QWidget& main)
        : QObject(&main),
          main_(&main)
    {
        look_.setInterval(kLookMs);
        connect(&look_, &QTimer::timeout, this, [this] {
            for (TOpening& o : std::vector<TOpening>(opening_))
                if (o.Window != nullptr)
                    Check(o.Window.data(), false);
            Forget();
        });
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event of the program passes here: the four that matter are picked out first.
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Expose && type != QEvent::Move)
            return false;
        if (type == QEvent::Show || type == QEvent::Hide) {
            if (!watched->isWidgetType() || event->spontaneous() || !static_cast<QWidget*>(watched)->isWindow())
                return false;
            auto* w = static_cast<QWidget*>(watched);
            if (type == QEvent::Hide) {
                w->setProperty(kPlacedAt, QVariant());  // the place was for that showing
                for (TOpening& o : opening_)
                    if (o.Window.data() == w)
                        o.Window = nullptr;
            } else if (Checked(*w)) {
                Arm(*w);
            }
            return false;
        }
        for (TOpening& o : opening_)
            if (o.Window != nullptr && (watched == o.Window->windowHandle() || watched == o.Window.data())) {
                Check(o.Window.data(), type == QEvent::Expose);
                break;
            }
        return false;
    }

private:
    struct TOpening {
        QPointer<QWidget> Window;
        QElapsedTimer Since;  // started once the window is on the screen
        int Returns = 0;
    };

    // A framed window the user works in, other than the main window (which keeps its own place).
    bool Checked(const QWidget& w) const
    {
        return &w != main_.data() && IsManagedWindow(w) && !w.windowFlags().testFlag(Qt::FramelessWindowHint);
    }

    void Arm(QWidget& w)
    {
        std::erase_if(opening_, [&w](const TOpening& o) { return o.Window.isNull() || o.Window.data() == &w; });
        opening_.push_back(TOpening{&w, {}, 0});
        look_.start();
    }

    void Forget()
    {
        std::erase_if(opening_, [](const TOpening& o) { return o.Window.isNull(); });
        if (opening_.empty())
            look_.stop();
    }

    // Looked up afresh: a check may show a message that opens another window meanwhile.
    TOpening* Find(const QWidget* w)
    {
        for (TOpening& o : opening_)
            if (o.Window.data() == w)
                return &o;
        return nullptr;
    }

    void Check(QWidget* window, bool exposed)
    {
        TOpening* o = Find(window);
        if (o == nullptr)
            return;
        QWidget& w = *window;
        QWindow* handle = w.windowHandle();
        if (handle == nullptr || !handle->isExposed() || !w.isVisible())
            return;
        if (exposed && !o->Since.isValid())
            o->Since.start();
        if (!o->Since.isValid())
            return;
        if (o->Since.elapsed() > kOpeningMs) {
            o->Window = nullptr;  // opened: from now on where it is is the user's choice
            return;
        }
        if (w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
            return;
        QScreen* screen = handle->screen();
        if (screen == nullptr || o->Returns >= kMaxReturns)
            return;
        // Where the window is, read from the window system: the toolkit's own idea of it may
        // not have caught up yet, and a move it makes from such a stale position lands there.
        const QMargins margins = handle->frameMargins();
        const QPoint inset(margins.left(), margins.top());
        const std::optional<QPoint> onScreen = ClientOnScreen(w);
        const QPoint client = onScreen.value_or(handle->geometry().topLeft());
        // Back where it was placed (else where it is), the frame inside the work area.
        const QVariant placed = w.property(kPlacedAt);
        const QPoint wanted = placed.isValid() ? placed.toPoint() : client;
        const QSize frameSize = handle->frameGeometry().size();
        const QPoint corner = CornerInside(wanted - inset, frameSize, screen->availableGeometry()) + inset;
        if (corner == client)
            return;
        ++o->Returns;
        // A window placed here asked for its inside's position (static gravity): the window
        // system is asked directly, as the toolkit may believe it is there already.
        if (placed.isValid() && onScreen && MoveClientTo(w, corner))
            return;
        w.setGeometry(QRect(corner, w.size()));
    }

    QPointer<QWidget> main_;
    std::vector<TOpening> opening_;
    QTimer look_;
};

}  // namespace

void KeepTitleBarsInside(QWidget& mainWindow)
{
    new TTitleBarsInside(mainWindow);
}
