// The real VentrixDravik started by hand on a real X server: found by its caption, driven
// with keys, closed as its close box would, and what it left behind checked. Also a
// measurement control run with F9 and the journal viewer started, brought to the front and
// closed with the program. Each in the laboratory's locale and in C.UTF-8.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "measurement/core/calc/ReferenceData.h"
#include "measurement/core/files/StateImage.h"
#include "platform/FileHandle.h"
#include "platform/ProcessStart.h"
#include "platform/TopLevelWindows.h"
#include "tests/e2e/E2eHelpers.h"
#include "tests/e2e/XDriving.h"
#include "tests/support/BinFolder.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/ChromFolders.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/ProgramLocales.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"

namespace {

using e2e::focus;
using e2e::journalLines;
using e2e::processesOf;
using e2e::waitForExit;
using e2e::waitForWindow;
using e2e::waitUntil;
using e2e::windowsTitled;
using e2e::xdotool;
using measurement::SelectionList;
using measurement::StateImage;

const char* const kCaption = "Vuvuzev a vudar V1.2, прибор № 1 - Контроль измерений";

// Whether `upper` lies above `lower` in the stacking order.
bool stackedAbove(platform::TopLevelWindows& windows, platform::WindowId upper, platform::WindowId lower) {
    int upperAt = -1, lowerAt = -1, i = 0;
    for (const platform::TopLevelWindow& w : windows.list()) {
        if (w.id == upper) upperAt = i;
        if (w.id == lower) lowerAt = i;
        ++i;
    }
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

// The program started in the locale of the test's parameter.
class MainWindowOnX : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string missing = testsupport::missingProgramLocale();
        ASSERT_TRUE(missing.empty()) << missing;
    }

    platform::ProcessStart start(const std::string& exe) const {
        const testsupport::ProgramLocaleScope session(GetParam());
        return platform::startProcess(exe, {});
    }
};

}  // namespace

