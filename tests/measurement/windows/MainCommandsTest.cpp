// The main window's working commands without a display: the journal texts and remembered
// selections of Calculate, the result flags and report commands after each run result on
// builder-made chromatograms, the boxes of Calibrate, the save dialog and its paths, the
// journal events of the report commands, the journal viewer and the help file.

#include "measurement/core/windows/MainCommands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>

#include "base/TextUtil.h"
#include "measurement/core/calc/Evaluation.h"
#include "measurement/core/program/JournalEventTexts.h"
#include "measurement/core/program/WorkObjects.h"
#include "measurement/core/runs/ManualCalcSources.h"
#include "platform/FileHandle.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/MainWindowFakes.h"
#include "tests/support/MethodBuilder.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/RtfReaders.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/UniqueNames.h"

using namespace measurement;
using testsupport::CalcSetBuilder;
using testsupport::CalcSetSpec;
using testsupport::TempDir;
namespace ev = evaluation_texts;

namespace {

// Indices into CalcSetSpec::components: neon is entry 0 and hydrogen entry 1 of the builder's
// sets, which failingCalibration and the negative measurement case rely on.
constexpr std::size_t kNe = 0, kH2 = 1;
// All five selection lists; the Calculate and Refresh tests seed and check every one, so a change
// to a list the command should leave alone is caught.
constexpr SelectionList kAllLists[] = {SelectionList::Calc, SelectionList::Grad1, SelectionList::Grad2,
                                       SelectionList::Grad3, SelectionList::Accuracy};

// Calibration mixtures whose hydrogen is off its stored point in mixture 3 and scattered in
// mixture 2: the calibration control runs through and does not satisfy the norms.
CalcSetSpec failingCalibration() {
    CalcSetSpec spec = CalcSetSpec::calibration();
    // Areas run four chromatograms per mixture in load order, as prepare selects them. Indices 8
    // to 11 are mixture 3, all raised by the same 20%. Index 4 is the first of mixture 2, raised
    // alone by 10% against its three neighbours.
    std::vector<double>& areas = spec.components[kH2].areas;
    for (std::size_t i = 8; i < 12; ++i)
        areas[i] *= 1.2;
    areas[4] *= 1.1;
    return spec;
}

// Methods holding the components of the builder's calibration mixtures: the neon, hydrogen,
// oxygen and nitrogen peaks (channels 0, 1) in method 1, the others in method 2.
testsupport::MethodSpec methodOf(const std::vector<std::pair<std::string, int>>& components) {
    testsupport::MethodSpec m;
    // Each pair becomes one component, in the given order, with only its name and channel set.
    for (const auto& [name, channel] : components) {
        testsupport::MethodComponentSpec c;
        c.name = name;
        c.channel = channel;
        m.components.push_back(c);
    }
    return m;
}

// A box that runs `inside` while it is shown, as the message loop of a real box may deliver
// another command.
class ReenteringMessageBox : public testsupport::RecordingMessageBox {
public:
    // Empty by default, in which case the box only records; tests set it to press other commands
    // while a box is up.
    std::function<void()> inside;
    MessageAnswer show(const std::string& text, const std::string& caption, MessageIcon icon,
                       MessageButtons buttons) override {
        // The box is recorded before `inside` runs, so box.shown already counts the outer box when
        // nested commands are tried; the recorded answer is returned afterwards.
        const MessageAnswer a = RecordingMessageBox::show(text, caption, icon, buttons);
        if (inside) inside();
        return a;
    }
};

class MainCommandsTest : public ::testing::Test {
protected:
    // The fixed clock decides the day whose journal file events() reads.
    MainCommandsTest() : clock(testsupport::dayCountOf(2021, 7, 1, 12)) {
        // The executable folder, the help file and the journals all lie in the temporary
        // directory, so the files a test writes into dir, such as the viewer and the help file,
        // are the ones the commands meet.
        ctx.ExeFolder = dir.path();
        ctx.HelpFilePath = dir.file(std::string(texts::kHelpFileName));
        ctx.DataModuleLog = std::make_unique<TDataModuleLog>();
        ctx.DataModuleLog->ChromLog.setProgramFolder(dir.path());
        // Made before CreateWorkObjects and before any command posts an event; events() reads
        // beneath it.
        platform::createFolder(dir.file("Journals_Dravik"));
        CreateWorkObjects(ctx);
        // setDefaults runs after CreateWorkObjects, and every later state() call dereferences
        // ctx.StateImage.
        state().setDefaults();
        ctx.ReportPrinter = &printers;
        // The lists are created last, once the state holds its defaults.
        core.createLists();
    }
    ~MainCommandsTest() override {
        // ctx is declared before printers, so ctx is destroyed after printers. The destructor
        // therefore clears the pointer to printers and resets the installed journal before the
        // members, the temporary folder among them, are torn down.
        installJournal(nullptr, nullptr);
        ctx.ReportPrinter = nullptr;
    }

    StateImage& state() { return *ctx.StateImage; }
    ChromFolderLists& lists() { return core.lists(); }

    // "code text" of every journal line of the day.
    std::vector<std::string> events() const {
        // Fields are tab-separated. Fields 3 and 4, joined by a space, give for example "10 "
        // followed by the event text; a line of four or fewer fields is kept whole. The whole file
        // is read each time, so callers compare sizes taken before and after a command.
        std::vector<std::string> out;
        for (const std::string& line :
             testsupport::readJournalLines(dir.file("Journals_Dravik/Journal1/1-7-2021.g_log"))) {
            const auto f = base::split(line, '\t');
            out.push_back(f.size() > 4 ? f[3] + " " + f[4] : line);
        }
        return out;
    }

    // A folder of n listable chromatograms named prefix01.chr, prefix02.chr, ...
    std::string chromFolder(const std::string& name, const std::string& prefix, int n) {
        const std::string folder = dir.file(name);
        platform::createFolder(folder);
        for (int i = 1; i <= n; ++i) {
            testsupport::ChromSpec spec;
            spec.dateText = "01.07.21";
            spec.timeText = "10:00:00";
            spec.sampleText = "Гелий";
            char file[64];
            // With prefix "c" and i = 3 the name is "/c03.chr"; the 64-byte buffer bounds the
            // prefix length. Every file gets the same date, time and sample text.
            std::snprintf(file, sizeof file, "/%s%02d.chr", prefix.c_str(), i);
            testsupport::ChromBuilder(spec).write(folder + file);
        }
        return folder;
    }

    void setFolder(SelectionList which, const std::string& folder) {
        switch (which) {
            case SelectionList::Calc: state().setCalcFolder(folder); break;
            case SelectionList::Accuracy: state().setAccuracyFolder(folder); break;
            // The grad lists map to grad folder indices by their enum value less one: Grad1, value
            // 1 as prepare's 1 + m shows, goes to index 0, and Grad3 goes to index 2.
            default: state().setGradFolder(static_cast<int>(which) - 1, folder); break;
        }
    }

    // Lists every stored folder and selects the given rows, as the operator would.
    void scanAndSelect(const std::map<SelectionList, std::vector<std::size_t>>& rows) {
        // Refreshing re-reads every stored folder and leaves nothing selected (see the Refresh
        // test), so the selections must come after it.
        lists().refreshLists();
        for (const auto& [which, selected] : rows)
            for (std::size_t row : selected)
                lists().list(which).setSelected(row, true);
    }

