/*
 * Drives the automatic mode of the program entry inside the test process and checks what a run
 * leaves behind: this instrument's fields in a shared station block, one journal line, the error
 * reports and, in some tests, the chromatogram files themselves. The fixture builds a program
 * folder with a state file and a journal root, a chromatogram folder and a station block of its
 * own. It then replaces the measurement run and the error-report writer with lambdas that record
 * their arguments and give a scripted answer. Each test writes chromatograms at chosen times,
 * calls run with a given file, then reads the block through block() and the journal through
 * journal().
 */
#include "measurement/core/reports/ChromImageReport.h"
#include "measurement/core/runs/AutomaticRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>

#include "base/TextUtil.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/files/StateImage.h"
#include "measurement/core/program/ProgramEntry.h"
#include "platform/FatalSignals.h"
#include "platform/FileHandle.h"
#include "platform/FileLock.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/ParallelChroms.h"
#include "tests/support/StateGolden.h"
#include "tests/support/StationBlockFixture.h"
#include "tests/support/TempDir.h"

using measurement::CalcChromatograms;
using measurement::ControlRunObjects;
using measurement::ErrorReportRun;
using measurement::MessageBoxSink;
using measurement::ProgramContext;
using measurement::RtfComposer;
using platform::StationBlock;
using testsupport::ParallelChrom;

namespace {

// Every timestamp in these tests falls on the same day and differs only in hour and minute. The
// fixture's clock reads 11:25 on that day, so the journal file of each run is named after it.
double at(int hour, int minute) { return testsupport::dayCountOf(2025, 12, 17, hour, minute, 0); }

// The instrument index sent as "/N=3" selects which slice of each per-instrument array in the
// station block the run may write. The run's journal is read from the Journal4 subfolder.
constexpr int kInstrument = 3;  // "/N=3"

// An automatic run in this process: a program folder with its journal root, a chromatogram
// folder, a station block of its own, and a measurement run that answers as told.
class AutomaticRun : public ::testing::Test {
protected:
    // The station block gets the smallest size StationBlock accepts, and the clock is pinned so
    // the journal file name is known in advance.
    AutomaticRun() : station(StationBlock::kMinimumSize), clock(at(11, 25)) {
        // Creates the journal root that journal() later reads from.
        std::filesystem::create_directory(exe.file("Journals_Dravik"));
        // NumChrom 0 makes the run take three chromatograms, as the automaticCalcSources cases at
        // the end of the loader tests show.
        setNumChrom(0);
        ctx.ExeFolder = exe.path();
        ctx.StationBlockName = station.name();
        // Stands in for the measurement run. It records the three paths it was handed, reports
        // answerText as the run's error text and returns answer, so each test picks the verdict
        // the station must receive.
        parts.RunMeasurementControl = [this](const ControlRunObjects& c, CalcChromatograms&, MessageBoxSink&) {
            evaluated.push_back(c.chromPaths);
            c.lastErrorText = answerText;
            return answer;
        };
        // Records each error report instead of composing RTF, so tests can tell which outcomes
        // produce a report.
        parts.WriteErrorReport = [this](RtfComposer&, const ErrorReportRun& r, CalcChromatograms&) {
            errorReports.push_back(r);
        };
    }

    // Rewrites statedravik.dat as the default state with only the NumChrom byte changed.
    // ASSERT_TRUE inside a void helper ends only the helper on failure, not the calling test.
    void setNumChrom(std::uint8_t value) {
        std::vector<std::uint8_t> state = testsupport::defaultStateBytes();
        state[measurement::statelayout::kNumChrom] = value;
        ASSERT_TRUE(platform::writeWholeFile(exe.file("statedravik.dat"), state.data(), state.size()));
    }

    // Writes one parallel chromatogram with the given name and time into the chromatogram folder
    // and returns its full path.
    std::string chrom(const ParallelChrom& c) { return testsupport::writeParallelChrom(chroms.path(), c); }
    // Three chromatograms of one measurement; the given one is C.chr at 11:20.
    std::string threeChroms() {
        chrom({"A.chr", at(10, 0)});
        chrom({"B.chr", at(10, 40)});
        return chrom({"C.chr", at(11, 20)});
    }

