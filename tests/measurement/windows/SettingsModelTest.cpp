/*
 * Tests the settings model that moves values between StateImage and the SettingsValues a dialog
 * shows. LoadSettings fills the values from the image. applySettings stores them back, writes the
 * state file, posts a journal line and calls the main window's update and refresh. When the keep
 * time changes, it also trims old journal files. Each test gets a temporary program folder, a
 * fixed clock, an installed journal and a message box that records instead of showing.
 */
#include "measurement/core/windows/SettingsModel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "measurement/core/program/JournalEvents.h"
#include "measurement/core/program/StateFile.h"
#include "measurement/core/program/WorkObjects.h"
#include "measurement/core/windows/SettingsRules.h"
#include "platform/FileHandle.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using namespace measurement;
using testsupport::dayCountOf;
using testsupport::RecordingMessageBox;

namespace {

class SettingsModel : public ::testing::Test {
protected:
    // XDG_CONFIG_HOME is pointed into the temporary folder so configuration lookups land there.
    // The fixed clock makes the journal file name known in advance. The journal keeps 60 days, the
    // value the keep-time test compares against.
    SettingsModel() : xdg_("XDG_CONFIG_HOME", (dir.path() + "config").c_str()), env(dayCountOf(2021, 7, 1, 12)) {
        ctx.ExeFolder = dir.path();
        CreateWorkObjects(ctx);
        ctx.StateImage->setDefaults();
        module.ChromLog.setProgramFolder(dir.path());
        module.ChromLog.SetDayKeep(60);
        platform::createFolder(dir.file("Journals_Dravik"));
        installJournal(&module, pool.get());
    }
    // Unhooks the journal before the module and pool members are destroyed.
    ~SettingsModel() override { installJournal(nullptr, nullptr); }

    // ReadStateFile creates the state file when none exists. Tests that expect a successful write
    // call this first, since writing never creates the file.
    void createStateFile() { ASSERT_EQ(ReadStateFile(ctx), StateFileOutcome::Created); }
    std::vector<std::string> journal() const {
        return testsupport::readJournalLines(dir.path() + "Journals_Dravik/Journal1/1-7-2021.g_log");
    }
    std::vector<std::uint8_t> stateFile() const {
        std::vector<std::uint8_t> b;
        // 1 << 20 caps the read at 1 MiB, far above StateImage::kSize.
        EXPECT_TRUE(platform::readWholeFile(dir.file("statedravik.dat"), b, 1 << 20));
        return b;
    }

    // Members are built in declaration order, and dir must come before xdg_ because xdg_'s
    // initializer uses dir.path().
    testsupport::TempDir dir;
    testsupport::ScopedEnv xdg_;
    testsupport::FixedClockAndLocale env;
    ProgramContext ctx;
    TDataModuleLog module;
    std::unique_ptr<TEventPool> pool = std::make_unique<TEventPool>();
    RecordingMessageBox messages;
};

// Checks that text ends the line with at least one character before it. This matches the
// "\t4\t..." tail while ignoring the leading part of the journal line.
bool endsWithText(const std::string& line, const std::string& text) {
    return line.size() >= text.size() + 1 && line.compare(line.size() - text.size() - 1, text.size(), text) == 0;
}

}  // namespace