    // Writes a calculation set into a folder of its own, lists it in the page's lists and
    // selects its chromatograms (calibration: the four of each mixture in its list).
    testsupport::CalcSet prepare(ControlKind page, const CalcSetSpec& spec, const std::string& name) {
        const std::string folder = dir.file(name) + "/";
        platform::createFolder(folder);
        testsupport::CalcSet set = CalcSetBuilder(spec).write(folder);
        // The set's reference data replaces ctx.Reference, so the run evaluates against the
        // reference the builder wrote with this set.
        ctx.Reference = set.reference;
        std::map<SelectionList, std::vector<std::size_t>> rows;
        // The builder's file names sort in load order.
        if (page == ControlKind::Calibration) {
            // All three mixture lists point at the same folder of twelve files; mixture m selects
            // rows 4m to 4m + 3, so mixture 3 (m = 2) takes rows 8 to 11.
            for (int m = 0; m < 3; ++m) {
                const auto which = static_cast<SelectionList>(1 + m);
                setFolder(which, folder);
                for (std::size_t i = 0; i < 4; ++i)
                    rows[which].push_back(static_cast<std::size_t>(4 * m) + i);
            }
        } else {
            // Every page other than Measurement goes to the Accuracy list here, ReferenceData
            // included.
            const SelectionList which =
                page == ControlKind::Measurement ? SelectionList::Calc : SelectionList::Accuracy;
            setFolder(which, folder);
            // Every chromatogram of the set is selected, in load order.
            for (std::size_t i = 0; i < set.sources.paths.size(); ++i)
                rows[which].push_back(i);
        }
        scanAndSelect(rows);
        // The page is set last, so the next BCalcClick acts on this page.
        view.page = page;
        return set;
    }

    // The result text of the page's report as its stream holds it.
    std::string verdictOf(ControlKind page) const {
        // Each stream's readBlock fills the block type of its page; when nothing is read the text
        // "(none)" is returned in place of a verdict.
        const TabReportStreams& s = *ctx.ReportStreams;
        switch (page) {
            case ControlKind::Measurement: {
                INFORM_REPORT_CALC b;
                return s.CalcReportStream.readBlock(b) ? b.ResultText : "(none)";
            }
            case ControlKind::Calibration: {
                INFORM_REPORT_GRAD b;
                return s.GradReportStream.readBlock(b) ? b.ResultText : "(none)";
            }
            default: {
                INFORM_REPORT_ACCURACY b;
                return s.AccuracyReportStream.readBlock(b) ? b.ResultText : "(none)";
            }
        }
    }

    // Gives the first selCount remembered positions of the list in stored order; the vector is
    // empty when the count is zero.
    std::vector<std::int32_t> remembered(SelectionList which) {
        std::vector<std::int32_t> out;
        for (int k = 0; k < state().selCount(which); ++k)
            out.push_back(state().selected(which, k));
        return out;
    }

    testsupport::FixedClockAndLocale clock;
    TempDir dir;
    ProgramContext ctx;
    testsupport::FakeMainWindowView view;
    testsupport::FakePrinterObject printers;
    ReenteringMessageBox box;
    testsupport::ScriptedSaveDialog saveDialog;
    testsupport::FakeTopLevelWindows windows;
    testsupport::RecordingProcessStarter processes;
    testsupport::RecordingDocumentOpener documents;
    int messagesProcessed = 0;
    // core and commands hold references to ctx, view, box and the other members above them.
    // Members are built in declaration order, so these two must stay declared after everything
    // they use.
    MainWindowCore core{ctx, view, box};
    ResultLists results;
    MainCommands commands{
        ctx, core, view, results, {box, saveDialog, windows, processes, documents, [this] { ++messagesProcessed; }}};
};

}  // namespace

// ---- Calculate -------------------------------------------------------------------------

