#pragma once
// The desktop's top-level windows, found by title: the measurement program closes the
// journal viewer and the report preview when it exits, and brings the viewer to the front.
// On X11 through xcb and the EWMH properties; where no window manager keeps the client
// list, the root window's children are walked, and a window is asked to close directly
// (WM_DELETE_WINDOW) when no window manager would pass the request on. Without an X11
// display nothing is found and nothing happens.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using WindowId = std::uint32_t;

struct TopLevelWindow {
    WindowId id = 0;
    std::string title;  // UTF-8
};

class TopLevelWindows {
public:
    virtual ~TopLevelWindows() = default;
    // Every top-level window with its title, bottom of the stacking order first where the
    // window manager tells it.
    virtual std::vector<TopLevelWindow> list() = 0;
    // Asks the window to close, as its close box would; does not wait.
    virtual void close(WindowId window) = 0;
    // Brings the window to the front and gives it the focus.
    virtual void activate(WindowId window) = 0;

    // The first window titled exactly `title`.
    std::optional<WindowId> findByTitle(std::string_view title);
    // The first window whose title contains `text`.
    std::optional<WindowId> findByTitleContaining(std::string_view text);
};

// The windows of the display named by DISPLAY; a list that is always empty when there is
// no such display.
std::unique_ptr<TopLevelWindows> openTopLevelWindows();

}  // namespace platform