// Every shown field is set in the image and read back through LoadSettings; the journal keep time
// comes back as decimal text.
TEST_F(SettingsModel, LoadShowsEveryField) {
    StateImage& s = *ctx.StateImage;
    s.setJournalKeep(45);
    s.setBeginDataCalc(false);
    s.setBeginDataAccuracy(true);
    s.setCalcMVI(true);
    s.setGradMVI(false);
    s.setNumChrom(0);
    s.setNumDigitCalc(5);
    s.setNumDigitGrad(6);
    s.setNumDigitAccuracy(8);
    s.setGeneralBook(true);
    s.setSimplePrint(true);
    s.setSound(true);
    s.setPrintTitleRTF(true);
    s.setPrintEndRTF(false);
    s.setTitleRTFFileName("/lab/Print/Шапка.rtf");
    s.setEndRTFFileName("/lab/Print/end.rtf");
    s.setMethodFile1("/lab/m/first.met");
    s.setMethodFile2("/lab/m/second.met");
    s.setCommentCalc("к измерениям");
    s.setCommentGrad("к градуировке");
    s.setCommentAccuracy("к точности");

    const SettingsValues v = LoadSettings(s);
    EXPECT_EQ(v.journalKeepText, "45");
    EXPECT_FALSE(v.beginDataCalc);
    EXPECT_TRUE(v.beginDataAccuracy);
    EXPECT_TRUE(v.calcMvi);
    // With NumChrom 0 the MVI check keeps its stored state and stays enabled.
    EXPECT_TRUE(v.calcMviEnabled);
    EXPECT_FALSE(v.gradMvi);
    EXPECT_EQ(v.numChrom, 0);
    EXPECT_EQ(v.numDigitCalc, 5);
    EXPECT_EQ(v.numDigitGrad, 6);
    EXPECT_EQ(v.numDigitAccuracy, 8);
    EXPECT_TRUE(v.generalBook);
    EXPECT_TRUE(v.simplePrint);
    EXPECT_TRUE(v.sound);
    EXPECT_TRUE(v.begProt);
    EXPECT_FALSE(v.endProt);
    EXPECT_EQ(v.titleRtfPath, "/lab/Print/Шапка.rtf");
    EXPECT_EQ(v.fileBegText, "Шапка.rtf");  // opening shows the name with its extension
    EXPECT_EQ(v.fileEndText, "end.rtf");
    EXPECT_EQ(v.method1Path, "/lab/m/first.met");
    EXPECT_EQ(v.met1Text, "first.met");
    EXPECT_EQ(v.met2Text, "second.met");
    EXPECT_EQ(v.commentCalc, "к измерениям");
    EXPECT_EQ(v.commentGrad, "к градуировке");
    EXPECT_EQ(v.commentAccuracy, "к точности");
}

TEST_F(SettingsModel, LoadWithFewerChromatogramsShowsTheProcedureCheckOff) {
    // With NumChrom 1 or 2 the MVI check is shown off and disabled, even though CalcMVI is stored
    // on.
    for (std::uint8_t n : {1, 2}) {
        ctx.StateImage->setCalcMVI(true);
        ctx.StateImage->setNumChrom(n);
        const SettingsValues v = LoadSettings(*ctx.StateImage);
        EXPECT_EQ(v.numChrom, n);
        EXPECT_FALSE(v.calcMvi);
        EXPECT_FALSE(v.calcMviEnabled);
    }
}