    // Builds the arguments "/N=3", an optional "/R" for a calculation after analysis (which
    // prefixes the journal text with "Расчет после анализа."), and "/F=" with the given file. The
    // automatic mode is routed to RunAutomatic with the fixture's parts. The entry must return 0
    // even when the run itself fails.
    void run(const std::string& given, bool afterAnalysis = false) {
        std::vector<std::string> args = {"/N=" + std::to_string(kInstrument)};
        if (afterAnalysis) args.push_back("/R");
        args.push_back("/F=" + given);
        measurement::ProgramModes modes;
        modes.RunAutomatic = [this](ProgramContext& c) { measurement::RunAutomatic(c, parts); };
        ASSERT_EQ(measurement::programEntry(ctx, args, modes), 0);
    }

    // The file name is the pinned clock's date in day-month-year order.
    std::vector<std::string> journal() const {
        return testsupport::readJournalLines(exe.file("Journals_Dravik/Journal4/17-12-2025.g_log"));
    }
    // Opens the block by name on each call, so it sees what the run wrote through its own mapping.
    // EXPECT_TRUE is used because an ASSERT cannot be used in a function that returns a value.
    StationBlock block() const {
        StationBlock b;
        EXPECT_TRUE(b.open(station.name()));
        return b;
    }

    testsupport::TempDir exe, chroms;
    testsupport::StationBlockFixture station;
    testsupport::FixedClockAndLocale clock;
    ProgramContext ctx;
    measurement::AutomaticRunParts parts;
    // 2 is the answer that the first test maps to the positive verdict and station code 2.
    int answer = 2;
    std::string answerText;
    // One entry per call of the measurement run, holding the paths it got in slot order.
    std::vector<std::array<std::string, 3>> evaluated;
    std::vector<ErrorReportRun> errorReports;
};

// The text field of the last journal line ends with `text`.
bool endsWith(const std::vector<std::string>& lines, std::string_view text) {
    // An empty journal never matches.
    if (lines.empty()) return false;
    // Journal lines are tab-separated. The fifth field (index 4) holds the message, so a line with
    // five or fewer fields does not match.
    const std::vector<std::string> fields = base::split(lines.back(), '\t');
    return fields.size() > 4 && base::endsWith(fields[4], text);
}

}  // namespace

