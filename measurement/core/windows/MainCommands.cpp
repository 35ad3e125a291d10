/*
 * Carries out the main window's commands: calculation and calibration runs, list review, print,
 * preview and save-as of the report, the journal viewer, and help. BCalcClick and BGradClick share
 * the CalcRunning flag, so only one of them runs at a time. A calculation stores the list
 * selections in the state, journals them, then dispatches to the control run of the active page
 * and updates the result flags. Print, preview and save-as build their job input from the state
 * when they are clicked. Save-as therefore stores the chosen format and path before the job
 * starts.
 */
#include "measurement/core/windows/MainCommands.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "base/Cp1251.h"
#include "base/Precondition.h"
#include "base/TextUtil.h"
#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/program/JournalEventTexts.h"
#include "measurement/core/program/JournalEvents.h"
#include "measurement/core/runs/ControlRuns.h"
#include "measurement/core/runs/ManualCalcSources.h"
#include "measurement/core/runs/MethodCalibration.h"
#include "platform/FileHandle.h"

namespace measurement {

namespace tx = maincommand_texts;

namespace {

// The report file's name part begins after the last folder separator; the dialog gives
// native paths.
std::size_t nameStart(std::string_view path) {
    // Only '/' counts as a separator; a path without one is all name part. For example, "/r/a.rtf"
    // gives 3.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// The path without the extension of its file-name part (from the name's last point on).
std::string_view withoutNameExtension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    // A dot that lies before the name part belongs to a folder: "/r.d/a" stays whole, while
    // "/r/a.rtf" gives "/r/a".
    if (dot == std::string_view::npos || dot < nameStart(path)) return path;
    return path.substr(0, dot);
}

std::string_view extensionOf(std::uint8_t format) {
    // A stored format that exportFormatOf does not accept falls back to entry 0 of the export
    // table.
    return exchange::kExportFormats[effectiveReportFormat(format)].extension;
}

// The chromatogram lists a calculation runs over.
std::vector<SelectionList> calculationLists(CalculationKind kind) {
    // A calibration runs over the three Grad lists, one per mixture. Every other kind runs over
    // the single list that chromSelectionList gives it for index 0.
    if (kind == ControlKind::Calibration) return {SelectionList::Grad1, SelectionList::Grad2, SelectionList::Grad3};
    return {chromSelectionList(kind, 0)};
}

// The file names of a list's remembered selection, in list order.
std::vector<std::string> rememberedNames(const StateImage& state, ChromFolderLists& lists, SelectionList which) {
    std::vector<std::string> names;
    const ChromList& list = lists.list(which);
    // selCount and selected read the selection that storeListSelection has just stored; each
    // stored index picks a line of the current list.
    for (int k = 0; k < state.selCount(which); ++k)
        names.push_back(list.line(static_cast<std::size_t>(state.selected(which, k))).fileName);
    return names;
}

// Sets a flag for as long as a command runs, whatever way it ends.
class RunningScope {
public:
    // The flag is set on construction and cleared in the destructor, so an early return or an
    // exception out of a command still clears it. Copying is deleted because a copy would clear
    // the flag a second time.
    explicit RunningScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningScope() { flag_ = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

// An unknown stored byte becomes format 0, so the dialog filter and the extension are always taken
// from a known format.
std::uint8_t effectiveReportFormat(std::uint8_t stored) { return exchange::exportFormatOf(stored) ? stored : 0; }

const std::array<FileSaveFilter, kReportFilterCount>& reportSaveFilters() {
    // The filters are built once, on the first call, one per export format in table order. Dialog
    // filter i+1 is therefore format i.
    static const std::array<FileSaveFilter, kReportFilterCount> filters = [] {
        std::array<FileSaveFilter, kReportFilterCount> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = {std::string(exchange::kExportFormats[i].filterLabel),
                      std::string(exchange::kExportFormats[i].filterMask)};
        return all;
    }();
    return filters;
}

std::string instrumentReportFolder(const std::string& exeFolder, std::int32_t instrumentIndex) {
    // Instrument indices count from 0 and report folders from 1: index 0 gives ".../Report1". The
    // value is widened to 64 bits before adding 1, so the addition cannot overflow.
    return exeFolder + std::string(texts::kReportsFolder) + "/Report" +
           std::to_string(static_cast<std::int64_t>(instrumentIndex) + 1);
}

FileSaveDialogSetup reportSaveSetup(const StateImage& state, const std::string& exeFolder,
                                    std::int32_t instrumentIndex) {
    FileSaveDialogSetup setup;
    setup.title = std::string(tx::kSaveTitle);
    const std::string reportPath = state.ReportPath();
    const std::string_view folder = std::string_view(reportPath).substr(0, nameStart(reportPath));
    // The stored report's folder is proposed only when a report path is stored and that folder
    // still exists. Otherwise the instrument's own report folder is proposed.
    if (!reportPath.empty() && !folder.empty() && platform::folderExists(std::string(folder)))
        setup.initialFolder = std::string(folder);
    else
        setup.initialFolder = instrumentReportFolder(exeFolder, instrumentIndex);
    // The proposed name drops its extension; reportSavePath later adds the extension of the filter
    // that was chosen.
    setup.proposedName = std::string(withoutNameExtension(std::string_view(reportPath).substr(nameStart(reportPath))));
    const std::uint8_t format = effectiveReportFormat(state.ReportFormat());
    // Dialog filter indices start at 1, so format 0 is filter 1.
    setup.filterIndex = format + 1;
    setup.defaultExtension = std::string(extensionOf(format));
    setup.filters.assign(reportSaveFilters().begin(), reportSaveFilters().end());
    return setup;
}

std::uint8_t reportFormatOfFilter(int filterIndex) {
    // An index outside 1..kReportFilterCount falls back to format 0. For example, filter 3 gives
    // format 2.
    if (filterIndex < 1 || filterIndex > static_cast<int>(kReportFilterCount)) return 0;
    return static_cast<std::uint8_t>(filterIndex - 1);
}

std::string reportSavePath(std::string_view chosen, std::uint8_t format) {
    // Any extension the user typed is replaced: "/r/a.txt" with a format whose extension is "ext"
    // gives "/r/a.ext".
    return std::string(withoutNameExtension(chosen)) + "." + std::string(extensionOf(format));
}

// Both refusals give the same text. A path of kPathWidth - 1 characters passes; one more character
// is refused.
std::optional<std::string> checkReportPath(std::string_view path) {
    // A name the code page cannot carry could not reach the printing program either.
    if (!base::encodableCp1251(path)) return std::string(tx::kPathTooLong);
    // Every character is one byte of the code page.
    if (base::utf8Length(path) > statelayout::kPathWidth - 1) return std::string(tx::kPathTooLong);
    return std::nullopt;
}

PrintJobInput printJobInputOf(const ProgramContext& ctx, ControlKind kind) {
    const StateImage& state = base::required(ctx.StateImage, "StateImage");
    PrintJobInput input;
    input.settings.ReportFormat = effectiveReportFormat(state.ReportFormat());
    input.settings.ReportPath = state.ReportPath();
    input.settings.SimplePrint = state.SimplePrint();
    input.settings.PrintTitleRTF = state.PrintTitleRTF();
    input.settings.PrintEndRTF = state.PrintEndRTF();
    input.settings.TitleRTFFileName = state.TitleRTFFileName();
    input.settings.EndRTFFileName = state.EndRTFFileName();
    // The printer description is added only when a report printer exists and reports at least one
    // printer.
    if (ctx.ReportPrinter && ctx.ReportPrinter->printerCount() > 0) input.printer = ctx.ReportPrinter->describe();

    const TabReportStreams& streams = base::required(ctx.ReportStreams, "ReportStreams");
    // Kinds with a calculation print the bytes of their report stream. Other kinds print the
    // component report built from the reference data.
    if (hasCalculation(kind))
        input.reportStream = streams.of(kind).bytes();
    else
        input.components = componentsReportOf(ctx.Reference);
    return input;
}

MainCommands::MainCommands(ProgramContext& ctx, MainWindowCore& core, MainWindowView& view, ResultLists& results,
                           MainCommandTools tools)
    : ctx_(ctx), core_(core), view_(view), results_(results), tools_(std::move(tools)) {}

void MainCommands::BCalcClick() {
    // While a calculation or a calibration is running, a further click does nothing.
    if (CalcRunning) return;
    const RunningScope running(CalcRunning);

    const ControlKind page = view_.activePage();
    // A page without a calculation returns here; the scope clears the flag again.
    if (!hasCalculation(page)) return;
    const std::vector<SelectionList> lists = calculationLists(page);
    StateImage& state = base::required(ctx_.StateImage, "StateImage");
    if (!core_.hasLists()) throw std::logic_error("chromatogram lists were not created");
    ChromFolderLists& folders = core_.lists();

    // The selections are remembered first: the run loads what is remembered, and the next
    // scan selects it again.
    std::array<std::vector<std::string>, 3> names;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        storeListSelection(state, lists[i], folders.list(lists[i]), folders.listedCount(lists[i]));
        names[i] = rememberedNames(state, folders, lists[i]);
    }
    // Only a calibration fills all three name lists. The other kinds leave entries 1 and 2 empty.
    PostJournalEvent(ctx_.InstrumentIndex, kEventCalculate, calculateEventText(page, names[0], names[1], names[2]));

    ControlRunTools tools;
    tools.messages = &tools_.messages;
    tools.chromLists = &folders;
    tools.resultLists = &results_;
    ResultFlags& results = core_.Results;
    switch (page) {
        case ControlKind::Measurement:
            // A non-zero result marks the calculation as done and enables printing.
            if (RunMeasurementControl(ctx_, tools) != 0) {
                results.CalcDone = true;
                core_.EnablePrintControls();
            }
            break;
        case ControlKind::Calibration: {
            const int result = RunCalibrationControl(ctx_, tools);
            // Result 2 marks the calibration as passed. Results 1 and 2 both enable printing, and
            // any other result changes neither.
            if (result == 2) results.GradPassed = true;
            if (result == 1 || result == 2) core_.EnablePrintControls();
            // A calibration that satisfied the norms may enable Calibrate.
            core_.UpdateCalcCommands();
            break;
        }
        case ControlKind::Accuracy:
            // Only a successful accuracy run sets its flag and enables printing.
            if (RunAccuracyControl(ctx_, tools)) {
                results.AccuracyDone = true;
                core_.EnablePrintControls();
            }
            break;
        case ControlKind::ReferenceData: break;
    }
}

void MainCommands::BGradClick() {
    // The calibration loads into the same calculation context as the runs.
    if (CalcRunning) return;
    const RunningScope running(CalcRunning);
    StateImage& state = base::required(ctx_.StateImage, "StateImage");
    if (!core_.hasLists()) throw std::logic_error("chromatogram lists were not created");
    // The sources are built from the state and the chromatogram lists. The result box is shown
    // whatever the code is, success included.
    const CalibrationResult result =
        CalibrateMethods(ctx_, manualCalibrationSources(state, core_.lists()), tools_.messages);
    showCalibrationResult(result, tools_.messages);
}

void MainCommands::BReviewClick() {
    if (!core_.hasLists()) throw std::logic_error("chromatogram lists were not created");
    core_.lists().refreshLists();
}

std::optional<PrintJobOutcome> MainCommands::startPrintJob(ControlKind kind, exchange::PrintAction action) {
    // The job input is read from the state at the time of the click, so a format or path stored by
    // Save As applies to it.
    PrintJobContext job{base::required(ctx_.MemoryWorker, "MemoryWorker"), tools_.messages, ctx_.ExeFolder,
                        &ctx_.PrintingProcess};
    return StartPrintJob(job, printJobInputOf(ctx_, kind), kind, action);
}

std::optional<PrintJobOutcome> MainCommands::BPrintClick() {
    const ControlKind kind = view_.activePage();
    // Printing the reference data is not journalled.
    if (kind != ControlKind::ReferenceData)
        PostJournalEvent(ctx_.InstrumentIndex, kEventPrint, std::string(kTextPrint));
    return startPrintJob(kind, exchange::PrintAction::Print);
}

std::optional<PrintJobOutcome> MainCommands::BPreViewClick() {
    return startPrintJob(view_.activePage(), exchange::PrintAction::Preview);
}

std::optional<PrintJobOutcome> MainCommands::BSaveAsClick() {
    StateImage& state = base::required(ctx_.StateImage, "StateImage");
    // The dialog starts from the stored report path and format. Cancelling returns with the state
    // unchanged.
    const std::optional<FileSaveChoice> choice =
        tools_.saveDialog.choose(reportSaveSetup(state, ctx_.ExeFolder, ctx_.InstrumentIndex));
    if (!choice) return std::nullopt;

    const std::uint8_t format = reportFormatOfFilter(choice->filterIndex);
    // The chosen format is stored before the path is checked, so a refused path still keeps the
    // new format while the old path stays stored.
    state.setReportFormat(format);
    const std::string path = reportSavePath(choice->path, format);
    if (const std::optional<std::string> refusal = checkReportPath(path)) {
        tools_.messages.show(*refusal, std::string(texts::kRepeatInput), MessageIcon::Error, MessageButtons::Ok);
        return std::nullopt;
    }
    state.setReportPath(path);
    // The printing program writes the file anew; an old one of that name goes first.
    if (platform::fileExists(path)) std::remove(path.c_str());
    // The journal entry records the full path of the report file.
    PostJournalEvent(ctx_.InstrumentIndex, kEventReportSaved, path);
    return startPrintJob(view_.activePage(), exchange::PrintAction::Export);
}

void MainCommands::MJournalClick() {
    // An open viewer that belongs to this instrument is brought to the front, and no new viewer is
    // started.
    if (const std::optional<platform::WindowId> viewer = MainWindowCore::FindJournalViewerWindow(tools_.windows)) {
        if (JournalViewerInstrument == ctx_.InstrumentIndex) {
            tools_.windows.activate(*viewer);
            return;
        }
        // A viewer of another instrument makes way for this instrument's.
        tools_.windows.close(*viewer);
        // Pending messages are processed so the closed viewer can go before a new one starts.
        if (tools_.processMessages) tools_.processMessages();
    }
    const std::string program = ctx_.ExeFolder + std::string(texts::kJournalViewer);
    // The viewer gets the instrument index and "/H" as arguments and is started only when its
    // program file exists. JournalViewerInstrument is set either way.
    if (platform::fileExists(program)) tools_.processes.start(program, {std::to_string(ctx_.InstrumentIndex), "/H"});
    JournalViewerInstrument = ctx_.InstrumentIndex;
}

void MainCommands::BHelpClick() {
    // A help window that is already open, found by its title, makes the click do nothing.
    // Otherwise the help file is opened only when it exists.
    if (tools_.windows.findByTitle(mainwindow_texts::kHelpTitle)) return;
    if (platform::fileExists(ctx_.HelpFilePath)) tools_.documents.openDocument(ctx_.HelpFilePath);
}

}  // namespace measurement
