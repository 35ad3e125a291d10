#pragma once
// The main window's working commands: Calculate, Calibrate, Refresh, Print, Preview, Save,
// Journal and Help. The window forwards its buttons, menu items and shortcuts to these
// handlers; the boxes, the save dialog, the desktop's windows, program starts and the help
// document reach them through small interfaces, so tests drive every command without a
// display.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/ExportFormats.h"
#include "measurement/core/common/DocumentOpener.h"
#include "measurement/core/common/FileSaveDialog.h"
#include "measurement/core/common/MessageBox.h"
#include "measurement/core/common/ProcessStarter.h"
#include "measurement/core/program/ProgramContext.h"
#include "measurement/core/reports/PrintJob.h"
#include "measurement/core/reports/ResultLists.h"
#include "measurement/core/windows/MainWindowCore.h"
#include "platform/TopLevelWindows.h"

namespace measurement {

namespace maincommand_texts {
inline constexpr std::string_view kSaveTitle = "Записать отчет как";
inline constexpr std::string_view kPathTooLong = "Слишком длинное имя файла";
}  // namespace maincommand_texts

// ReportFormat as the save dialog and the job use it: a format's number as stored; a larger
// value, left by an old or damaged state file, is 0.
std::uint8_t effectiveReportFormat(std::uint8_t stored);

// The save dialog's filters, one per export format (filter index = format + 1).
inline constexpr std::size_t kReportFilterCount = exchange::kExportFormatCount;
const std::array<FileSaveFilter, kReportFilterCount>& reportSaveFilters();

// The per-instrument report folder: ExeFolder + "Reports_Dravik/Report" + (index + 1).
std::string instrumentReportFolder(const std::string& exeFolder, std::int32_t instrumentIndex);

// The save dialog as it opens: the folder of ReportPath when it exists, else the
// instrument's report folder; the name of ReportPath without its extension; the filter and
// default extension of ReportFormat.
FileSaveDialogSetup reportSaveSetup(const StateImage& state, const std::string& exeFolder,
                                    std::int32_t instrumentIndex);

// The format of a chosen filter (1..7); any other index is format 0.
std::uint8_t reportFormatOfFilter(int filterIndex);

// The report file of a chosen name: the extension of its file-name part (from the last
// point of the name on) replaced by the format's.
std::string reportSavePath(std::string_view chosen, std::uint8_t format);

// Nothing, or the refusal of a report path the state cannot keep: longer than 259
// Windows-1251 characters, or holding a character the code page lacks.
std::optional<std::string> checkReportPath(std::string_view path);

// The job of a report kind as the program holds it: the state's export format and path, the
// print settings, the current printer, and the page's report stream (a calculation's kind)
// or the component table with the working reference data.
PrintJobInput printJobInputOf(const ProgramContext& ctx, ControlKind kind);

// What the commands reach beyond the program and the window's rules.
struct MainCommandTools {
    MessageBoxSink& messages;
    FileSaveDialog& saveDialog;
    platform::TopLevelWindows& windows;
    ProcessStarter& processes;
    DocumentOpener& documents;
    // Lets the window process its pending messages (after the viewer was asked to close).
    std::function<void()> processMessages;
};

class MainCommands {
public:
    // `results` are the window's three result lists, which the control runs fill.
    MainCommands(ProgramContext& ctx, MainWindowCore& core, MainWindowView& view, ResultLists& results,
                 MainCommandTools tools);
    MainCommands(const MainCommands&) = delete;
    MainCommands& operator=(const MainCommands&) = delete;

    // Set while a calculation or a calibration runs: a message box inside it runs the
    // message loop, and neither may start again inside itself or the other.
    bool CalcRunning = false;
    // The instrument the journal viewer was last started for.
    std::int32_t JournalViewerInstrument = 0;

    // Calculate (BCalc, MCalc, F9, and the settings dialog's re-run) on the active page.
    void BCalcClick();
    // Calibrate (BGrad, MGrad): the two method files from the remembered mixtures.
    void BGradClick();
    // Refresh (BReview, M2FileReView): every list scanned again with nothing selected.
    void BReviewClick();
    // Print, Preview and Save hand the active page's report to the printing program. The
    // hand-off's outcome, or nothing when no job was tried (Save cancelled or refused).
    std::optional<PrintJobOutcome> BPrintClick();
    std::optional<PrintJobOutcome> BPreViewClick();
    std::optional<PrintJobOutcome> BSaveAsClick();
    // Journal (BJournal, MJournal, Ctrl+J).
    void MJournalClick();
    // Help (BHelp, M2Help, F1).
    void BHelpClick();

private:
    std::optional<PrintJobOutcome> startPrintJob(ControlKind kind, exchange::PrintAction action);

    ProgramContext& ctx_;
    MainWindowCore& core_;
    MainWindowView& view_;
    ResultLists& results_;
    MainCommandTools tools_;
};

}  // namespace measurement