// Maps the run's answer to the station's outcome: 2 gives code 2, 1 gives code 1, 0 gives code 4
// with the run's own text, and any other value gives code 4 with the aborted text followed by the
// number. Every outcome except positive renames the chromatograms, so the output name gains a
// trailing "3" and NameChanged is set.
TEST_F(AutomaticRun, TheOutcomeOfAMeasurementReachesTheStationAndTheJournal) {
    struct Case {
        const char* what;
        int answer;
        std::string answerText;
        int code;
        std::string resultText;
        bool renamed;
        std::string_view journalEnd;
    } cases[] = {
        {.what = "positive",
         .answer = 2,
         .answerText = "",
         .code = 2,
         .resultText = "",
         .renamed = false,
         .journalEnd = "Результат контроля результатов измерений - положительный."},
        {.what = "negative",
         .answer = 1,
         .answerText = "",
         .code = 1,
         .resultText = "",
         .renamed = true,
         .journalEnd = "Результат контроля результатов измерений - отрицательный."},
        {.what = "failed",
         .answer = 0,
         .answerText = "calc failed",
         .code = 4,
         .resultText = "calc failed",
         .renamed = true,
         .journalEnd = ". calc failed"},
        {.what = "an answer the run never gives",
         .answer = 7,
         .answerText = "",
         .code = 4,
         .resultText = std::string(measurement::kTextMeasurementRunAborted) + "7",
         .renamed = true,
         .journalEnd = ". Расчет контроля результатов измерений прерван: 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the journal folder so each case finds exactly one line.
        std::filesystem::remove_all(exe.file("Journals_Dravik/Journal4"));
        // Each case starts from a fresh context that carries only the folder and the block name,
        // as the fixture set them.
        ctx = ProgramContext{};
        ctx.ExeFolder = exe.path();
        ctx.StationBlockName = station.name();
        evaluated.clear();
        errorReports.clear();
        answer = c.answer;
        answerText = c.answerText;
        // Clears the three NameChanged flags so a rename from an earlier case cannot pass for this
        // one. There are six slots per instrument, so slot k of instrument 3 sits at kNameChanged
        // + 18 + k.
        for (int k = 0; k < 3; ++k)
            station.bytes().writeU8(StationBlock::kNameChanged + kInstrument * 6 + k, 0);
        // Rewrites all three files with the same times for each case.
        const std::string given = threeChroms();
        run(given);

        ASSERT_EQ(evaluated.size(), 1u);
        EXPECT_EQ(evaluated[0], (std::array<std::string, 3>{given, chroms.file("B.chr"), chroms.file("A.chr")}));
        const StationBlock b = block();
        EXPECT_EQ(b.DoneFlag(kInstrument), 1);
        EXPECT_EQ(b.stateCode(kInstrument), c.code);
        EXPECT_EQ(b.ResultText(kInstrument), c.resultText);
        const char* names[] = {"C.chr", "B.chr", "A.chr"};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(b.inputFileName(kInstrument, k), chroms.file(names[k]));
            EXPECT_EQ(b.outputFileName(kInstrument, k), chroms.file(names[k]) + (c.renamed ? "3" : ""));
            EXPECT_EQ(b.NameChanged(kInstrument, k), c.renamed ? 1 : 0);
        }
        EXPECT_EQ(b.inputFileName(kInstrument, 3), "") << "slots 3 to 5 are never written";
        // Only code 4 produces an error report; the positive and negative verdicts do not.
        EXPECT_EQ(errorReports.size(), c.code == 4 ? 1u : 0u);
        const auto lines = journal();
        ASSERT_EQ(lines.size(), 1u);
        // The journal names the first two chromatograms of the run, and only those.
        EXPECT_NE(lines[0].find("Выполнен расчет по МВИ №1-08, файлы: C.chr, B.chr. "), std::string::npos) << lines[0];
        EXPECT_TRUE(endsWith(lines, c.journalEnd)) << lines[0];
    }
}

// With "/R" and .chr3 inputs, a positive run reports the name without its trailing 3 as the output
// name and marks slot 0 as changed.
TEST_F(AutomaticRun, AGivenChr3FileIsReportedUnderItsChrNameWhenPositive) {
    chrom({"A.chr3", at(10, 0)});
    chrom({"B.chr3", at(10, 40)});
    const std::string given = chrom({"Y.chr3", at(11, 20)});
    run(given, true);
    const StationBlock b = block();
    EXPECT_EQ(b.stateCode(kInstrument), 2);
    EXPECT_EQ(b.inputFileName(kInstrument, 0), given);
    EXPECT_EQ(b.outputFileName(kInstrument, 0), chroms.file("Y.chr"));
    EXPECT_EQ(b.NameChanged(kInstrument, 0), 1);
    EXPECT_TRUE(endsWith(journal(),
                         "Расчет после анализа. Выполнен расчет по МВИ №1-08, файлы: Y.chr, B.chr. "
                         "Результат контроля результатов измерений - положительный."));
}

