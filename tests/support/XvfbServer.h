#pragma once
// A virtual X server for the tests that need a real display: Xvfb started on a free display
// number (it picks one itself and tells it), ended with the fixture. And a plain X window a
// test can own, titled as another program's window would be, that records being asked to
// close.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace testsupport {

class XvfbServer {
public:
    // Starts Xvfb (a 1280 x 1024 screen, no TCP) and waits until it accepts clients.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return !display_.empty(); }
    // ":N"
    const std::string& display() const { return display_; }
    // Why it did not start.
    const std::string& error() const { return error_; }

    // Puts `keysym` on a free key of the server's keyboard, as a keyboard of its language has
    // it: xdotool then presses that key, instead of mapping one for the moment of the press
    // (a program that reads the keyboard's map just then takes the key for another). Call
    // before the programs start. False when the server has no free key.
    bool addKey(std::uint32_t keysym);

private:
    pid_t pid_ = 0;
    std::string display_;
    std::string error_;
};

// A mapped top-level window on `display` with the given UTF-8 title (_NET_WM_NAME and
// WM_NAME) that takes part in the close protocol (WM_DELETE_WINDOW).
class TitledXWindow {
public:
    TitledXWindow(const std::string& display, const std::string& title);
    ~TitledXWindow();
    TitledXWindow(const TitledXWindow&) = delete;
    TitledXWindow& operator=(const TitledXWindow&) = delete;

    bool ok() const { return id_ != 0; }
    std::uint32_t id() const { return id_; }
    // Waits up to `seconds` for a request to close the window (WM_DELETE_WINDOW, or the
    // window manager's _NET_CLOSE_WINDOW passed on as it).
    bool waitForCloseRequest(double seconds);

private:
    struct Connection;
    Connection* c_ = nullptr;
    std::uint32_t id_ = 0;
};

}  // namespace testsupport
