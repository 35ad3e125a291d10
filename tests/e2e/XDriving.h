#pragma once
// Driving the real programs' windows on an X server as an operator would: keys and clicks
// through xdotool (in the tools' locale), and the waits for what the programs show or leave
// behind: windows by title, journal events, processes, exit statuses. Each wait is bounded
// by a minute, which counts as a failure.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/TopLevelWindows.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"

namespace e2e {

// A real X server of the test's own that the programs the test starts show their windows on
// (DISPLAY, Qt's xcb platform), and a temporary folder whose config/ is their configuration
// (XDG_CONFIG_HOME), for the test's lifetime.
class XSession {
public:
    XSession()
        : display_("DISPLAY", x.display().c_str()),
          qpa_("QT_QPA_PLATFORM", "xcb"),
          xdg_("XDG_CONFIG_HOME", dir.file("config").c_str()) {}

    testsupport::XvfbServer x;
    testsupport::TempDir dir;

private:
    testsupport::ScopedEnv display_, qpa_, xdg_;
};

// Runs xdotool with the tools' locale and waits for it; true when it succeeded.
bool xdotool(const std::vector<std::string>& args);

// Gives the window the keyboard; it may take a moment after it appeared to be mapped.
bool focus(platform::WindowId window);

// Waits until `done` holds.
bool waitUntil(const std::function<bool()>& done);

// Waits until a window of that exact title is there (its id), or gone (0).
std::optional<platform::WindowId> waitForWindow(platform::TopLevelWindows& windows, const std::string& title,
                                                bool present = true);

// The windows whose title contains `text`, bottom of the stacking order first.
std::vector<platform::WindowId> windowsTitled(platform::TopLevelWindows& windows, const std::string& text);

// Waits until a window whose title contains `text` is there; its id.
std::optional<platform::WindowId> waitForWindowTitled(platform::TopLevelWindows& windows, const std::string& text);

// The program's exit status once it ended, or -1; a program that does not end is stopped.
int waitForExit(pid_t pid);

// Every journal line the program folder holds for instrument 1, day after day as the files
// list them.
std::vector<std::string> journalLines(const std::string& folder);

// The processes running `program` (a zombie has ended: it only waits to be reaped).
std::vector<pid_t> processesOf(const std::string& program);

}  // namespace e2e