// A.chr, 91 minutes before the given file, is not taken, while threeChroms places A 80 minutes
// before and it is taken. With NumChrom 0 three are needed, so the run is refused with code 0 and
// no names. The measurement run is never called, yet an error report is written over the two files
// that were found.
TEST_F(AutomaticRun, TooFewChromatogramsGiveCodeZeroAndNoNames) {
    chrom({"A.chr", at(9, 49)});  // 91 minutes before
    chrom({"B.chr", at(10, 40)});
    const std::string given = chrom({"C.chr", at(11, 20)});
    run(given);
    EXPECT_TRUE(evaluated.empty());
    const StationBlock b = block();
    EXPECT_EQ(b.DoneFlag(kInstrument), 1);
    EXPECT_EQ(b.stateCode(kInstrument), 0);
    EXPECT_EQ(b.ResultText(kInstrument), " Для расчета нет требуемого количества файлов хроматограмм");
    EXPECT_EQ(b.inputFileName(kInstrument, 0), "");
    EXPECT_EQ(b.outputFileName(kInstrument, 0), "");
    ASSERT_EQ(errorReports.size(), 1u);
    EXPECT_EQ(errorReports[0].chromPaths, (std::array<std::string, 3>{given, chroms.file("B.chr"), ""}));
    EXPECT_EQ(errorReports[0].lastErrorText, " Для расчета нет требуемого количества файлов хроматограмм");
    EXPECT_EQ(journal().size(), 1u);
    EXPECT_TRUE(endsWith(
        journal(), "Расчет по МВИ № 1-08, файл: C.chr. Для расчета нет требуемого количества файлов хроматограмм"));
}

// A given file that cannot be read gives code 3 with the file's bare name. Slot 0 keeps the given
// path for both names, nothing is renamed, and no report is written.
TEST_F(AutomaticRun, AnUnreadableGivenChromatogramGivesCodeThreeAndNoReport) {
    chrom({"A.chr", at(10, 0)});
    const std::string given = chroms.file("missing.chr3");
    run(given, true);
    EXPECT_TRUE(evaluated.empty());
    EXPECT_TRUE(errorReports.empty());
    const StationBlock b = block();
    EXPECT_EQ(b.DoneFlag(kInstrument), 1);
    EXPECT_EQ(b.stateCode(kInstrument), 3);
    EXPECT_EQ(b.ResultText(kInstrument), "Ошибка чтения файла хроматограммы missing.chr3");
    EXPECT_EQ(b.inputFileName(kInstrument, 0), given);
    EXPECT_EQ(b.outputFileName(kInstrument, 0), given) << "the .chr name plus 3";
    EXPECT_EQ(b.NameChanged(kInstrument, 0), 0);
    EXPECT_EQ(b.inputFileName(kInstrument, 1), "");
    const auto lines = journal();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(endsWith(lines, "Расчет после анализа. Ошибка чтения файла хроматограммы missing.chr3")) << lines[0];
}

// NumChrom 1 means two chromatograms. The search still hands three paths to the run, but the
// report, the names and the NameChanged flags stop after slot 1.
TEST_F(AutomaticRun, TheErrorReportAndTheNamesCoverOnlyTheChromatogramsOfTheRun) {
    setNumChrom(1);  // two chromatograms: the search still fills both parallels
    answer = 0;
    answerText = "calc failed";
    const std::string given = threeChroms();
    run(given);
    ASSERT_EQ(evaluated.size(), 1u);
    ASSERT_EQ(errorReports.size(), 1u);
    EXPECT_EQ(errorReports[0].chromPaths, (std::array<std::string, 3>{given, chroms.file("B.chr"), ""}));
    const StationBlock b = block();
    EXPECT_EQ(b.stateCode(kInstrument), 4);
    EXPECT_EQ(b.outputFileName(kInstrument, 1), chroms.file("B.chr3"));
    EXPECT_EQ(b.inputFileName(kInstrument, 2), "");
    EXPECT_EQ(b.NameChanged(kInstrument, 2), 0);
}

// Uses the program's real report writer. A.chr must stay unchanged byte for byte, while C.chr and
// B.chr must contain the run's error text.
TEST_F(AutomaticRun, TheErrorReportIsWrittenIntoTheRunsChromatogramsAndNoOther) {
    setNumChrom(1);
    answer = 0;
    answerText = "calc failed";
    parts.WriteErrorReport = measurement::programAutomaticRunParts().WriteErrorReport;
    const std::string given = threeChroms();
    std::vector<std::uint8_t> before, after;
    ASSERT_TRUE(platform::readWholeFile(chroms.file("A.chr"), before, 1 << 20));
    run(given);
    ASSERT_TRUE(platform::readWholeFile(chroms.file("A.chr"), after, 1 << 20));
    EXPECT_EQ(before, after) << "not part of the run";
    for (const char* name : {"C.chr", "B.chr"}) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(platform::readWholeFile(chroms.file(name), bytes, 1 << 20));
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find("calc failed"), std::string::npos) << name;
    }
}

