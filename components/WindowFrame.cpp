#include "components/WindowFrame.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct TFreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using TReply = std::unique_ptr<T, TFreeReply>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const TReply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

QByteArray Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const TReply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 256), nullptr));
    if (!r || r->type != type)
        return {};
    const int length = xcb_get_property_value_length(r.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())), length);
}

// The name the running window manager gives itself; empty without one.
QByteArray WindowManagerName(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const QByteArray id = Property(c, root, check, XCB_ATOM_WINDOW);
    if (id.size() != sizeof(xcb_window_t))
        return {};
    xcb_window_t wm = 0;
    std::memcpy(&wm, id.constData(), sizeof wm);
    return Property(c, wm, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"));
}

// The atoms a property of the type ATOM holds.
std::vector<xcb_atom_t> Atoms(const QByteArray& bytes)
{
    std::vector<xcb_atom_t> atoms(static_cast<std::size_t>(bytes.size()) / sizeof(xcb_atom_t));
    if (!atoms.empty())
        std::memcpy(atoms.data(), bytes.constData(), atoms.size() * sizeof(xcb_atom_t));
    return atoms;
}

xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The X window of a window that exists on the screen; 0 when there is none.
xcb_window_t NativeWindow(const QWidget& window)
{
    if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created) || window.windowHandle() == nullptr)
        return 0;
    return static_cast<xcb_window_t>(window.windowHandle()->winId());
}

// A window that exists on the screen, with what talking about it to the X server takes.
struct TOnServer {
    xcb_connection_t* C;
    xcb_window_t Id;
    xcb_window_t Root;
};

std::optional<TOnServer> OnServer(const QWidget& window)
{
    xcb_connection_t* c = Connection();
    const xcb_window_t id = c != nullptr ? NativeWindow(window) : 0;
    const xcb_screen_t* screen = id != 0 ? xcb_setup_roots_iterator(xcb_get_setup(c)).data : nullptr;
    if (screen == nullptr)
        return std::nullopt;
    return TOnServer{c, id, screen->root};
}

}  // namespace

bool IsManagedWindow(const QWidget& window)
{
    if (!window.isWindow() || window.testAttribute(Qt::WA_DontShowOnScreen)
        || window.windowFlags().testFlag(Qt::BypassWindowManagerHint))
        return false;
    switch (window.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

void RequestCloseButtonOnly(QWidget& window)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr || !window.isWindow())
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr || WindowManagerName(c, screen->root) != "Openbox")
        return;
    const xcb_atom_t types[] = {Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"), Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG"),
                                Atom(c, "_NET_WM_WINDOW_TYPE_NORMAL")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 3, types);
    xcb_flush(c);
}

void RequestKeptAbove(QWidget& window, bool above)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr || !window.isWindow())
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr)
        return;
    // The widget's own id may name a window the toolkit has since replaced (changing flags does).
    const auto id =
        static_cast<xcb_window_t>(window.windowHandle() != nullptr ? window.windowHandle()->winId() : window.winId());
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t keptAbove = Atom(c, "_NET_WM_STATE_ABOVE");
    if (window.windowHandle() != nullptr && window.windowHandle()->isVisible()) {
        // A mapped window's state belongs to the window manager: it is asked to change it.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = above ? 1 : 0;  // _NET_WM_STATE_ADD or _NET_WM_STATE_REMOVE
        message.data.data32[1] = keptAbove;
        message.data.data32[3] = 1;  // asked for by an application
        xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c);
        return;
    }
    // Before mapping the window names its state itself; the toolkit adds its own states to
    // what the property holds when it maps the window.
    std::vector<xcb_atom_t> atoms = Atoms(Property(c, id, state, XCB_ATOM_ATOM));
    std::erase(atoms, keptAbove);
    if (above)
        atoms.push_back(keptAbove);
    if (atoms.empty())
        xcb_delete_property(c, id, state);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()),
                            atoms.data());
    xcb_flush(c);
}

std::optional<QPoint> ClientOnScreen(const QWidget& window)
{
    const std::optional<TOnServer> w = OnServer(window);
    if (!w)
        return std::nullopt;
    const TReply<xcb_translate_coordinates_reply_t> r(
        xcb_translate_coordinates_reply(w->C, xcb_translate_coordinates(w->C, w->Id, w->Root, 0, 0), nullptr));
    if (!r || !r->same_screen)
        return std::nullopt;
    return QPoint(r->dst_x, r->dst_y);
}

std::optional<QMargins> FrameToCome(const QWidget& window)
{
    // A window on the screen has its frame, which the window manager alone may describe.
    const std::optional<TOnServer> w = OnServer(window);
    if (!w || window.windowHandle()->isExposed() || WindowManagerName(w->C, w->Root).isEmpty())
        return std::nullopt;
    xcb_connection_t* c = w->C;
    const xcb_window_t id = w->Id;
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const std::vector<xcb_atom_t> supported = Atoms(Property(c, w->Root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM));
    if (std::find(supported.begin(), supported.end(), request) == supported.end())
        return std::nullopt;
    // An earlier answer may have been for another size or kind of window.
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    xcb_delete_property(c, id, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, w->Root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    // The answer is the property set on the window (left, right, top, bottom).
    constexpr uint32_t kLargest = 1000;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    do {
        const QByteArray bytes = Property(c, id, extents, XCB_ATOM_CARDINAL);
        if (bytes.size() == 4 * sizeof(uint32_t)) {
            uint32_t e[4];
            std::memcpy(e, bytes.constData(), sizeof e);
            if (std::any_of(std::begin(e), std::end(e), [](uint32_t v) { return v > kLargest; }))
                return std::nullopt;
            return QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                            static_cast<int>(e[3]));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
}

bool MoveClientTo(QWidget& window, const QPoint& corner)
{
    const std::optional<TOnServer> w = OnServer(window);
    if (!w)
        return false;
    // The window asks for static gravity: the window manager puts the inside at the corner.
    const uint32_t values[] = {static_cast<uint32_t>(corner.x()), static_cast<uint32_t>(corner.y())};
    xcb_configure_window(w->C, w->Id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(w->C);
    return true;
}
