// The real VentrixDravik started by hand on a real X server: found by its caption, driven
// with keys, closed as its close box would, and what it left behind checked.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "measurement/core/files/StateImage.h"
#include "platform/FileHandle.h"
#include "platform/ProcessStart.h"
#include "platform/TopLevelWindows.h"
#include "tests/e2e/E2eHelpers.h"
#include "tests/support/ChromFolders.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using measurement::SelectionList;
using measurement::StateImage;

const char* const kCaption = "Vuvuzev a vudar V1.2, прибор № 1 - Контроль измерений";

// Runs xdotool and waits for it.
bool xdotool(const std::vector<std::string>& args) {
    const platform::ProcessStart s = platform::startProcess("/usr/bin/xdotool", args);
    return s.started && platform::waitForProcess(s.pid) == 0;
}

// Gives the window the keyboard; it may take a moment after it appeared to be mapped.
bool focus(platform::WindowId window) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        if (xdotool({"windowfocus", "--sync", std::to_string(window)})) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Waits (at most a minute) until a window of that title is there, or gone.
std::optional<platform::WindowId> waitForWindow(platform::TopLevelWindows& windows, const std::string& title,
                                                bool present = true) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        const std::optional<platform::WindowId> w = windows.findByTitle(title);
        if (w.has_value() == present) return w ? w : std::optional<platform::WindowId>(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

// The program's exit status once it ended (at most a minute), or -1; a program that does
// not end is stopped.
int waitForExit(pid_t pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

}  // namespace

TEST(MainWindowOnX, StartDriveAndCloseLeaveTheStateAndTheJournal) {
    testsupport::XvfbServer x;
    ASSERT_TRUE(x.running()) << x.error();
    testsupport::TempDir dir;
    testsupport::ScopedEnv display("DISPLAY", x.display().c_str());
    testsupport::ScopedEnv qpa("QT_QPA_PLATFORM", "xcb");
    testsupport::ScopedEnv xdg("XDG_CONFIG_HOME", dir.file("config").c_str());

    // The program folder is the temporary folder: the program is copied into it.
    const std::string exe = dir.file("VentrixDravik");
    std::filesystem::copy_file(e2e::binFolder() + "/VentrixDravik", exe);
    const std::string chroms = testsupport::writeListedChroms(dir.file("chroms"), 12);
    StateImage state;
    state.SetDefaults();
    state.SetCalcFolder(chroms);
    state.SetSelCount(SelectionList::Calc, 1);
    state.SetSelected(SelectionList::Calc, 0, 2);
    ASSERT_TRUE(platform::writeWholeFile(dir.file("statedravik.dat"), state.data(), StateImage::kSize));

    const platform::ProcessStart program = platform::startProcess(exe, {});
    ASSERT_TRUE(program.started) << program.message;
    const auto windows = platform::openTopLevelWindows();
    const std::optional<platform::WindowId> main = waitForWindow(*windows, kCaption);
    if (!main) {
        ::kill(program.pid, SIGKILL);
        ::waitpid(program.pid, nullptr, 0);
        FAIL() << "no window titled " << kCaption;
    }

    // All twelve chromatograms selected in the list that has the focus, then the settings
    // opened with Alt+Enter and left with Escape.
    EXPECT_TRUE(focus(*main));
    EXPECT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+a"}));
    EXPECT_TRUE(xdotool({"key", "--clearmodifiers", "alt+Return"}));
    const auto settings = waitForWindow(*windows, "Настройки программы");
    EXPECT_TRUE(settings);
    if (settings) {
        EXPECT_TRUE(focus(*settings));
        EXPECT_TRUE(xdotool({"key", "Escape"}));
        EXPECT_TRUE(waitForWindow(*windows, "Настройки программы", false));
    }

    // The preview and the journal viewer of this program are closed with it.
    testsupport::TitledXWindow preview(x.display(), "Предварительный просмотр отчета программы VentrixDravik");
    testsupport::TitledXWindow viewer(x.display(), "Журнал VentrixDravik - прибор № 1");
    testsupport::TitledXWindow stranger(x.display(), "Журнал другой программы");
    windows->close(*main);
    EXPECT_EQ(waitForExit(program.pid), 0);
    EXPECT_TRUE(preview.waitForCloseRequest(10));
    EXPECT_TRUE(viewer.waitForCloseRequest(10));
    EXPECT_FALSE(stranger.waitForCloseRequest(0.2));

    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::readWholeFile(dir.file("statedravik.dat"), bytes, 1 << 20));
    ASSERT_EQ(bytes.size(), StateImage::kSize);
    StateImage written;
    std::copy(bytes.begin(), bytes.end(), written.data());
    ASSERT_EQ(written.CalcSelCount(), 10) << "the first ten of twelve";
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(written.CalcSelected(k), k);
    EXPECT_EQ(written.ActivePage(), 0);
    EXPECT_EQ(written.CalcFolder(), chroms);
    // Slot 0: the window centred on the 1280 x 1024 screen at its design size.
    EXPECT_EQ(written.WindowMode(0), 0);
    EXPECT_EQ(written.WindowWidth(0), 850);
    EXPECT_EQ(written.WindowHeight(0), 534);
    EXPECT_EQ(written.WindowLeft(0), (1280 - 850) / 2);
    EXPECT_EQ(written.WindowTop(0), (1024 - 534) / 2);
    EXPECT_EQ(written.CalcPageHeight(), 168);

    std::vector<std::string> journal;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("Journals_Dravik/Journal1")))
        for (const std::string& line : testsupport::readJournalLines(entry.path().string()))
            journal.push_back(line);
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(e2e::eventCode(journal.front()), "1");
    EXPECT_EQ(e2e::eventCode(journal.back()), "7");
    EXPECT_EQ(e2e::eventText(journal.back()), "Выход из программы.");
}