// NumChrom 2 needs one chromatogram, so the given file alone is enough. The journal then lists an
// empty second name after "C.chr, ".
TEST_F(AutomaticRun, OneChromatogramIsEnoughWithNumChromTwo) {
    setNumChrom(2);
    const std::string given = chrom({"C.chr", at(11, 20)});
    run(given);
    ASSERT_EQ(evaluated.size(), 1u);
    const StationBlock b = block();
    EXPECT_EQ(b.stateCode(kInstrument), 2);
    EXPECT_EQ(b.inputFileName(kInstrument, 0), given);
    EXPECT_EQ(b.inputFileName(kInstrument, 1), "");
    EXPECT_TRUE(endsWith(journal(), "файлы: C.chr, . Результат контроля результатов измерений - положительный."));
}

// The program's real evaluation runs on whatever data the test files hold, so only the two verdict
// codes, 1 and 2, are accepted.
TEST_F(AutomaticRun, WithoutAnInjectedRunTheProgramsOwnMeasurementRunEvaluates) {
    parts.RunMeasurementControl = nullptr;
    const std::string given = threeChroms();
    run(given);
    const StationBlock b = block();
    const int code = b.stateCode(kInstrument);
    ASSERT_TRUE(code == 1 || code == 2) << code << " " << b.ResultText(kInstrument);
    EXPECT_TRUE(errorReports.empty());
    // Every chromatogram of the run carries the report with the verdict the station got.
    for (const char* name : {"A.chr", "B.chr", "C.chr"}) {
        SCOPED_TRACE(name);
        measurement::ChromImage image;
        ASSERT_TRUE(image.load(chroms.file(name)));
        EXPECT_TRUE(image.header().resultStored());
        EXPECT_EQ(image.header().resultNegative(), code == 1);
        EXPECT_GT(image.header().rtfSize(), 0);
    }
}

// An exception thrown from the measurement run becomes code 4, with the aborted text followed by
// the exception's message.
TEST_F(AutomaticRun, ARunEndedByAnExceptionStillGivesTheStationItsOutcome) {
    parts.RunMeasurementControl = [](const ControlRunObjects&, CalcChromatograms&, MessageBoxSink&) -> int {
        throw std::runtime_error("no memory");
    };
    run(threeChroms());
    const StationBlock b = block();
    EXPECT_EQ(b.DoneFlag(kInstrument), 1);
    EXPECT_EQ(b.stateCode(kInstrument), 4);
    EXPECT_EQ(b.ResultText(kInstrument), std::string(measurement::kTextMeasurementRunAborted) + "no memory");
    EXPECT_EQ(errorReports.size(), 1u);
    // The context's state image is released even though the run ended by exception.
    EXPECT_FALSE(ctx.StateImage) << "the run's objects are freed";
}

// Outside the measurement run too: here the error report's writer fails.
TEST_F(AutomaticRun, AnExceptionAnywhereInTheRunGivesCodeFourWithItsReason) {
    answer = 0;
    answerText = "calc failed";
    parts.WriteErrorReport = [](RtfComposer&, const ErrorReportRun&, CalcChromatograms&) {
        throw std::runtime_error("disk gone");
    };
    run(threeChroms());
    const StationBlock b = block();
    EXPECT_EQ(b.DoneFlag(kInstrument), 1);
    EXPECT_EQ(b.stateCode(kInstrument), 4);
    EXPECT_EQ(b.ResultText(kInstrument), std::string(measurement::kTextMeasurementRunAborted) + "disk gone");
    EXPECT_EQ(b.outputFileName(kInstrument, 0), chroms.file("C.chr3"));
    EXPECT_FALSE(ctx.StateImage) << "the run's objects are freed";
}

