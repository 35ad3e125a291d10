/*
 * Chooses between two implementations: openTopLevelWindows returns X11Windows when DISPLAY names a
 * display it can connect to and NoWindows otherwise, and the base class's title searches run over
 * whatever list() returns. X11Windows owns the xcb connection for its whole life, keeping the
 * screen's root, the EWMH atoms and two interned atoms, and disconnects in its destructor. For
 * each close or activate it asks the window manager whether it supports that request, sends plain
 * X11 requests when it does not, and then waits for a round trip.
 */
#include "platform/TopLevelWindows.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <cstring>

namespace platform {

// Builds a fresh list() on every call and returns the earliest match in list order, so of several
// equally titled windows only the first is found.
std::optional<WindowId> TopLevelWindows::findByTitle(std::string_view title) {
    for (const TopLevelWindow& w : list())
        if (w.title == title) return w.id;
    return std::nullopt;
}

// An empty text is found in every title, so the first listed window is returned.
std::optional<WindowId> TopLevelWindows::findByTitleContaining(std::string_view text) {
    for (const TopLevelWindow& w : list())
        if (w.title.find(text) != std::string::npos) return w.id;
    return std::nullopt;
}

namespace {

// No display: nothing to find.
class NoWindows : public TopLevelWindows {
public:
    std::vector<TopLevelWindow> list() override { return {}; }
    void close(WindowId) override {}
    void activate(WindowId) override {}
};

// xcb hands out replies allocated with malloc; std::free is how they are released.
template <class T>
struct FreeReply {
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

class X11Windows : public TopLevelWindows {
public:
    X11Windows(xcb_connection_t* connection, int screen) : c_(connection), screenNumber_(screen) {
        // When interning the EWMH atoms fails, ewmhReady_ stays false: listing falls back to the
        // root's children, titles to WM_NAME, the requests to plain X11, and the destructor skips
        // the wipe.
        ewmhReady_ = xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(c_, &ewmh_), nullptr) != 0;
        root_ = screenOf(screen)->root;
        // Interned once, for the WM_DELETE_WINDOW path; a failed lookup leaves XCB_ATOM_NONE.
        wmProtocols_ = atom("WM_PROTOCOLS");
        wmDelete_ = atom("WM_DELETE_WINDOW");
    }
    ~X11Windows() override {
        if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
        xcb_disconnect(c_);
    }

    std::vector<TopLevelWindow> list() override {
        std::vector<TopLevelWindow> out;
        for (xcb_window_t w : clientWindows())
            out.push_back({w, titleOf(w)});
        return out;
    }

