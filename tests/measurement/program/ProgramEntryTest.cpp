/*
 * Tests programEntry: how the command line picks the automatic or manual mode, that it returns
 * zero even when a mode throws, and what a manual start does to the program folder, the station
 * block, the key sets and the journal. The last two tests spawn an installed copy of the program
 * as a child process. They check the real exit status and the files a full run leaves behind.
 */
#include "measurement/core/program/ProgramEntry.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileHandle.h"
#include "tests/support/BinFolder.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StateGolden.h"
#include "tests/support/StationBlockFixture.h"
#include "tests/support/StationBlockLock.h"
#include "tests/support/TempDir.h"

// Passed to posix_spawn so the child sees the variables that ScopedEnv set in this process.
extern char** environ;

using measurement::ProgramContext;
using measurement::ProgramModes;
using measurement::StateImage;
using testsupport::TempDir;

// Automatic mode needs "/F=" as well as "/R". The path given as ".chr3" is stored in CalcPaths[0]
// ending in ".chr", and the space inside it is kept.
TEST(ProgramEntry, ChoosesTheModeFromTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool automatic;
    } cases[] = {
        {{}, false},
        {{"/N=2", "/R"}, false},
        {{"/N=2", "/R", "/F=/data/a b.chr3"}, true},
    };
    for (const Case& c : cases) {
        ProgramContext ctx;
        std::string ran;
        ProgramModes modes;
        modes.RunAutomatic = [&](ProgramContext& x) { ran = "auto " + x.CalcPaths[0]; };
        modes.RunManual = [&](ProgramContext&) { ran = "manual"; };
        EXPECT_EQ(measurement::programEntry(ctx, c.args, modes), 0);
        EXPECT_EQ(ran, c.automatic ? "auto /data/a b.chr" : "manual");
        // AppHandle is set to this process's id.
        EXPECT_EQ(ctx.AppHandle, ::getpid());
    }
}

// Both a std::exception and a thrown int are caught, and the result is still zero.
TEST(ProgramEntry, AnEscapingExceptionStillEndsWithZero) {
    ProgramContext ctx;
    ProgramModes modes;
    modes.RunManual = [](ProgramContext&) { throw std::runtime_error("boom"); };
    EXPECT_EQ(measurement::programEntry(ctx, {}, modes), 0);
    modes.RunManual = [](ProgramContext&) { throw 42; };
    EXPECT_EQ(measurement::programEntry(ctx, {}, modes), 0);
}

// Empty ProgramModes run the built-in manual path. The station block, not "/N=5", supplies the
// instrument index and count.
TEST(ProgramEntry, ManualStartWithoutAWindowPreparesTheProgramFolder) {
    TempDir dir;
    testsupport::ScopedEnv xdg("XDG_CONFIG_HOME", dir.file("config").c_str());
    testsupport::StationBlockFixture station(35224);
    // The 32-bit values at offsets 0 and 4 become InstrumentIndex (1) and InstrumentCount (2).
    station.bytes().writeI32(0, 1);
    station.bytes().writeI32(4, 2);
    ProgramContext ctx;
    ctx.ExeFolder = dir.path();
    ctx.StationBlockName = station.name();
    EXPECT_EQ(measurement::programEntry(ctx, {"/N=5"}, {}), 0);
    EXPECT_EQ(ctx.InstrumentIndex, 1) << "the station decides in manual mode";
    EXPECT_EQ(ctx.InstrumentCount, 2);
    // KeySetDigits holds the ten digits plus backspace, 11 keys in all. KeySetDecimal adds ',' and
    // '.', giving 13.
    EXPECT_TRUE(ctx.KeySetDigits.contains('7'));
    EXPECT_TRUE(ctx.KeySetDigits.contains('\b'));
    EXPECT_FALSE(ctx.KeySetDigits.contains(','));
    EXPECT_TRUE(ctx.KeySetDecimal.contains(','));
    EXPECT_TRUE(ctx.KeySetDecimal.contains('.'));
    EXPECT_EQ(ctx.KeySetDigits.size(), 11u);
    EXPECT_EQ(ctx.KeySetDecimal.size(), 13u);
    // Journal2 exists because the count taken from the station block is 2.
    EXPECT_TRUE(platform::folderExists(dir.file("Journals_Dravik/Journal2")));
    EXPECT_FALSE(ctx.StateImage) << "freed at the end";
    EXPECT_FALSE(ctx.Station.isOpen());
}

