/*
 * Starts a private Xvfb server on a display number it picks itself, waits until the server accepts
 * clients, and stops it on destruction. On failure error_ says why and display_ stays empty.
 * addKey gives an X keysym an unused keycode on that display. TitledXWindow opens its own
 * connection and shows a window with a UTF-8 title that accepts close requests, which
 * waitForCloseRequest then polls for.
 */
#include "tests/support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// True only when a connection can be made without error; it is closed again at once.
bool accepts(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    const bool ok = c && !xcb_connection_has_error(c);
    if (c) xcb_disconnect(c);
    return ok;
}

}  // namespace

XvfbServer::XvfbServer() {
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = "no pipe";
        return;
    }
    // Xvfb writes the display number it took to the descriptor it is given.
    std::vector<std::string> args = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Xvfb inherits the pipe's write end and closes the read end. Its stdout and stderr go to
    // /dev/null.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = ::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent closed its write end after the spawn, so a read returns end-of-file once Xvfb
    // exits.
    if (rc != 0) {
        ::close(fds[0]);
        pid_ = 0;
        error_ = std::string("Xvfb did not start: ") + std::strerror(rc);
        return;
    }
    std::string number;
    // One 60-second deadline covers both the wait for the number and the wait for clients.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // 200 ms polls let the deadline be rechecked; end-of-file or a read error ends the wait.
        if (::poll(&p, 1, 200) <= 0) continue;
        char ch = 0;
        if (::read(fds[0], &ch, 1) != 1) break;
        // The number ends at the newline, so "99\n" gives display ":99".
        if (ch == '\n') break;
        number.push_back(ch);
    }
    ::close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb told no display number";
        return;
    }
    const std::string display = ":" + number;
    // The number may come before the server accepts connections, so a connection is retried every
    // 50 ms.
    while (Clock::now() < deadline && !accepts(display))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!accepts(display)) {
        error_ = "Xvfb does not accept clients on " + display;
        return;
    }
    display_ = display;
}

XvfbServer::~XvfbServer() {
    // pid_ is 0 when the server never started; otherwise it is terminated and reaped.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

bool XvfbServer::addKey(std::uint32_t keysym) {
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    bool added = false;
    if (c && !xcb_connection_has_error(c)) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const xcb_keycode_t first = setup->min_keycode;
        // The keycodes span min_keycode to max_keycode inclusive, so 8 to 255 gives 248 keys.
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
        xcb_get_keyboard_mapping_reply_t* map =
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
        if (map) {
            const std::uint8_t perKey = map->keysyms_per_keycode;
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            // The highest key with no symbol at all.
            for (int k = count - 1; k >= 0 && !added; --k) {
                // Key k's symbols start at syms + k * perKey. The search runs from the highest key
                // down and stops at the first key whose symbols are all zero.
                const xcb_keysym_t* own = syms + static_cast<std::size_t>(k) * perKey;
                if (std::any_of(own, own + perKey, [](xcb_keysym_t s) { return s != 0; })) continue;
                std::vector<xcb_keysym_t> put(perKey, 0);
                put[0] = keysym;
                // Filling both of the first two columns gives the keysym with and without Shift.
                if (perKey > 1) put[1] = keysym;
                xcb_change_keyboard_mapping(c, 1, static_cast<xcb_keycode_t>(first + k), perKey, put.data());
                // A round trip: the key is there for every client from here on.
                std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                // Returns false when no key is free or the connection or mapping query fails.
                added = true;
            }
            std::free(map);
        }
    }
    if (c) xcb_disconnect(c);
    return added;
}

// Keeps the xcb connection and the two atoms behind a pointer, so the header needs no xcb types.
struct TitledXWindow::Connection {
    xcb_connection_t* c = nullptr;
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
};

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    // XCB_ATOM_NONE when there is no reply; freeing a null reply is harmless.
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

}  // namespace

TitledXWindow::TitledXWindow(const std::string& display, const std::string& title) : c_(new Connection) {
    c_->c = xcb_connect(display.c_str(), nullptr);
    // On a failed connection id_ is not set, so waitForCloseRequest returns false; the destructor
    // still disconnects.
    if (!c_->c || xcb_connection_has_error(c_->c)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_->c)).data;
    const xcb_window_t w = xcb_generate_id(c_->c);
    xcb_create_window(c_->c, XCB_COPY_FROM_PARENT, w, screen->root, 10, 10, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t utf8 = internAtom(c_->c, "UTF8_STRING");
    const xcb_atom_t netName = internAtom(c_->c, "_NET_WM_NAME");
    c_->protocols = internAtom(c_->c, "WM_PROTOCOLS");
    c_->deleteWindow = internAtom(c_->c, "WM_DELETE_WINDOW");
    const auto len = static_cast<std::uint32_t>(title.size());
    // The title is set both as _NET_WM_NAME and as WM_NAME, each typed UTF8_STRING, so readers of
    // either property see it.
    xcb_change_property(c_->c, XCB_PROP_MODE_REPLACE, w, netName, utf8, 8, len, title.data());
    xcb_change_property(c_->c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, utf8, 8, len, title.data());
    // Listing WM_DELETE_WINDOW in WM_PROTOCOLS makes a close request arrive as a client message
    // instead of closing the connection.
    xcb_change_property(c_->c, XCB_PROP_MODE_REPLACE, w, c_->protocols, XCB_ATOM_ATOM, 32, 1, &c_->deleteWindow);
    xcb_map_window(c_->c, w);
    xcb_flush(c_->c);
    // A round trip, so the window exists for every other client from here on.
    std::free(xcb_get_input_focus_reply(c_->c, xcb_get_input_focus(c_->c), nullptr));
    id_ = w;
}

TitledXWindow::~TitledXWindow() {
    if (c_->c) xcb_disconnect(c_->c);
    delete c_;
}

// Polls the connection without blocking, sleeping 20 ms between rounds. Masking with 0x7f drops
// the bit that marks events sent by another client, so a sent close message still matches. A match
// needs this window, type WM_PROTOCOLS and WM_DELETE_WINDOW as the first data word.
bool TitledXWindow::waitForCloseRequest(double seconds) {
    if (!id_) return false;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_->c)) {
            bool asked = false;
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                asked = m->window == id_ && m->type == c_->protocols && m->data.data32[0] == c_->deleteWindow;
            }
            std::free(e);
            if (asked) return true;
        }
        // A broken connection cannot deliver the request any more, so the wait ends at once.
        if (xcb_connection_has_error(c_->c)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace testsupport
