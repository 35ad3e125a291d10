/*
 * Helpers for end-to-end tests that drive an X session through the xdotool binary and poll for the
 * results. Every wait goes through waitUntil, which retries a predicate every 50 ms until it holds
 * or a minute on the steady clock has passed. focus, the two window waits and waitForExit are all
 * built on it. Window lookups use the TopLevelWindows object the caller passes in. journalLines
 * gathers the journal files under a program folder, and processesOf scans /proc for live processes
 * running a given executable.
 */
#include "tests/e2e/XDriving.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/JournalFiles.h"
#include "tests/support/RtfReaders.h"

namespace e2e {

namespace {
using Clock = std::chrono::steady_clock;
// One bound for every wait; the steady clock keeps a change of wall time from shortening or
// stretching it.
constexpr auto kBound = std::chrono::seconds(60);
}  // namespace

bool xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = -1;
    // status starts at -1, so the call counts as failed unless runProgram stores an exit status of
    // 0.
    testsupport::runProgram(argv, &status);
    return status == 0;
}

bool focus(platform::WindowId window) {
    // windowfocus --sync makes xdotool wait until the focus has actually moved, and the retry
    // covers a window that is not yet ready to take it.
    return waitUntil([&] { return xdotool({"windowfocus", "--sync", std::to_string(window)}); });
}

bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kBound;
    // The predicate is checked before each sleep, so a condition that already holds returns at
    // once, and the last check can come up to 50 ms before the deadline.
    while (Clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::optional<platform::WindowId> waitForWindow(platform::TopLevelWindows& windows, const std::string& title,
                                                bool present) {
    std::optional<platform::WindowId> found;
    if (!waitUntil([&] {
            found = windows.findByTitle(title);
            // With present false this waits until findByTitle finds nothing.
            return found.has_value() == present;
        }))
        return std::nullopt;
    // A window that has gone leaves found empty, so 0 is returned to tell "gone" apart from
    // nullopt, which means the wait timed out.
    return found ? found : std::optional<platform::WindowId>(0);
}

std::vector<platform::WindowId> windowsTitled(platform::TopLevelWindows& windows, const std::string& text) {
    std::vector<platform::WindowId> out;
    // This is a substring match, and the ids come out in the order list() yields them.
    for (const platform::TopLevelWindow& w : windows.list())
        if (w.title.find(text) != std::string::npos) out.push_back(w.id);
    return out;
}

std::optional<platform::WindowId> waitForWindowTitled(platform::TopLevelWindows& windows, const std::string& text) {
    std::optional<platform::WindowId> found;
    if (!waitUntil([&] {
            found = windows.findByTitleContaining(text);
            return found.has_value();
        }))
        return std::nullopt;
    return found;
}

int waitForExit(pid_t pid) {
    int exitStatus = -1;
    const bool ended = waitUntil([&] {
        int status = 0;
        // While the child runs, WNOHANG makes waitpid return 0 instead of the pid, so the wait
        // keeps polling.
        if (::waitpid(pid, &status, WNOHANG) != pid) return false;
        // A child ended by a signal reports -1, the same value as a timeout.
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    });
    if (ended) return exitStatus;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

std::vector<std::string> journalLines(const std::string& folder) {
    std::vector<std::string> lines;
    std::error_code ec;
    // folder must end with a separator because the path is joined by plain concatenation. The
    // error_code overload turns a missing directory into no lines instead of an exception, and the
    // files come in directory_iterator order.
    for (const auto& entry : std::filesystem::directory_iterator(folder + "Journals_Dravik/Journal1", ec))
        for (const std::string& line : testsupport::readJournalLines(entry.path().string()))
            lines.push_back(line);
    return lines;
}

std::vector<pid_t> processesOf(const std::string& program) {
    std::vector<pid_t> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit entries of /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code linkError;
        // An exe link that cannot be read, for example because the process has just exited, gives
        // an empty path, which never matches program.
        if (std::filesystem::read_symlink(entry.path() / "exe", linkError).string() != program) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // stat reads "pid (comm) state ...", and comm may itself contain ')', so the search runs
        // from the right. In "42 (a) b) Z 1" the last ')' is followed by a space, and the state
        // 'Z' sits two places after it.
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') continue;
        // stol cannot throw on format here, because name was checked to be digits only.
        out.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return out;
}

}  // namespace e2e