// A program that dies (a crash, or ended from outside) still leaves its outcome: code 4
// with the signal's name, and the names of the run's chromatograms as a failed run gives.
TEST_F(AutomaticRun, AFatalSignalStillGivesTheStationAnOutcome) {
    // The run is forked for each signal, because the signal must really end a process. The parent
    // then reads the outcome from the shared station block.
    const std::string given = threeChroms();
    for (const int sig : {SIGTERM, SIGABRT}) {
        SCOPED_TRACE(sig);
        // Zeroes the block so the second signal's outcome cannot be confused with what the first
        // left behind.
        station.bytes().fill(0, StationBlock::kMinimumSize);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            parts.RunMeasurementControl = [sig](const ControlRunObjects&, CalcChromatograms&, MessageBoxSink&) -> int {
                // SIGABRT is raised through std::abort, so neither the abort path nor the raise
                // path returns.
                if (sig == SIGABRT) std::abort();
                ::raise(sig);
                return 2;
            };
            // _exit is reached only if the signal failed to end the child, and the WIFEXITED check
            // below catches that case.
            run(given);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_FALSE(WIFEXITED(status)) << "the signal still ends the program";
        const StationBlock b = block();
        EXPECT_EQ(b.DoneFlag(kInstrument), 1);
        EXPECT_EQ(b.stateCode(kInstrument), 4);
        EXPECT_EQ(b.ResultText(kInstrument), std::string(measurement::kTextMeasurementRunAborted) +
                                                 "аварийное завершение программы (сигнал " + platform::signalName(sig) +
                                                 ")");
        const char* names[] = {"C.chr", "B.chr", "A.chr"};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(b.inputFileName(kInstrument, k), chroms.file(names[k]));
            EXPECT_EQ(b.outputFileName(kInstrument, k), chroms.file(names[k]) + "3");
            EXPECT_EQ(b.NameChanged(kInstrument, k), 1);
        }
    }
}

// Another automatic run keeps the folder for longer than the wait: nothing is read or
// written, and the station hears why.
TEST_F(AutomaticRun, AFolderKeptByAnotherRunGivesCodeThreeWithTheReason) {
    // Another folder lock takes the chromatogram folder first, and the run waits only 30 ms for
    // it. The run must then report code 3 with the busy reason, and must neither evaluate nor
    // touch the given file, whose modification time stays the same.
    const std::string given = threeChroms();
    const auto before = std::filesystem::last_write_time(given);
    platform::FolderLock other;
    ASSERT_EQ(other.lock(chroms.path(), std::chrono::milliseconds(0)), platform::LockWait::Taken);
    parts.FolderWait = std::chrono::milliseconds(30);
    run(given, true);
    EXPECT_TRUE(evaluated.empty());
    EXPECT_TRUE(errorReports.empty());
    const StationBlock b = block();
    EXPECT_EQ(b.DoneFlag(kInstrument), 1);
    EXPECT_EQ(b.stateCode(kInstrument), 3);
    const std::string text = "Ошибка чтения файла хроматограммы C.chr: хроматограммы заняты другим расчетом";
    EXPECT_EQ(b.ResultText(kInstrument), text);
    EXPECT_TRUE(endsWith(journal(), "Расчет после анализа. " + text));
    EXPECT_EQ(std::filesystem::last_write_time(given), before);

    // Once the other run ends, the folder is this run's.
    other.unlock();
    // The retry gets a fresh context, as any second run in this fixture does.
    ctx = ProgramContext{};
    ctx.ExeFolder = exe.path();
    ctx.StationBlockName = station.name();
    run(given);
    EXPECT_EQ(evaluated.size(), 1u);
    EXPECT_EQ(block().stateCode(kInstrument), 2);
}

// The result text field takes 1000 bytes per instrument, and a 1500-character message is cut to
// its first 999 characters.
TEST_F(AutomaticRun, ALongMessageReachesTheBlockAsItsFirst999Characters) {
    answer = 0;
    answerText = std::string(1500, 'x');
    run(threeChroms());
    EXPECT_EQ(block().ResultText(kInstrument), std::string(999, 'x'));
}