// Each case changes one control from the loaded values and checks that applySettings writes
// exactly that field, both in the image and in the file.
TEST_F(SettingsModel, EachControlIsStoredAtItsField) {
    createStateFile();
    const SettingsValues base = LoadSettings(*ctx.StateImage);
    using Check = bool (*)(const StateImage&);
    const struct {
        const char* what;
        void (*change)(SettingsValues&);
        Check stored;
    } cases[] = {
        {.what = "GeneralBook",
         .change = [](SettingsValues& v) { v.generalBook = true; },
         .stored = [](const StateImage& s) { return s.GeneralBook(); }},
        {.what = "Sound",
         .change = [](SettingsValues& v) { v.sound = true; },
         .stored = [](const StateImage& s) { return s.Sound(); }},
        {.what = "JournalKeep",
         .change = [](SettingsValues& v) { v.journalKeepText = "7"; },
         .stored = [](const StateImage& s) { return s.JournalKeep() == 7; }},
        {.what = "SimplePrint",
         .change = [](SettingsValues& v) { v.simplePrint = true; },
         .stored = [](const StateImage& s) { return s.SimplePrint(); }},
        {.what = "PrintTitleRTF",
         .change = [](SettingsValues& v) { v.begProt = true; },
         .stored = [](const StateImage& s) { return s.PrintTitleRTF(); }},
        {.what = "PrintEndRTF",
         .change = [](SettingsValues& v) { v.endProt = true; },
         .stored = [](const StateImage& s) { return s.PrintEndRTF(); }},
        {.what = "TitleRTFFileName",
         .change = [](SettingsValues& v) { v.titleRtfPath = "/p/t.rtf"; },
         .stored = [](const StateImage& s) { return s.TitleRTFFileName() == "/p/t.rtf"; }},
        {.what = "EndRTFFileName",
         .change = [](SettingsValues& v) { v.endRtfPath = "/p/e.rtf"; },
         .stored = [](const StateImage& s) { return s.EndRTFFileName() == "/p/e.rtf"; }},
        {.what = "BeginDataCalc",
         .change = [](SettingsValues& v) { v.beginDataCalc = false; },
         .stored = [](const StateImage& s) { return !s.BeginDataCalc(); }},
        {.what = "NumDigitCalc",
         .change = [](SettingsValues& v) { v.numDigitCalc = 7; },
         .stored = [](const StateImage& s) { return s.NumDigitCalc() == 7; }},
        {.what = "CalcMVI",
         .change = [](SettingsValues& v) { v.calcMvi = false; },
         .stored = [](const StateImage& s) { return !s.CalcMVI(); }},
        {.what = "NumChrom",
         .change = [](SettingsValues& v) { v.numChrom = 2; },
         .stored = [](const StateImage& s) { return s.NumChrom() == 2; }},
        {.what = "CommentCalc",
         .change = [](SettingsValues& v) { v.commentCalc = "один"; },
         .stored = [](const StateImage& s) { return s.CommentCalc() == "один"; }},
        {.what = "NumDigitGrad",
         .change = [](SettingsValues& v) { v.numDigitGrad = 8; },
         .stored = [](const StateImage& s) { return s.NumDigitGrad() == 8; }},
        {.what = "GradMVI",
         .change = [](SettingsValues& v) { v.gradMvi = false; },
         .stored = [](const StateImage& s) { return !s.GradMVI(); }},
        {.what = "MethodFile1",
         .change = [](SettingsValues& v) { v.method1Path = "/m/1.met"; },
         .stored = [](const StateImage& s) { return s.MethodFile1() == "/m/1.met"; }},
        {.what = "MethodFile2",
         .change = [](SettingsValues& v) { v.method2Path = "/m/2.met"; },
         .stored = [](const StateImage& s) { return s.MethodFile2() == "/m/2.met"; }},
        {.what = "CommentGrad",
         .change = [](SettingsValues& v) { v.commentGrad = "два"; },
         .stored = [](const StateImage& s) { return s.CommentGrad() == "два"; }},
        {.what = "BeginDataAccuracy",
         .change = [](SettingsValues& v) { v.beginDataAccuracy = false; },
         .stored = [](const StateImage& s) { return !s.BeginDataAccuracy(); }},
        {.what = "NumDigitAccuracy",
         .change = [](SettingsValues& v) { v.numDigitAccuracy = 6; },
         .stored = [](const StateImage& s) { return s.NumDigitAccuracy() == 6; }},
        {.what = "CommentAccuracy",
         .change = [](SettingsValues& v) { v.commentAccuracy = "три"; },
         .stored = [](const StateImage& s) { return s.CommentAccuracy() == "три"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The image is reset before each case so that changes from earlier cases do not count as
        // differences.
        ctx.StateImage->setDefaults();
        SettingsValues v = base;
        c.change(v);
        const StateImage before = *ctx.StateImage;
        // The changed value must differ from the defaults, or the check after applying would pass
        // even with no write.
        ASSERT_FALSE(c.stored(before));
        EXPECT_TRUE(applySettings(ctx, v, messages, {}));
        EXPECT_TRUE(c.stored(*ctx.StateImage));
        // Exactly one field moved: the bytes outside it are those of the defaults.
        int changedRuns = 0;
        // Counts the starts of runs of differing bytes, so one run means one contiguous field
        // moved. For example, bytes 10 to 13 differing give one run, while bytes 10 and 20 give
        // two.
        for (std::size_t i = 0; i < StateImage::kSize; ++i)
            if (before.data()[i] != ctx.StateImage->data()[i] &&
                (i == 0 || before.data()[i - 1] == ctx.StateImage->data()[i - 1]))
                ++changedRuns;
        EXPECT_EQ(changedRuns, 1);
        // And the file holds what the image holds.
        const std::vector<std::uint8_t> file = stateFile();
        ASSERT_EQ(file.size(), StateImage::kSize);
        EXPECT_TRUE(std::equal(file.begin(), file.end(), ctx.StateImage->data()));
    }
    EXPECT_TRUE(messages.shown.empty());
}

// SettingsValues carries no control for BeginDataGrad, so a value set only in the image survives
// applying.
TEST_F(SettingsModel, BeginDataGradHasNoControlAndIsLeftAlone) {
    createStateFile();
    ctx.StateImage->setBeginDataGrad(false);
    applySettings(ctx, LoadSettings(*ctx.StateImage), messages, {});
    EXPECT_FALSE(ctx.StateImage->BeginDataGrad());
}

// Unchanged values still rewrite the whole image to the file, so an edit made only in memory
// reaches disk. The main window gets update then refresh, and exactly one journal line with code 4
// is posted.
TEST_F(SettingsModel, OkWithoutChangesStillWritesPostsAndRefreshes) {
    createStateFile();
    ctx.StateImage->setCommentCalc("в памяти");  // not yet in the file
    std::vector<std::string> calls;
    MainWindowLink link{[&] { calls.push_back("update"); }, [&] { calls.push_back("refresh"); }};
    EXPECT_TRUE(applySettings(ctx, LoadSettings(*ctx.StateImage), messages, link));
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "refresh"}));
    StateImage reread;
    const std::vector<std::uint8_t> file = stateFile();
    ASSERT_EQ(file.size(), StateImage::kSize);
    // Reading the file into a fresh StateImage shows the in-memory comment was written.
    std::copy(file.begin(), file.end(), reread.data());
    EXPECT_EQ(reread.CommentCalc(), "в памяти");
    const auto lines = journal();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(endsWithText(lines[0], "\t4\tИзменены настройки программы")) << lines[0];
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsModel, WriteFailureKeepsTheValuesPostsTheErrorAndShowsIt) {
    // No state file: the write never creates one, so it fails.
    std::vector<std::string> calls;
    MainWindowLink link{[&] { calls.push_back("update"); }, [&] { calls.push_back("refresh"); }};
    // applySettings returns false, yet the image keeps the new value and the main window is still
    // notified in order. The journal gets the error line before the change line, and the error is
    // shown once.
    SettingsValues v = LoadSettings(*ctx.StateImage);
    v.commentGrad = "новое";
    EXPECT_FALSE(applySettings(ctx, v, messages, link));
    EXPECT_EQ(ctx.StateImage->CommentGrad(), "новое");
    EXPECT_FALSE(platform::fileExists(dir.file("statedravik.dat")));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Ошибка записи файла настроек");
    EXPECT_EQ(messages.shown[0].caption, "Ошибка");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    const auto lines = journal();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(endsWithText(lines[0], "\t4\tОшибка записи файла настроек")) << lines[0];
    EXPECT_TRUE(endsWithText(lines[1], "\t4\tИзменены настройки программы")) << lines[1];
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "refresh"}));
}

// The journal is only trimmed when the keep time changes. 60 equals the fixture's setting, so the
// older file stays. 0 is handed to the journal's DayKeep and removes every file but today's.
TEST_F(SettingsModel, ChangedKeepTimeReachesTheJournalAndDeletesOldFiles) {
    createStateFile();
    const std::string old = dir.path() + "Journals_Dravik/Journal1/1-6-2021.g_log";
    platform::createFolder(dir.path() + "Journals_Dravik/Journal1");
    ASSERT_TRUE(platform::writeWholeFile(old, "x", 1));

    SettingsValues v = LoadSettings(*ctx.StateImage);
    v.journalKeepText = "60";  // unchanged: the journal is not touched
    applySettings(ctx, v, messages, {});
    EXPECT_TRUE(platform::fileExists(old));

    v.journalKeepText = "0";  // only today's files stay
    applySettings(ctx, v, messages, {});
    EXPECT_EQ(ctx.StateImage->JournalKeep(), 0);
    EXPECT_EQ(module.ChromLog.DayKeep(), 0);
    EXPECT_FALSE(platform::fileExists(old));
    EXPECT_FALSE(journal().empty());
}