// Event 10 names the page's selected chromatograms, and the selections are remembered
// before the run, whatever the run makes of them.
TEST_F(MainCommandsTest, CalculatePostsThePagesNamesAndRemembersItsSelections) {
    // Each list gets its own folder and prefix, so a name in the event text shows which list it
    // came from. The grad folders hold five files so that a mixture can pick four of five.
    setFolder(SelectionList::Calc, chromFolder("calc", "c", 12));
    setFolder(SelectionList::Grad1, chromFolder("grad1", "a", 5));
    setFolder(SelectionList::Grad2, chromFolder("grad2", "b", 5));
    setFolder(SelectionList::Grad3, chromFolder("grad3", "d", 5));
    setFolder(SelectionList::Accuracy, chromFolder("accuracy", "e", 4));

    using Rows = std::map<SelectionList, std::vector<std::size_t>>;
    const struct Case {
        const char* what;
        ControlKind page;
        Rows rows;
        // The event-10 text after its code. The twelve-row case names only the first ten. An empty
        // first calibration mixture still leaves its comma after the colon. The accuracy heading
        // takes its first name with no colon.
        std::string text;
        Rows stored;  // the page's lists afterwards
    } cases[] = {
        {.what = "rows 0, 2 and 5",
         .page = ControlKind::Measurement,
         .rows = {{SelectionList::Calc, {0, 2, 5}}},
         .text = "Выполнено измерение, файлы: c01.chr, c03.chr, c06.chr",
         .stored = {{SelectionList::Calc, {0, 2, 5}}}},
        {.what = "nothing selected",
         .page = ControlKind::Measurement,
         .rows = {},
         .text = "Выполнено измерение, файлы:",
         .stored = {{SelectionList::Calc, {}}}},
        {.what = "twelve selected: the first ten",
         .page = ControlKind::Measurement,
         .rows = {{SelectionList::Calc, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}},
         .text = "Выполнено измерение, файлы: c01.chr, c02.chr, c03.chr, c04.chr, c05.chr, c06.chr, c07.chr, c08.chr, "
                 "c09.chr, c10.chr",
         .stored = {{SelectionList::Calc, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}}},
        {.what = "four of each mixture",
         .page = ControlKind::Calibration,
         .rows = {{SelectionList::Grad1, {0, 1, 2, 3}},
                  {SelectionList::Grad2, {1, 2, 3, 4}},
                  {SelectionList::Grad3, {0, 2, 3, 4}}},
         .text =
             "Выполнена градуировка, файлы: a01.chr, a02.chr, a03.chr, a04.chr, b02.chr, b03.chr, b04.chr, b05.chr, "
             "d01.chr, d03.chr, d04.chr, d05.chr",
         .stored = {{SelectionList::Grad1, {0, 1, 2, 3}},
                    {SelectionList::Grad2, {1, 2, 3, 4}},
                    {SelectionList::Grad3, {0, 2, 3, 4}}}},
        {.what = "nothing in mixture 1, one in mixture 2",
         .page = ControlKind::Calibration,
         .rows = {{SelectionList::Grad2, {2}}},
         .text = "Выполнена градуировка, файлы:, b03.chr",
         .stored = {{SelectionList::Grad1, {}}, {SelectionList::Grad2, {2}}, {SelectionList::Grad3, {}}}},
        {.what = "accuracy: the first name follows the heading directly",
         .page = ControlKind::Accuracy,
         .rows = {{SelectionList::Accuracy, {1, 2, 3}}},
         .text = "Выполнен контроль точности измерений e02.chr, e03.chr, e04.chr",
         .stored = {{SelectionList::Accuracy, {1, 2, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // scanAndSelect refreshes first, so the previous case's selections are gone before this
        // case's rows are selected.
        scanAndSelect(c.rows);
        // Every list remembers something beforehand; only the page's lists are stored anew.
        for (SelectionList which : kAllLists) {
            // Position 3 with a count of one in every list: a list the run does not store keeps
            // {3}, and a page list stored empty shows up as {} instead.
            state().setSelected(which, 0, 3);
            state().setSelCount(which, 1);
        }
        view.page = c.page;
        // The journal file keeps every earlier case's events, so only the growth by one is
        // checked.
        const std::size_t before = events().size();

        commands.BCalcClick();
        const std::vector<std::string> now = events();
        ASSERT_EQ(now.size(), before + 1);
        EXPECT_EQ(now.back(), "10 " + c.text);
        for (SelectionList which : kAllLists) {
            // Defaults to the seeded {3}; the lists of the case's page take the expected stored
            // rows, e.g. the twelve-row case stores only rows 0 to 9.
            std::vector<std::int32_t> expected = {3};
            if (const auto it = c.stored.find(which); it != c.stored.end())
                expected.assign(it->second.begin(), it->second.end());
            EXPECT_EQ(remembered(which), expected) << static_cast<int>(which);
        }
        // The running flag is down again once the command returns, whatever the run produced.
        EXPECT_FALSE(commands.CalcRunning);
    }
}

// A line the last scan did not list (added since) is neither named nor remembered; on the
// reference-data page Calculate does nothing.
TEST_F(MainCommandsTest, CalculateTakesOnlyTheLinesOfTheLastScan) {
    setFolder(SelectionList::Calc, chromFolder("calc", "c", 2));
    scanAndSelect({{SelectionList::Calc, {1}}});
    // The appended line is selected but came after the last refresh, so the event names only
    // c02.chr and only row 1 is remembered.
    lists().list(SelectionList::Calc).append({"late.chr", {}}, true);

    commands.BCalcClick();
    EXPECT_EQ(events().back(), "10 Выполнено измерение, файлы: c02.chr");
    EXPECT_EQ(remembered(SelectionList::Calc), std::vector<std::int32_t>{1});

    const std::size_t before = events().size();
    // Cleared so that the emptiness check covers only the press on the reference-data page.
    box.shown.clear();
    view.page = ControlKind::ReferenceData;
    commands.BCalcClick();
    EXPECT_EQ(events().size(), before);
    EXPECT_TRUE(box.shown.empty());
}

// The result flags and the report commands after each run result; the flags never enable
// the report commands without a printer.
TEST_F(MainCommandsTest, FlagsAndReportCommandsAfterEachRunResult) {
    const auto damaged = [](const testsupport::CalcSet& set) {
        // Overwrites the sixth chromatogram, the second of mixture 2, with 2000 filler bytes. It
        // is called after the scan, so the file stays listed and selected but no longer reads as a
        // chromatogram.
        testsupport::writeBytes(set.sources.paths[5], std::vector<std::uint8_t>(2000, 0x55));
    };
    CalcSetSpec negativeMeasurement = CalcSetSpec::helium(3);
    negativeMeasurement.components[kNe].concs = {2, 2, 2};  // below the table's neon range
    CalcSetSpec brokenMeasurement = CalcSetSpec::helium(3);
    // The fault on chromatogram 1 stops the measurement before it runs through: no flags, no
    // report and one error box.
    brokenMeasurement.faults.push_back({1, testsupport::CalcFault::NotVolumePpm});
    CalcSetSpec failingAccuracy = CalcSetSpec::accuracy();
    // Every component at 100, so each one misses its norm, yet the accuracy control still runs
    // through and sets AccuracyDone.
    for (auto& component : failingAccuracy.components)
        component.conc = 100;
    CalcSetSpec brokenAccuracy = CalcSetSpec::accuracyWithinNorms();
    brokenAccuracy.faults.push_back({2, testsupport::CalcFault::NotVolumePpm});

    const struct Case {
        const char* what;
        ControlKind page;
        CalcSetSpec spec;
        std::function<void(const testsupport::CalcSet&)> afterScan;
        // Initialised in the order CalcDone, GradPassed, AccuracyDone, matching the checks below;
        // {} leaves all three false.
        ResultFlags flags;
        bool report;  // with a printer
        bool grad;
        std::string_view verdict;  // of the page's new report; none when the run did not run through
    } cases[] = {
        {.what = "measurement 0",
         .page = ControlKind::Measurement,
         .spec = brokenMeasurement,
         .afterScan = {},
         .flags = {},
         .report = false,
         .grad = false,
         .verdict = {}},
        {.what = "measurement 1",
         .page = ControlKind::Measurement,
         .spec = negativeMeasurement,
         .afterScan = {},
         .flags = {true, false, false},
         .report = true,
         .grad = false,
         .verdict = ev::kMeasurementBad},
        {.what = "measurement 2",
         .page = ControlKind::Measurement,
         .spec = CalcSetSpec::helium(3),
         .afterScan = {},
         .flags = {true, false, false},
         .report = true,
         .grad = false,
         .verdict = ev::kMeasurementGood},
        {.what = "calibration 0",
         .page = ControlKind::Calibration,
         .spec = CalcSetSpec::calibration(),
         .afterScan = damaged,
         .flags = {},
         .report = false,
         .grad = false,
         .verdict = {}},
        {.what = "calibration 1",
         .page = ControlKind::Calibration,
         .spec = failingCalibration(),
         .afterScan = {},
         .flags = {},
         .report = true,
         .grad = false,
         .verdict = ev::kCalibrationBad},
        {.what = "calibration 2",
         .page = ControlKind::Calibration,
         .spec = CalcSetSpec::calibration(),
         .afterScan = {},
         .flags = {false, true, false},
         .report = true,
         .grad = true,
         .verdict = ev::kCalibrationGood},
        {.what = "accuracy false",
         .page = ControlKind::Accuracy,
         .spec = brokenAccuracy,
         .afterScan = {},
         .flags = {},
         .report = false,
         .grad = false,
         .verdict = {}},
        {.what = "accuracy true, every component failing",
         .page = ControlKind::Accuracy,
         .spec = failingAccuracy,
         .afterScan = {},
         .flags = {false, false, true},
         .report = true,
         .grad = false,
         .verdict = ev::kAccuracyBad},
        {.what = "accuracy true",
         .page = ControlKind::Accuracy,
         .spec = CalcSetSpec::accuracyWithinNorms(),
         .afterScan = {},
         .flags = {false, false, true},
         .report = true,
         .grad = false,
         .verdict = ev::kAccuracyGood},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case runs with one printer and then with none, so the report command's dependence
        // on a printer is seen for every result.
        for (const int printerCount : {1, 0}) {
            SCOPED_TRACE(std::string(c.what) + (printerCount ? ", a printer" : ", no printer"));
            printers.count = printerCount;
            // Flags are cleared and only Calculate is enabled, so the checks see only what this
            // run sets.
            core.Results = {};
            for (MainCommand command : kMainCommands)
                core.setCommand(command, command == MainCommand::Calc);
            // With CalcMVI cleared a component out of its range makes the measurement negative.
            state().setCalcMVI(c.what != std::string("measurement 1"));
            // A new folder per run (set0, set1, ...), 18 over the whole table, so no run lists
            // another run's files.
            const testsupport::CalcSet set = prepare(c.page, c.spec, "set" + std::to_string(n++));
            // Runs after prepare has scanned and selected, so a damaged file is already among the
            // selected lines when Calculate reads it.
            if (c.afterScan) c.afterScan(set);
            box.shown.clear();

            commands.BCalcClick();
            EXPECT_EQ(core.Results.CalcDone, c.flags.CalcDone);
            EXPECT_EQ(core.Results.GradPassed, c.flags.GradPassed);
            EXPECT_EQ(core.Results.AccuracyDone, c.flags.AccuracyDone);
            EXPECT_EQ(view.commands.report, c.report && printerCount > 0);
            // Calibration recomputes Calculate and Calibrate; the other pages leave them.
            EXPECT_EQ(view.commands.grad, c.grad);
            EXPECT_TRUE(view.commands.calc);
            // A run that did not run through shows its own error and nothing else.
            const bool ranThrough = c.flags.CalcDone || c.flags.AccuracyDone || c.report;
            EXPECT_EQ(box.shown.size(), ranThrough ? 0u : 1u);
            if (!box.shown.empty()) {
                // The one box shows the text the run left in ctx.LastErrorText.
                EXPECT_EQ(box.shown[0].text, ctx.LastErrorText);
            }
            // ReferenceData does not appear in this table; any page other than the first two falls
            // to Accuracy.
            const CalculationKind kind = c.page == ControlKind::Measurement   ? ControlKind::Measurement
                                         : c.page == ControlKind::Calibration ? ControlKind::Calibration
                                                                              : ControlKind::Accuracy;
            // A run that ran through fills the page's result list with seven lines here; a failed
            // run leaves it empty.
            EXPECT_EQ(results.list(kind).lineCount(), ranThrough ? 7u : 0u) << "the window's result list is filled";
            if (ranThrough) {
                // Verdicts are compared only for runs that ran through, since the others have no
                // new report to read.
                EXPECT_EQ(verdictOf(c.page), c.verdict);
            }
        }
    }
}

// A box inside the calculation runs the message loop: neither Calculate nor Calibrate
// starts inside it.
TEST_F(MainCommandsTest, NoCommandRunsInsideACalculationOrCalibration) {
    CalcSetSpec broken = CalcSetSpec::helium(3);
    broken.faults.push_back({1, testsupport::CalcFault::NotVolumePpm});
    prepare(ControlKind::Measurement, broken, "set");
    // Counts the nested attempts; only the measurement's error box appears during Calculate, so
    // exactly one is expected.
    int inside = 0;
    // Runs while the measurement's error box is up. CalcRunning must still be set, and both
    // presses must neither add a box nor post an event.
    box.inside = [&] {
        ++inside;
        EXPECT_TRUE(commands.CalcRunning);
        commands.BCalcClick();
        commands.BGradClick();
    };
    const std::size_t before = events().size();
    commands.BCalcClick();
    EXPECT_EQ(inside, 1);
    ASSERT_EQ(box.shown.size(), 1u) << "the run's own error only";
    // Only the outer Calculate's event 10; a nested Calculate would have posted a second.
    EXPECT_EQ(events().size(), before + 1);
    EXPECT_FALSE(commands.CalcRunning);

    // The calibration's box: Calculate pressed while it is shown does not run.
    box.shown.clear();
    // Calibrate shows its read-error box, and inside it the nested Calculate again posts nothing.
    // Calibrate posts no event of its own, so the count stays.
    commands.BGradClick();
    EXPECT_EQ(events().size(), before + 1);
    EXPECT_FALSE(commands.CalcRunning);
    ASSERT_FALSE(box.shown.empty());
    EXPECT_EQ(box.shown.back().text, "Ошибка чтения хроматограммы");

    // Once a command is over the next one runs.
    box.inside = {};
    commands.BCalcClick();
    EXPECT_EQ(events().size(), before + 2);
}

// ---- Calibrate ---------------------------------------------------------------------------

TEST_F(MainCommandsTest, CalibrateShowsTheBoxOfItsResult) {
    // Both method paths are stored once. writeMethods rewrites the files at the start of each
    // case, because two cases delete them.
    const std::string m1 = dir.file("method1.met"), m2 = dir.file("method2.met");
    ASSERT_TRUE(state().setMethodFile1(m1));
    ASSERT_TRUE(state().setMethodFile2(m2));
    // Method 1 holds the first four components on channels 0 and 1; method 2 holds the other three
    // on channels 2 and 3.
    const auto writeMethods = [&] {
        testsupport::MethodBuilder(methodOf({{"Неон", 0}, {"Водород", 0}, {"Кислород", 1}, {"Азот", 1}})).write(m1);
        testsupport::MethodBuilder(methodOf({{"Метан", 2}, {"Оксид углерода", 2}, {"Диоксид углерода", 3}})).write(m2);
    };
    const struct Case {
        const char* what;
        std::function<void(const testsupport::CalcSet&)> change;
        std::string text, caption;
        MessageIcon icon;
    } cases[] = {
        {.what = "result 0",
         .change = {},
         .text = "Произведена градуировка",
         .caption = "Информация",
         .icon = MessageIcon::Information},
        {.what = "result 2",
         .change =
             [](const testsupport::CalcSet& set) {
                 // paths[6] is the third file of mixture 2, overwritten with filler so that
                 // Calibrate cannot read it.
                 testsupport::writeBytes(set.sources.paths[6], std::vector<std::uint8_t>(2000, 0x55));
             },
         .text = "Ошибка чтения хроматограммы",
         .caption = "Ошибка",
         .icon = MessageIcon::Error},
        {.what = "result 4, method file 1 tested first",
         .change =
             [&](const testsupport::CalcSet&) {
                 // Both method files are gone, yet the box names method file 1, so file 1 is
                 // checked before file 2.
                 std::remove(m1.c_str());
                 std::remove(m2.c_str());
             },
         .text = "Не найден файл метода " + m1,
         .caption = "Ошибка",
         .icon = MessageIcon::Error},
        {.what = "result 4, method file 2",
         .change = [&](const testsupport::CalcSet&) { std::remove(m2.c_str()); },
         .text = "Не найден файл метода " + m2,
         .caption = "Ошибка",
         .icon = MessageIcon::Error},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeMethods();
        // Calibrate takes what the last calculation remembered.
        const testsupport::CalcSet set =
            prepare(ControlKind::Calibration, CalcSetSpec::calibration(), "set" + std::to_string(n++));
        // Calibrate needs a passed calibration run first: the Calculate on the calibration page
        // must set GradPassed and enable Calibrate before the case's change is made.
        commands.BCalcClick();
        ASSERT_TRUE(core.Results.GradPassed);
        ASSERT_TRUE(view.commands.grad);
        // The change comes after the calculation, so only Calibrate meets the damaged chromatogram
        // or the missing method file.
        if (c.change) c.change(set);
        box.shown.clear();
        const std::size_t before = events().size();

        commands.BGradClick();
        ASSERT_FALSE(box.shown.empty());
        const auto& shown = box.shown.back();
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.caption, c.caption);
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.buttons, MessageButtons::Ok);
        // Calibrate posts no journal event on any of these results, success included.
        EXPECT_EQ(events().size(), before) << "no journal event";
        EXPECT_FALSE(commands.CalcRunning);
    }
}

// The mixtures' first file names come from the remembered selections.
TEST_F(MainCommandsTest, CalibrationSourcesAreTheRememberedMixtures) {
    const testsupport::CalcSet set = prepare(ControlKind::Calibration, CalcSetSpec::calibration(), "set");
    commands.BCalcClick();
    // manualCalibrationSources rebuilds the twelve paths from the remembered selections against
    // the last scan; each mixture's first file name is that of its first remembered row.
    const CalibrationSources sources = manualCalibrationSources(state(), lists());
    EXPECT_EQ(sources.chromatograms.paths, set.sources.paths);
    EXPECT_EQ(sources.firstFileNames, (std::array<std::string, 3>{"mix1_01.chr", "mix2_01.chr", "mix3_01.chr"}));

    // A remembered position the last scan does not have names nothing.
    state().setSelected(SelectionList::Grad2, 0, 40);
    EXPECT_EQ(manualCalibrationSources(state(), lists()).firstFileNames[1], "");
    // A count of zero empties mixture 3's first name even though its stored position is left as it
    // was.
    state().setSelCount(SelectionList::Grad3, 0);
    EXPECT_EQ(manualCalibrationSources(state(), lists()).firstFileNames[2], "");
}

// ---- Refresh -------------------------------------------------------------------------------

TEST_F(MainCommandsTest, RefreshRefillsEveryListWithNothingSelectedAndKeepsTheResults) {
    prepare(ControlKind::Measurement, CalcSetSpec::helium(3), "set");
    commands.BCalcClick();
    ASSERT_TRUE(core.Results.CalcDone);
    const MainCommandState commandsBefore = view.commands;
    // Every list remembers position 0 beforehand, so the zero counts afterwards show that Refresh
    // clears them.
    for (SelectionList which : kAllLists) {
        state().setSelected(which, 0, 0);
        state().setSelCount(which, 1);
    }
    // A one-byte file with the chromatogram extension is skipped by the scan. The builder-written
    // chrom05 is listed, so the set's three files plus it give 4 lines.
    platform::writeWholeFile(dir.file("set/chrom04.chr"), "x", 1);  // no chromatogram: not listed
    testsupport::ChromSpec spec;
    testsupport::ChromBuilder(spec).write(dir.file("set/chrom05.chr"));

    commands.BReviewClick();
    EXPECT_EQ(lists().CalcListedCount(), 4);
    EXPECT_EQ(lists().list(SelectionList::Calc).selectedCount(), 0u);
    for (SelectionList which : kAllLists)
        EXPECT_EQ(state().selCount(which), 0) << static_cast<int>(which);
    // The measurement's seven result lines survive the refresh.
    EXPECT_EQ(results.list(ControlKind::Measurement).lineCount(), 7u);
    // Calculate follows the emptied selection; the report commands stay as they were.
    MainCommandState expected = commandsBefore;
    expected.calc = false;
    expected.grad = false;
    // Calculate was on before, so its turning off is a change made by Refresh.
    EXPECT_TRUE(commandsBefore.calc);
    EXPECT_EQ(view.commands, expected);
}

// ---- Save, Print, Preview ------------------------------------------------------------------

TEST_F(MainCommandsTest, TheSaveDialogOpensOnTheLastReport) {
    const std::string reports = dir.file("R");
    platform::createFolder(reports);
    // With InstrumentIndex 1 the fallback folder's last part carries the number 2.
    ctx.InstrumentIndex = 1;
    const struct Case {
        const char* what;
        std::string reportPath;
        std::uint8_t format;
        std::string folder, name;
        int filterIndex;
        std::string extension;
    } cases[] = {
        {.what = "nothing saved yet",
         .reportPath = "",
         .format = 3,
         .folder = dir.file("Reports_Dravik/Report2"),
         .name = "",
         .filterIndex = 4,
         .extension = "rtf"},
        {.what = "the last report's folder and name",
         .reportPath = reports + "/a.pdf",
         .format = 1,
         .folder = reports + "/",
         .name = "a",
         .filterIndex = 2,
         .extension = "pdf"},
        {.what = "a name of several points",
         .reportPath = reports + "/week.12.xls",
         .format = 6,
         .folder = reports + "/",
         .name = "week.12",
         .filterIndex = 7,
         .extension = "xls"},
        {.what = "a folder no longer there",
         .reportPath = dir.file("gone/a.b.htm"),
         .format = 2,
         .folder = dir.file("Reports_Dravik/Report2"),
         .name = "a.b",
         .filterIndex = 3,
         .extension = "htm"},
        {.what = "a stored format above 6 is format 0",
         .reportPath = reports + "/a.pdf",
         .format = 9,
         .folder = reports + "/",
         .name = "a",
         .filterIndex = 1,
         .extension = "fp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(state().setReportPath(c.reportPath));
        // Written raw through the state's byte view, so values such as 9 reach the stored field
        // unchanged.
        state().view().writeU8(statelayout::kReportFormat, c.format);
        // No scripted answer is queued, so the dialog is cancelled.
        commands.BSaveAsClick();  // cancelled
        ASSERT_FALSE(saveDialog.setups.empty());
        // The filter index is the stored format plus one (format 1 gives filter 2). The proposed
        // name is the report file's name without its last extension ("week.12.xls" gives
        // "week.12"). A folder that no longer exists falls back to the reports folder, while its
        // name is still proposed.
        const FileSaveDialogSetup& s = saveDialog.setups.back();
        EXPECT_EQ(s.title, "Записать отчет как");
        EXPECT_EQ(s.initialFolder, c.folder);
        EXPECT_EQ(s.proposedName, c.name);
        EXPECT_EQ(s.filterIndex, c.filterIndex);
        EXPECT_EQ(s.defaultExtension, c.extension);
        // Cancelled: nothing changes, nothing is posted or shown.
        EXPECT_EQ(state().ReportPath(), c.reportPath);
        EXPECT_EQ(state().ReportFormat(), c.format);
        EXPECT_TRUE(box.shown.empty());
        EXPECT_TRUE(events().empty());
    }
    // The job never carries a format the printing program does not know.
    EXPECT_EQ(printJobInputOf(ctx, ControlKind::Measurement).settings.ReportFormat, 0);

    // The seven filters as the operator sees them, blanks and all.
    const std::vector<std::pair<std::string, std::string>> filters = {
        {"Отчет                                  (*.fp3) ", "*.fp3"},
        {"Текстовый                         (*.pdf)", "*.pdf"},
        {"Интернет                            (*.htm)", "*.htm"},
        {"WinWord                             (*.rtf)", "*.rtf"},
        {"Excel                                   (*.xls)", "*.xls"},
        {"Open Office Calc                 (*.ods)", "*.ods"},
        {"Excel  табличный               (*.xls)", "*.xls"},
    };
    // Taken from the last dialog shown; labels are compared byte for byte, padding included.
    const std::vector<FileSaveFilter>& shown = saveDialog.setups.back().filters;
    ASSERT_EQ(shown.size(), filters.size());
    for (std::size_t i = 0; i < filters.size(); ++i) {
        EXPECT_EQ(shown[i].label, filters[i].first) << i;
        EXPECT_EQ(shown[i].mask, filters[i].second) << i;
    }
}

// The path of each filter: the extension of the file name (from its last point on) is the
// format's; a file already there is deleted before the hand-off; event 6 names the path.
TEST_F(MainCommandsTest, SavePathForEachFilter) {
    // The folder name has a point of its own, so the extension rule must look at the file name
    // only: a typed "week" in this folder still gets ".pdf" appended.
    const std::string folder = dir.file("my.reports/");
    platform::createFolder(folder);
    // The part of the typed name from its last point on is replaced by the filter's extension
    // ("week.12" with filter 2 gives "week.pdf"). A name with no point gets the extension
    // appended, ".htm" is all extension, and "week.12.fp3" under filter 1 stays as typed.
    const struct Case {
        int filterIndex;
        std::string typed, path;
    } cases[] = {
        {.filterIndex = 1, .typed = "week.12", .path = "week.fp3"},
        {.filterIndex = 2, .typed = "week.12", .path = "week.pdf"},
        {.filterIndex = 3, .typed = "week.12", .path = "week.htm"},
        {.filterIndex = 4, .typed = "week.12", .path = "week.rtf"},
        {.filterIndex = 5, .typed = "week.12", .path = "week.xls"},
        {.filterIndex = 6, .typed = "week.12", .path = "week.ods"},
        {.filterIndex = 7, .typed = "week.12", .path = "week.xls"},
        {.filterIndex = 2, .typed = "week", .path = "week.pdf"},
        {.filterIndex = 4, .typed = "отчет.за.май", .path = "отчет.за.rtf"},
        {.filterIndex = 3, .typed = ".htm", .path = ".htm"},
        {.filterIndex = 1, .typed = "week.12.fp3", .path = "week.12.fp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.filterIndex) + " " + c.typed);
        const std::string path = folder + c.path;
        // A file already at the target path, so that its deletion before the hand-off can be
        // checked.
        ASSERT_TRUE(platform::writeWholeFile(path, "old report", 10));
        // One scripted answer: the path as typed and the chosen filter, 1 to 7.
        saveDialog.answers = {FileSaveChoice{folder + c.typed, c.filterIndex}};
        box.shown.clear();
        const std::size_t before = events().size();

        const std::optional<PrintJobOutcome> job = commands.BSaveAsClick();
        // The stored format is the filter index less one, e.g. filter 4 stores 3.
        EXPECT_EQ(state().ReportFormat(), c.filterIndex - 1);
        EXPECT_EQ(state().ReportPath(), path);
        EXPECT_FALSE(platform::fileExists(path)) << "deleted without asking";
        const std::vector<std::string> now = events();
        ASSERT_EQ(now.size(), before + 1);
        EXPECT_EQ(now.back(), "6 " + path);
        // The hand-off was tried; here it finds no printing program.
        ASSERT_TRUE(job);
        EXPECT_EQ(job->result, PrintJobResult::ProgramMissing);
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_EQ(box.shown[0].text, "Не найдена программа печати - VentrixPrintDravik.exe");
    }
    // The next dialog proposes the last name.
    commands.BSaveAsClick();
    EXPECT_EQ(saveDialog.setups.back().proposedName, "week.12");
    EXPECT_EQ(saveDialog.setups.back().initialFolder, folder);
    EXPECT_EQ(saveDialog.setups.back().filterIndex, 1);
}

// 259 characters are kept; 260, or a character the code page lacks, are refused before
// anything but the format changes.
TEST_F(MainCommandsTest, SaveRefusesAPathTheStateCannotKeep) {
    // Leaves room for a name such that dir.path() + name + ".pdf" is exactly 259 characters. The
    // Cyrillic cases keep the same count in characters, though each of those letters takes two
    // bytes in UTF-8, so the limit is on characters, not bytes.
    const std::size_t room = 259 - dir.path().size() - 4;  // the name without ".pdf"
    const struct Case {
        const char* what;
        std::string name;  // the typed file name, without its extension
        bool accepted;
    } cases[] = {
        {.what = "259 characters", .name = std::string(room, 'a'), .accepted = true},
        {.what = "259 characters, Cyrillic ones among them",
         .name = std::string(room - 3, 'a') + "жжж",
         .accepted = true},
        {.what = "260 characters", .name = std::string(room + 1, 'a'), .accepted = false},
        {.what = "260 characters, Cyrillic ones among them",
         .name = std::string(room - 2, 'a') + "жжж",
         .accepted = false},
        {.what = "a character without a Windows-1251 form", .name = "报告", .accepted = false},
    };
    // A known report path to compare against after each refusal.
    ASSERT_TRUE(state().setReportPath(dir.file("kept.rtf")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset to 3 in each case, so the check below shows that filter 2's format 1 was stored
        // even when the path is refused.
        state().setReportFormat(3);
        const std::string path = dir.path() + c.name + ".pdf";
        // Pre-creates the target; when this write fails, the check that the file still exists is
        // skipped.
        const bool created = platform::writeWholeFile(path, "old", 3);
        // The typed ".x" is the part replaced by the filter's ".pdf", so the final path is the one
        // pre-created.
        saveDialog.answers = {FileSaveChoice{dir.path() + c.name + ".x", 2}};
        box.shown.clear();
        const std::size_t before = events().size();

        const std::optional<PrintJobOutcome> job = commands.BSaveAsClick();
        EXPECT_EQ(state().ReportFormat(), 1) << "the format is taken either way";
        // Exactly one box either way: the absent printing program for an accepted path, the
        // too-long box for a refused one.
        ASSERT_EQ(box.shown.size(), 1u);
        if (c.accepted) {
            EXPECT_EQ(state().ReportPath(), path);
            EXPECT_EQ(events().size(), before + 1);
            EXPECT_TRUE(job);
            // Restored so that the next refused case can check the path was left unchanged.
            ASSERT_TRUE(state().setReportPath(dir.file("kept.rtf")));
            continue;
        }
        EXPECT_EQ(box.shown[0].text, "Слишком длинное имя файла");
        EXPECT_EQ(box.shown[0].caption, "Повторите ввод");
        EXPECT_EQ(box.shown[0].icon, MessageIcon::Error);
        EXPECT_FALSE(job) << "no job";
        EXPECT_EQ(state().ReportPath(), dir.file("kept.rtf"));
        EXPECT_EQ(events().size(), before);
        if (created) {
            EXPECT_TRUE(platform::fileExists(path)) << "no file deleted";
        }
    }
}

// Print posts event 5 before the hand-off on the control pages only; Preview never posts.
TEST_F(MainCommandsTest, PrintIsJournalledExceptForTheReferenceData) {
    for (ControlKind page :
         {ControlKind::Measurement, ControlKind::Calibration, ControlKind::Accuracy, ControlKind::ReferenceData}) {
        SCOPED_TRACE(static_cast<int>(page));
        view.page = page;
        std::size_t before = events().size();
        box.shown.clear();
        // Here the hand-off finds no printing program, so each press yields ProgramMissing along
        // with its own box.
        const std::optional<PrintJobOutcome> printed = commands.BPrintClick();
        ASSERT_TRUE(printed);
        EXPECT_EQ(printed->result, PrintJobResult::ProgramMissing);
        const std::vector<std::string> now = events();
        // The reference-data page posts nothing for Print.
        if (page == ControlKind::ReferenceData) {
            EXPECT_EQ(now.size(), before);
        } else {
            ASSERT_EQ(now.size(), before + 1);
            EXPECT_EQ(now.back(), "5 Печать отчета");
        }
        // Preview is measured from the count left after Print.
        before = now.size();
        EXPECT_TRUE(commands.BPreViewClick());
        EXPECT_EQ(events().size(), before);
        EXPECT_EQ(box.shown.size(), 2u) << "each hand-off shows its own refusal";
    }
}

// ---- Journal and Help ------------------------------------------------------------------

TEST_F(MainCommandsTest, JournalStartsTheViewerOrBringsItsWindowToTheFront) {
    // The viewer program's path in the temporary folder; whether it exists is what the cases vary.
    const std::string viewer = dir.file("VentrixJournalGas");
    // Title number 1 belongs to instrument index 0. The cases bring the window to the front for
    // instrument 0, and close it for instrument 1 when the viewer was last started for 0.
    const platform::TopLevelWindow viewerWindow{77, "Журнал VentrixDravik - прибор 1"};
    const struct Case {
        const char* what;
        std::int32_t instrument;
        bool viewerInstalled;
        bool windowOpen;
        std::vector<platform::WindowId> activated, closed;
        bool started;
    } cases[] = {
        {.what = "no window: started",
         .instrument = 0,
         .viewerInstalled = true,
         .windowOpen = false,
         .activated = {},
         .closed = {},
         .started = true},
        {.what = "no viewer program: nothing",
         .instrument = 0,
         .viewerInstalled = false,
         .windowOpen = false,
         .activated = {},
         .closed = {},
         .started = false},
        {.what = "this instrument's window: to the front",
         .instrument = 0,
         .viewerInstalled = true,
         .windowOpen = true,
         .activated = {77},
         .closed = {},
         .started = false},
        {.what = "a window after start as instrument 1: closed, started again",
         .instrument = 1,
         .viewerInstalled = true,
         .windowOpen = true,
         .activated = {},
         .closed = {77},
         .started = true},
        {.what = "closed even when the viewer program is missing",
         .instrument = 1,
         .viewerInstalled = false,
         .windowOpen = true,
         .activated = {},
         .closed = {77},
         .started = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first and written again only when the case installs the viewer.
        std::remove(viewer.c_str());
        if (c.viewerInstalled) {
            ASSERT_TRUE(platform::writeWholeFile(viewer, "#!/bin/sh\n", 10));
        }
        // An unrelated window is always present, so a match must come from the viewer's own title.
        windows.windows = {{5, "Vuvuzev a vudar V1.2, прибор № 1 - Контроль измерений"}};
        if (c.windowOpen) windows.windows.push_back(viewerWindow);
        windows.activated.clear();
        windows.closed.clear();
        processes.starts.clear();
        messagesProcessed = 0;
        ctx.InstrumentIndex = c.instrument;
        // The instrument of the last started viewer is reset to 0 for every case.
        commands.JournalViewerInstrument = 0;  // as at start

        commands.MJournalClick();
        EXPECT_EQ(windows.activated, c.activated);
        EXPECT_EQ(windows.closed, c.closed);
        // One message-processing pass follows a close; none otherwise.
        EXPECT_EQ(messagesProcessed, c.closed.empty() ? 0 : 1);
        ASSERT_EQ(processes.starts.size(), c.started ? 1u : 0u);
        if (c.started) {
            EXPECT_EQ(processes.starts[0].program, viewer);
            // The viewer receives the instrument index and /H.
            EXPECT_EQ(processes.starts[0].args, (std::vector<std::string>{std::to_string(c.instrument), "/H"}));
        }
        // JournalViewerInstrument takes the current instrument even when no viewer is started.
        EXPECT_EQ(commands.JournalViewerInstrument, c.instrument);
    }
}

// Pressed twice: the viewer is started once, with a real program start, and its window
// comes to the front the second time.
TEST_F(MainCommandsTest, JournalPressedTwiceStartsOneViewer) {
    const std::string viewer = dir.file("VentrixJournalGas");
    const std::string argsFile = dir.file("viewer-args.txt");
    // The viewer is a shell script that writes each of its arguments, followed by |, into
    // argsFile.
    const std::string script = "#!/bin/sh\nprintf '%s|' \"$@\" > '" + argsFile + "'\n";
    ASSERT_TRUE(platform::writeWholeFile(viewer, script.data(), script.size()));
    // Made executable so that the real process start can run it.
    ASSERT_EQ(::chmod(viewer.c_str(), 0755), 0);
    processes.startForReal = true;
    ctx.InstrumentIndex = 2;
    // Matches the current instrument, so the first press closes no window.
    commands.JournalViewerInstrument = 2;

    commands.MJournalClick();
    ASSERT_EQ(processes.starts.size(), 1u);
    ASSERT_TRUE(processes.starts[0].result.started) << processes.starts[0].result.message;
    // Waits for the script to exit before its output is read.
    EXPECT_EQ(platform::waitForProcess(processes.starts[0].result.pid), 0);
    std::vector<std::uint8_t> args;
    ASSERT_TRUE(platform::readWholeFile(argsFile, args, 1000));
    EXPECT_EQ(std::string(args.begin(), args.end()), "2|/H|");

    // The viewer's window is up now.
    windows.windows = {{9, "Журнал VentrixDravik - прибор 3"}};
    commands.MJournalClick();
    // Still one start: the second press only brings window 9 forward.
    EXPECT_EQ(processes.starts.size(), 1u);
    EXPECT_EQ(windows.activated, std::vector<platform::WindowId>{9});
    EXPECT_TRUE(windows.closed.empty());
}

TEST_F(MainCommandsTest, HelpOpensTheHelpFileUnlessItsWindowIsOpen) {
    // Only a title equal to the help window's blocks the open; a title that merely contains it
    // does not. A missing help file opens nothing and shows no box.
    const struct Case {
        const char* what;
        bool fileThere;
        std::vector<platform::TopLevelWindow> open;
        bool opened;
    } cases[] = {
        {.what = "no help window", .fileThere = true, .open = {{3, "Журнал VentrixDravik - прибор 1"}}, .opened = true},
        {.what = "the help window", .fileThere = true, .open = {{4, "Справка VentrixDravik"}}, .opened = false},
        {.what = "a title that only contains the help window's",
         .fileThere = true,
         .open = {{4, "Справка VentrixDravik - раздел"}},
         .opened = true},
        {.what = "no help file", .fileThere = false, .open = {}, .opened = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed and written again, with a few bytes, only when the case wants the file.
        std::remove(ctx.HelpFilePath.c_str());
        if (c.fileThere) {
            ASSERT_TRUE(platform::writeWholeFile(ctx.HelpFilePath, "ITSF", 4));
        }
        windows.windows = c.open;
        documents.opened.clear();
        box.shown.clear();

        commands.BHelpClick();
        EXPECT_EQ(documents.opened, c.opened ? std::vector<std::string>{ctx.HelpFilePath} : std::vector<std::string>{});
        // Help never activates a window, even when its window is open.
        EXPECT_TRUE(windows.activated.empty());
        EXPECT_TRUE(box.shown.empty());
    }
}

// ---- The hand-off to a real second process ---------------------------------------------

namespace {

std::vector<std::uint8_t> readBack(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // Reads up to 1 << 20 bytes; a failed read is reported with the path, and the vector is
    // returned as it stands.
    EXPECT_TRUE(platform::readWholeFile(path, bytes, 1 << 20)) << path;
    return bytes;
}

template <std::size_t N>
std::vector<std::uint8_t> bytesOf(const base::FixedRecord<N>& record) {
    // Copies the record's bytes so that records compare directly with file contents.
    return {record.bytes.begin(), record.bytes.end()};
}

}  // namespace

// Print, Preview and Save on each page: a second process takes the job from the shared
// memory as the printing program does, and finds the page's kind, the action, the state's
// format and path, and the report the page computed.
TEST_F(MainCommandsTest, TheHandOffCarriesThePagesReportToASecondProcess) {
    const TempDir out;
    // Names the folder that receives protocol.bin and printer.bin from the reader, through the
    // environment, for the life of this scope.
    const testsupport::ScopedEnv readerOut("VENTRIX_EXCHANGE_READER_OUT", out.path().c_str());
    ctx.MemoryWorker->MainHandle = testsupport::uniqueMainHandle();
    // The config mapping is created, under a handle from uniqueMainHandle, before any hand-off.
    ASSERT_TRUE(exchange::CreateConfigMapping(*ctx.MemoryWorker));
    // Links the reader program into the executable folder under the name the hand-off starts, so
    // each job runs it as a real second process.
    ASSERT_EQ(::symlink(VENTRIX_EXCHANGE_READER, dir.file("VentrixPrintDravik").c_str()), 0);
    const std::string reports = dir.file("reports/");
    platform::createFolder(reports);

    // The title RTF flag is on and the end RTF flag left off, matching the header checks of 1 and
    // 0.
    state().setSimplePrint(true);
    state().setPrintTitleRTF(true);
    ASSERT_TRUE(state().setTitleRTFFileName(dir.file("заголовок.rtf")));
    ASSERT_TRUE(state().setEndRTFFileName(dir.file("end.rtf")));
    printers.description.anyPrinter = true;
    printers.description.index = 1;
    printers.description.landscape = true;
    printers.description.devModeLocked = true;
    // Orientation and copies are marked in the device-mode fields; printer.bin must hold the
    // record built from this description.
    printers.description.dmFields = exchange::devmode::DM_ORIENTATION | exchange::devmode::DM_COPIES;
    printers.description.dm[exchange::INFORM_PRINTER_DATA::dmOrientation] = exchange::devmode::DMORIENT_LANDSCAPE;
    printers.description.dm[exchange::INFORM_PRINTER_DATA::dmCopies] = 2;

    // Each control page computes its report.
    prepare(ControlKind::Measurement, CalcSetSpec::helium(3), "calc");
    commands.BCalcClick();
    prepare(ControlKind::Calibration, CalcSetSpec::calibration(), "grad");
    commands.BCalcClick();
    const testsupport::CalcSet accuracySet = prepare(ControlKind::Accuracy, CalcSetSpec::accuracyWithinNorms(), "acc");
    commands.BCalcClick();
    ASSERT_TRUE(core.Results.CalcDone && core.Results.GradPassed && core.Results.AccuracyDone);
    // The reference data is changed after the runs, and the expected reference report is built
    // from the changed data.
    ctx.Reference.SynonymList.at(0) = "Неон-20";
    ctx.Reference.MixConcArray[27] = 4.5;
    const std::vector<std::uint8_t> referenceReport =
        bytesOf(buildComponentsReport(componentsReportOf(ctx.Reference)).toRecord());
    const std::array<const ReportStream*, 3> streams = {&ctx.ReportStreams->CalcReportStream,
                                                        &ctx.ReportStreams->GradReportStream,
                                                        &ctx.ReportStreams->AccuracyReportStream};
    // Each stream must validate with no message before its bytes serve as an expected report.
    for (const ReportStream* s : streams)
        ASSERT_EQ(s->validate(), "");

    const std::vector<std::uint8_t> printerRecord = bytesOf(buildPrinterData(printers.description, true).toRecord());
    // Four pages by three actions make twelve jobs.
    for (const ControlKind page :
         {ControlKind::Measurement, ControlKind::Calibration, ControlKind::Accuracy, ControlKind::ReferenceData}) {
        for (const exchange::PrintAction action :
             {exchange::PrintAction::Print, exchange::PrintAction::Preview, exchange::PrintAction::Export}) {
            const int kind = static_cast<int>(page);
            SCOPED_TRACE("page " + std::to_string(kind) + ", action " + std::to_string(static_cast<int>(action)));
            view.page = page;
            // Removed so that each job's protocol.bin is written fresh by that job's own process.
            std::remove(out.file("protocol.bin").c_str());
            box.shown.clear();

            std::optional<PrintJobOutcome> job;
            switch (action) {
                case exchange::PrintAction::Print: job = commands.BPrintClick(); break;
                case exchange::PrintAction::Preview: job = commands.BPreViewClick(); break;
                case exchange::PrintAction::Export:
                    // Formats 1 to 4 on the four pages.
                    saveDialog.answers = {FileSaveChoice{reports + "отчет " + std::to_string(kind), kind + 2}};
                    job = commands.BSaveAsClick();
                    EXPECT_EQ(state().ReportFormat(), kind + 1);
                    EXPECT_EQ(state().ReportPath(), reports + "отчет " + std::to_string(kind) + "." +
                                                        std::string(exchange::kExportFormats[kind + 1].extension));
                    break;
            }
            ASSERT_TRUE(job);
            ASSERT_EQ(job->result, PrintJobResult::Started);
            EXPECT_TRUE(box.shown.empty());
            // The reader must finish with status 0 before its files are read.
            ASSERT_EQ(platform::waitForProcess(job->printingProcess), 0);

            const std::vector<std::uint8_t> taken = readBack(out.file("protocol.bin"));
            // The first kSize bytes are the protocol header; whatever follows is the report.
            ASSERT_GE(taken.size(), exchange::INFORM_PRINT_PROTOCOL::kSize);
            const auto header = exchange::INFORM_PRINT_PROTOCOL::fromRecord(
                base::ConstByteView(taken).sub(0, exchange::INFORM_PRINT_PROTOCOL::kSize));
            EXPECT_EQ(header.ReportKind, kind);
            EXPECT_EQ(header.DoPrint, action == exchange::PrintAction::Print);
            EXPECT_EQ(header.DoPreview, action == exchange::PrintAction::Preview);
            EXPECT_EQ(header.DoExport, action == exchange::PrintAction::Export);
            // Every job carries the last saved format and path.
            EXPECT_EQ(header.ExportFormat, state().ReportFormat());
            EXPECT_EQ(header.ExportFileName, state().ReportPath());
            EXPECT_EQ(header.PrintTitleRTF, 1);
            EXPECT_EQ(header.PrintEndRTF, 0);
            EXPECT_EQ(header.TitleRTFFileName, dir.file("заголовок.rtf"));
            EXPECT_EQ(header.EndRTFFileName, dir.file("end.rtf"));

            const std::vector<std::uint8_t> report(taken.begin() + exchange::INFORM_PRINT_PROTOCOL::kSize, taken.end());
            // The reference-data page carries the report built from ctx.Reference; each control
            // page carries the bytes of its own stream, indexed by kind.
            if (page == ControlKind::ReferenceData)
                EXPECT_EQ(report, referenceReport);
            else
                EXPECT_EQ(report, streams[static_cast<std::size_t>(kind)]->bytes());
            EXPECT_EQ(readBack(out.file("printer.bin")), printerRecord);
        }
    }
    // The accuracy report is the one of the accuracy set.
    INFORM_REPORT_ACCURACY block;
    // The accuracy stream still holds the accuracy set's report, whose first chromatogram is the
    // set's first file.
    ASSERT_TRUE(ctx.ReportStreams->AccuracyReportStream.readBlock(block));
    EXPECT_EQ(block.ChromFileNames[0], accuracySet.sources.paths[0]);
}