TEST_P(MainWindowOnX, StartDriveAndCloseLeaveTheStateAndTheJournal) {
    const e2e::XSession session;
    const testsupport::XvfbServer& x = session.x;
    ASSERT_TRUE(x.running()) << x.error();
    const testsupport::TempDir& dir = session.dir;

    // The program folder is the temporary folder: the program is copied into it.
    const std::string exe = testsupport::installMeasurementProgram(dir.path(), e2e::binFolder());
    const std::string chroms = testsupport::writeListedChroms(dir.file("chroms"), 12);
    StateImage state;
    state.setDefaults();
    state.setCalcFolder(chroms);
    state.setSelCount(SelectionList::Calc, 1);
    state.setSelected(SelectionList::Calc, 0, 2);
    ASSERT_TRUE(platform::writeWholeFile(dir.file("statedravik.dat"), state.data(), StateImage::kSize));

    const platform::ProcessStart program = start(exe);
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
    // They are there for every client before the program closes.
    ASSERT_TRUE(waitUntil([&] {
        return windowsTitled(*windows, "Предварительный просмотр отчета программы VentrixDravik").size() == 1 &&
               windowsTitled(*windows, "Журнал VentrixDravik - прибор № 1").size() == 1 &&
               windowsTitled(*windows, "Журнал другой программы").size() == 1;
    }));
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

TEST_P(MainWindowOnX, F9CalculatesAndCtrlJOpensOneJournalViewerThatClosesWithTheProgram) {
    const e2e::XSession session;
    const testsupport::XvfbServer& x = session.x;
    ASSERT_TRUE(x.running()) << x.error();
    const testsupport::TempDir& dir = session.dir;

    // The program and the journal viewer side by side in the temporary program folder, with
    // the reference data of three builder-made chromatograms remembered as selected.
    const std::string exe = testsupport::installMeasurementProgram(dir.path(), e2e::binFolder());
    const std::string viewerExe = dir.file("VentrixJournalGas");
    std::filesystem::copy_file(e2e::binFolder() + "/VentrixJournalGas", viewerExe);
    const std::string chroms = dir.file("calc") + "/";
    platform::createFolder(chroms);
    const testsupport::CalcSet set = testsupport::CalcSetBuilder(testsupport::CalcSetSpec::helium(3)).write(chroms);
    ASSERT_TRUE(measurement::SaveReferenceData(dir.path(), set.reference));
    StateImage state;
    state.setDefaults();
    state.setCalcFolder(chroms);
    state.setSelCount(SelectionList::Calc, 3);
    for (int k = 0; k < 3; ++k)
        state.setSelected(SelectionList::Calc, k, k);
    ASSERT_TRUE(platform::writeWholeFile(dir.file("statedravik.dat"), state.data(), StateImage::kSize));

    const platform::ProcessStart program = start(exe);
    ASSERT_TRUE(program.started) << program.message;
    const auto windows = platform::openTopLevelWindows();
    const std::optional<platform::WindowId> main = waitForWindow(*windows, kCaption);
    if (!main) {
        ::kill(program.pid, SIGKILL);
        ::waitpid(program.pid, nullptr, 0);
        FAIL() << "no window titled " << kCaption;
    }

    // F9: the measurement control over the three, journalled as event 10 with their names.
    std::string names;
    for (const std::string& path : set.sources.paths)
        names += (names.empty() ? " " : ", ") + path.substr(path.rfind('/') + 1);
    const std::string calculated = "Выполнено измерение, файлы:" + names;
    EXPECT_TRUE(focus(*main));
    EXPECT_TRUE(xdotool({"key", "--clearmodifiers", "F9"}));
    EXPECT_TRUE(waitUntil([&] {
        for (const std::string& line : journalLines(dir.path()))
            if (e2e::eventCode(line) == "10" && e2e::eventText(line) == calculated) return true;
        return false;
    })) << "no event 10 \""
        << calculated << "\"";

    // Ctrl+J: the viewer of instrument 1 appears.
    const std::string viewerTitle = "Журнал VentrixDravik";
    EXPECT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+j"}));
    ASSERT_TRUE(waitUntil([&] { return windowsTitled(*windows, viewerTitle).size() == 1; })) << "no viewer window";
    const platform::WindowId viewer = windowsTitled(*windows, viewerTitle).front();
    ASSERT_TRUE(waitUntil([&] { return processesOf(viewerExe).size() == 1; }));

    // With the main window raised over it, a second Ctrl+J brings the same viewer back to
    // the front and starts no other.
    EXPECT_TRUE(focus(*main));
    EXPECT_TRUE(xdotool({"windowraise", std::to_string(*main)}));
    ASSERT_TRUE(waitUntil([&] { return stackedAbove(*windows, *main, viewer); }));
    EXPECT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+j"}));
    EXPECT_TRUE(waitUntil([&] { return stackedAbove(*windows, viewer, *main); })) << "the viewer was not raised";
    EXPECT_EQ(windowsTitled(*windows, viewerTitle), std::vector<platform::WindowId>{viewer});
    EXPECT_EQ(processesOf(viewerExe).size(), 1u);

    // Closing the main window closes the viewer: its process ends.
    windows->close(*main);
    EXPECT_EQ(waitForExit(program.pid), 0);
    EXPECT_TRUE(waitUntil([&] { return processesOf(viewerExe).empty(); })) << "the viewer still runs";
    for (pid_t pid : processesOf(viewerExe))
        ::kill(pid, SIGKILL);
    EXPECT_TRUE(windowsTitled(*windows, viewerTitle).empty());
}

INSTANTIATE_TEST_SUITE_P(Locales, MainWindowOnX, ::testing::ValuesIn(testsupport::kProgramLocales),
                         [](const ::testing::TestParamInfo<const char*>& locale) {
                             return testsupport::localeTestName(locale.param);
                         });