// The station's current file for this instrument is a 260-byte name at kCurrentFileNames + 260 ×
// 3. The used flag is set only with "/R" and only when that name is one of the run's
// chromatograms: B.chr is one, other.chr is not.
TEST_F(AutomaticRun, TheStationsCurrentFileIsMarkedWhenTheRunUsedIt) {
    for (bool afterAnalysis : {false, true}) {
        for (const char* current : {"B.chr", "other.chr"}) {
            SCOPED_TRACE(std::string(current) + (afterAnalysis ? " /R" : ""));
            ctx = ProgramContext{};
            ctx.ExeFolder = exe.path();
            ctx.StationBlockName = station.name();
            station.bytes().writeU8(StationBlock::kCurrentFileUsed + kInstrument, 0);
            station.bytes().writeText(StationBlock::kCurrentFileNames + 260 * kInstrument, 260, chroms.file(current));
            run(threeChroms(), afterAnalysis);
            EXPECT_EQ(block().CurrentFileUsed(kInstrument), afterAnalysis && std::string(current) == "B.chr" ? 1 : 0);
        }
    }
}

// Fills every byte with i × 7 + 1, truncated to a byte, and sets the earliest-time flag of this
// instrument to 0. Every byte outside this instrument's six ranges must then be unchanged, that
// flag included.
TEST_F(AutomaticRun, OnlyTheFieldsOfItsInstrumentAreWritten) {
    const base::ByteView bytes = station.bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes.writeU8(i, static_cast<std::uint8_t>(i * 7 + 1));
    bytes.writeU8(StationBlock::kEarliestTimeSet + kInstrument, 0);
    std::vector<std::uint8_t> before(bytes.data(), bytes.data() + bytes.size());
    run(threeChroms());

    // Decides whether an offset lies in instrument 3's slice of a per-instrument array. For
    // example, the 4-byte state codes make the slice run from kStateCodes + 12 through kStateCodes
    // + 15.
    auto ours = [](std::size_t off) {
        auto in = [off](std::size_t base, std::size_t width) {
            return off >= base + kInstrument * width && off < base + (kInstrument + 1) * width;
        };
        return in(StationBlock::kDoneFlags, 1) || in(StationBlock::kStateCodes, 4) ||
               in(StationBlock::kResultTexts, 1000) || in(StationBlock::kNameChanged, 6) ||
               in(StationBlock::kInputFileNames, 6 * 260) || in(StationBlock::kOutputFileNames, 6 * 260);
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!ours(i)) {
            ASSERT_EQ(bytes.readU8(i), before[i]) << "offset " << i;
        }
    }
    EXPECT_EQ(block().DoneFlag(kInstrument), 1);
}

// A block name that opens nothing: the run still evaluates and journals, and the fixture's block
// keeps DoneFlag 0.
TEST_F(AutomaticRun, WithoutAStationBlockTheRunStillCompletes) {
    ctx.StationBlockName = testsupport::uniqueShmName("ventrix-no-station");
    run(threeChroms());
    EXPECT_EQ(evaluated.size(), 1u);
    EXPECT_EQ(journal().size(), 1u);
    EXPECT_EQ(block().DoneFlag(kInstrument), 0) << "the test's block was not the one opened";
}

// After the run the context holds no state image, chromatogram, method engine or calc context, and
// the station is closed. Automatic mode also creates no report or print folders.
TEST_F(AutomaticRun, TheRunsObjectsAreFreedAtItsEnd) {
    run(threeChroms());
    EXPECT_FALSE(ctx.StateImage);
    EXPECT_FALSE(ctx.Station.isOpen());
    EXPECT_FALSE(ctx.ChromImage);
    EXPECT_FALSE(ctx.MethodEngine);
    EXPECT_FALSE(ctx.CalcContext);
    EXPECT_FALSE(std::filesystem::exists(exe.file("Reports_Dravik"))) << "no program folders in automatic mode";
    EXPECT_FALSE(std::filesystem::exists(exe.file("Print")));
}