TEST(ProgramEntry, ManualStartJournalsTheStartAndAnOlderStateLayout) {
    TempDir dir;
    testsupport::ScopedEnv xdg("XDG_CONFIG_HOME", dir.file("config").c_str());
    testsupport::FixedClockAndLocale clock(testsupport::dayCountOf(2021, 3, 5, 10, 0, 0));
    // A 100-byte state file of an older layout.
    std::vector<std::uint8_t> old(100, 0);
    ASSERT_TRUE(platform::writeWholeFile(dir.file("statedravik.dat"), old.data(), old.size()));
    ProgramContext ctx;
    ctx.ExeFolder = dir.path();
    // No block has this name, so "/N=2" decides the instrument and the journal goes into Journal3.
    ctx.StationBlockName = "ventrix-no-station-" + std::to_string(::getpid());
    EXPECT_EQ(measurement::programEntry(ctx, {"/N=2"}, {}), 0);

    bool wellFormed = false;
    // The fixed clock chooses this day file. It must hold the start line and, because of the
    // 100-byte older state file, the line about the changed settings layout.
    const auto lines = testsupport::readJournalLines(dir.file("Journals_Dravik/Journal3/5-3-2021.g_log"), &wellFormed);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(wellFormed);
    EXPECT_NE(lines[0].find("Ручной запуск программы, версия 1.2.0.3, сборка 01.07.2021г"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("Изменилась структура настроек программы, настройки программы заданы по умолчанию"),
              std::string::npos)
        << lines[1];
}

namespace {

// Runs a copy of the program from its own folder, as an installation would.
int runProgram(const std::string& exe, std::vector<std::string> args) {
    // argv[0] is the program path, and the array ends with nullptr as posix_spawn requires.
    args.insert(args.begin(), exe);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // -1 marks a failed spawn and cannot be confused with an exit status, which is 0 to 255.
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A child that did not exit normally, for example one ended by a signal, also gives -1.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string installedProgram(const TempDir& dir) { return testsupport::installMeasurementProgram(dir.path()); }

}  // namespace

TEST(ProgramEntry, TheProgramCreatesItsStateAndFoldersAndExitsWithZero) {
    TempDir dir;
    testsupport::ScopedEnv xdg("XDG_CONFIG_HOME", dir.file("config").c_str());
    // A manual start opens the main window: offscreen, closing itself once it is shown.
    testsupport::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    testsupport::ScopedEnv probe("VENTRIX_STARTUP_PROBE", "1");
    const std::string exe = installedProgram(dir);
    ASSERT_EQ(runProgram(exe, {"/N=9"}), 0);

    // The defaults, with what the closing window stores of itself.
    auto expectDefaultsButTheWindow = [&dir] {
        std::vector<std::uint8_t> state;
        ASSERT_TRUE(platform::readWholeFile(dir.file("statedravik.dat"), state, 1 << 20));
        ASSERT_EQ(state.size(), StateImage::kSize);
        StateImage written;
        std::copy(state.begin(), state.end(), written.data());
        StateImage expected;
        const std::vector<std::uint8_t> defaults = testsupport::defaultStateBytes();
        std::copy(defaults.begin(), defaults.end(), expected.data());
        expected.setWindowTop(0, written.WindowTop(0));
        expected.setWindowLeft(0, written.WindowLeft(0));
        expected.setWindowHeight(0, written.WindowHeight(0));
        expected.setWindowWidth(0, written.WindowWidth(0));
        expected.setWindowMode(0, written.WindowMode(0));
        expected.setCalcPageHeight(written.CalcPageHeight());
        expected.setGradPageHeight(written.GradPageHeight());
        expected.setAccuracyPageHeight(written.AccuracyPageHeight());
        EXPECT_EQ(std::vector<std::uint8_t>(written.data(), written.data() + StateImage::kSize),
                  std::vector<std::uint8_t>(expected.data(), expected.data() + StateImage::kSize));
        EXPECT_GE(written.WindowWidth(0), 850);
    };
    expectDefaultsButTheWindow();
    // A manual start creates the report, journal and print folders for the instrument given by
    // "/N=9".
    for (const char* f : {"Reports_Dravik/Report1", "Journals_Dravik/Journal1", "Print"})
        EXPECT_TRUE(platform::folderExists(dir.file(f))) << f;

    // A second start reads the state the first one left.
    ASSERT_EQ(runProgram(exe, {}), 0);
    expectDefaultsButTheWindow();
}

TEST(ProgramEntry, AnAutomaticStartCreatesNoProgramFolders) {
    TempDir dir;
    const std::string exe = installedProgram(dir);
    // Its outcome goes into whatever block bears the station's name: never into another
    // test's while that one's runs are on.
    const testsupport::StationBlockLock block;
    // Uses an automatic command line whose /F file is never created. The run must still exit with
    // zero and leave the program folder without new folders.
    ASSERT_EQ(runProgram(exe, {"/N=1", "/R", "/F=" + dir.file("a.chr3")}), 0);
    for (const char* f : {"Reports_Dravik", "Journals_Dravik", "Print"})
        EXPECT_FALSE(platform::folderExists(dir.file(f))) << f;
}
