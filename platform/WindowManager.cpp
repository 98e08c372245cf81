#include "WindowManager.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Motif window manager hints: flags, functions, decorations, input mode, status.
constexpr uint32_t kMwmHintsFunctions = 1u << 0;
constexpr uint32_t kMwmFuncAll = 1u << 0;
constexpr uint32_t kMwmFuncResize = 1u << 1;
constexpr uint32_t kMwmDecorResizeHandles = 1u << 2;

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
ReplyPtr<Reply> Owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const auto reply = Owned(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of a window property, or none when it is not set.
std::vector<uint32_t> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                               xcb_atom_t type, uint32_t count) {
    const auto reply = Owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, count), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

xcb_window_t RootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// A window manager is running and says it answers frame-extent requests. The supporting window
// check tells a running manager from the list a departed one left on the root window.
bool ManagerAnswersFrameRequests(xcb_connection_t* c) {
    const xcb_window_t root = RootOf(c);
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto manager = Property(c, root, check, XCB_ATOM_WINDOW, 1);
    if (manager.empty() || Property(c, manager[0], check, XCB_ATOM_WINDOW, 1) != manager)
        return false;
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    for (uint32_t atom : Property(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096))
        if (atom == request) return true;
    return false;
}

}  // namespace

void ForbidBorderResizing(QWindow& window) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t hintsAtom = Atom(c, "_MOTIF_WM_HINTS");
    std::vector<uint32_t> hints = Property(c, id, hintsAtom, hintsAtom, 5);
    hints.resize(5, 0);
    if (!(hints[0] & kMwmHintsFunctions)) {
        hints[0] |= kMwmHintsFunctions;
        hints[1] = kMwmFuncAll;
    }
    // With the "all" bit set the functions listed are the ones taken away.
    if (hints[1] & kMwmFuncAll)
        hints[1] |= kMwmFuncResize;
    else
        hints[1] &= ~kMwmFuncResize;
    hints[2] &= ~kMwmDecorResizeHandles;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, hintsAtom, hintsAtom, 32, 5, hints.data());
    xcb_flush(c);
}

std::optional<QMargins> RequestFrameExtents(QWindow& window) {
    xcb_connection_t* c = Connection();
    if (!c || !ManagerAnswersFrameRequests(c)) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");

    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, RootOf(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);

    // The answer is a property on the window; the events that announce it belong to Qt's event
    // reader, so the property is looked at until it is there. A manager answers within
    // milliseconds; one that does not leaves the window placed by its client size.
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 500ms;
    do {
        const auto values = Property(c, id, extents, XCB_ATOM_CARDINAL, 4);
        if (values.size() == 4)
            return QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]),
                            static_cast<int>(values[1]), static_cast<int>(values[3]));
        std::this_thread::sleep_for(2ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}