    void close(WindowId window) override {
        // Checked on every call, so a window manager that starts or stops after the connection is
        // opened is still taken into account.
        if (windowManagerHandles(ewmh_._NET_CLOSE_WINDOW)) {
            xcb_ewmh_request_close_window(&ewmh_, screenNumber_, window, XCB_CURRENT_TIME,
                                          XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        } else {
            // No window manager to pass the request on: the client's own close protocol.
            xcb_client_message_event_t ev;
            std::memset(&ev, 0, sizeof ev);
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = window;
            ev.type = wmProtocols_;
            ev.data.data32[0] = wmDelete_;
            ev.data.data32[1] = XCB_CURRENT_TIME;
            // With propagate 0 and an empty event mask, the X server delivers the event to the
            // client that created the window.
            xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        }
        roundTrip();
    }

    void activate(WindowId window) override {
        if (windowManagerHandles(ewmh_._NET_ACTIVE_WINDOW)) {
            xcb_ewmh_request_change_active_window(&ewmh_, screenNumber_, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                                  XCB_CURRENT_TIME, XCB_NONE);
        } else {
            // Without a window manager the window is raised above its siblings and given the focus
            // directly; the focus returns to the pointer root if the window goes away.
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        }
        roundTrip();
    }

private:
    // Waits until the display has taken the requests sent so far: a program that ends right
    // after asking a window to close must not take the request with it.
    void roundTrip() {
        // Any request that has a reply does the job: the reply comes only after the server has
        // processed every earlier request. The temporary frees it at once.
        Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    xcb_screen_t* screenOf(int number) {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        // Steps through the setup's screens until index number; screen 0 is the first one.
        for (int i = 0; it.rem && i < number; ++i)
            xcb_screen_next(&it);
        return it.data;
    }

    xcb_atom_t atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // Whether a window manager runs and says it supports the request.
    bool windowManagerHandles(xcb_atom_t request) {
        if (!ewmhReady_) return false;
        xcb_window_t wm = XCB_NONE;
        // The root's _NET_SUPPORTING_WM_CHECK names the manager's check window. If it is missing
        // or XCB_NONE, no EWMH manager runs, even if an old _NET_SUPPORTED list is still present.
        if (!xcb_ewmh_get_supporting_wm_check_reply(&ewmh_, xcb_ewmh_get_supporting_wm_check(&ewmh_, root_), &wm,
                                                    nullptr) ||
            wm == XCB_NONE)
            return false;
        xcb_ewmh_get_atoms_reply_t supported;
        if (!xcb_ewmh_get_supported_reply(&ewmh_, xcb_ewmh_get_supported(&ewmh_, screenNumber_), &supported, nullptr))
            return false;
        bool found = false;
        // Every atom is compared, and the reply is wiped afterwards whether or not the request was
        // found.
        for (std::uint32_t i = 0; i < supported.atoms_len; ++i)
            found = found || supported.atoms[i] == request;
        xcb_ewmh_get_atoms_reply_wipe(&supported);
        return found;
    }

    std::vector<xcb_window_t> clientWindows() {
        std::vector<xcb_window_t> out;
        xcb_ewmh_get_windows_reply_t clients;
        if (ewmhReady_ && xcb_ewmh_get_client_list_stacking_reply(
                              &ewmh_, xcb_ewmh_get_client_list_stacking(&ewmh_, screenNumber_), &clients, nullptr)) {
            out.assign(clients.windows, clients.windows + clients.windows_len);
            xcb_ewmh_get_windows_reply_wipe(&clients);
        }
        // The plain client list is used only when the stacking list is missing or empty.
        if (out.empty() && ewmhReady_ &&
            xcb_ewmh_get_client_list_reply(&ewmh_, xcb_ewmh_get_client_list(&ewmh_, screenNumber_), &clients,
                                           nullptr)) {
            out.assign(clients.windows, clients.windows + clients.windows_len);
            xcb_ewmh_get_windows_reply_wipe(&clients);
        }
        if (!out.empty()) return out;
        // No window manager keeps a list: the root's children are the top-level windows.
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
        if (!tree) return out;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int n = xcb_query_tree_children_length(tree.get());
        out.assign(children, children + n);
        return out;
    }

    std::string titleOf(xcb_window_t w) {
        if (ewmhReady_) {
            xcb_ewmh_get_utf8_strings_reply_t name;
            // _NET_WM_NAME is UTF-8; exactly strings_len bytes are taken.
            if (xcb_ewmh_get_wm_name_reply(&ewmh_, xcb_ewmh_get_wm_name(&ewmh_, w), &name, nullptr)) {
                std::string title(name.strings, name.strings_len);
                xcb_ewmh_get_utf8_strings_reply_wipe(&name);
                return title;
            }
        }
        // An older client: its WM_NAME, taken as it is.
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
        if (!r) return {};
        const int len = xcb_get_property_value_length(r.get());
        return std::string(static_cast<const char*>(xcb_get_property_value(r.get())), static_cast<std::size_t>(len));
    }

    xcb_connection_t* c_;
    int screenNumber_;
    xcb_window_t root_ = XCB_NONE;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    xcb_atom_t wmProtocols_ = XCB_ATOM_NONE;
    xcb_atom_t wmDelete_ = XCB_ATOM_NONE;
};

}  // namespace

std::unique_ptr<TopLevelWindows> openTopLevelWindows() {
    const char* display = std::getenv("DISPLAY");
    // An unset or empty DISPLAY gives NoWindows without any attempt to connect.
    if (!display || !*display) return std::make_unique<NoWindows>();
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display, &screen);
    // A failed xcb_connect still returns a connection object, and it has to be disconnected.
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return std::make_unique<NoWindows>();
    }
    return std::make_unique<X11Windows>(c, screen);
}

}  // namespace platform
