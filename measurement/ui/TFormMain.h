#pragma once
// The measurement program's main window: four pages (measurement, calibration and accuracy
// control, each with its chromatogram lists over its result list, and the reference data in
// five grids), a tool bar, the main menu and a status bar naming the current list's folder.
// The decisions are the core's (MainWindowCore, MainWindowRules); this window forwards its
// signals to the handlers named as the commands and shows what the core sets.

#include <QMainWindow>

#include <array>
#include <memory>

#include "measurement/core/common/DocumentOpener.h"
#include "measurement/core/common/FileOpenDialog.h"
#include "measurement/core/common/FileSaveDialog.h"
#include "measurement/core/common/FolderDialog.h"
#include "measurement/core/common/MessageBox.h"
#include "measurement/core/common/ProcessStarter.h"
#include "measurement/core/program/ProgramContext.h"
#include "measurement/core/reports/ResultLists.h"
#include "measurement/core/windows/MainCommands.h"
#include "measurement/core/windows/MainWindowCore.h"
#include "measurement/core/windows/ReferenceGridRules.h"
#include "platform/TopLevelWindows.h"

class QAction;
class QLabel;
class QSplitter;
class QTabWidget;
class QToolBar;

namespace measurement {

class ChildReaper;
class ChromListView;
class QtReportPrinter;
class ReferenceGridTable;
class ResultListBox;
class ResultPanel;
class StartupListScans;

// What the window talks to besides the program context; tests give their own.
struct MainWindowServices {
    MessageBoxSink* messages = nullptr;                  // none: Qt message boxes
    FolderDialog* folderDialog = nullptr;                // none: the Qt folder dialog
    FileOpenDialog* fileDialog = nullptr;                // none: the Qt file dialog (settings window)
    FileSaveDialog* saveDialog = nullptr;                // none: the Qt save dialog (Save)
    PrinterObject* printer = nullptr;                    // none: the system's printers
    ProcessStarter* processes = nullptr;                 // none: started for real (journal viewer)
    DocumentOpener* documents = nullptr;                 // none: the desktop's handler (help file)
    std::unique_ptr<platform::TopLevelWindows> windows;  // none: the display's
};

class TFormMain : public QMainWindow, private MainWindowView {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 850;
    static constexpr int kDesignHeight = 534;
    static constexpr int kDesignResultHeight = 168;

    // Builds the window from its layout; FormCreate does the set-up.
    explicit TFormMain(ProgramContext& ctx, MainWindowServices services = {}, QWidget* parent = nullptr);
    ~TFormMain() override;

    // The creation handler: run-time objects, state, folders, reference data, placement,
    // exchange, grids, the active page, journal and the chromatogram lists, in that order.
    // The lists take the lines of `early` where it scanned what the state read names.
    void FormCreate(StartupListScans* early = nullptr);

    MainWindowCore& core() { return core_; }
    // The working commands; there once FormCreate has made the run-time objects.
    MainCommands* commands() { return commands_.get(); }
    ResultLists& resultLists() { return resultLists_; }
    // A chromatogram list (the core's) and its view.
    ChromList& chromList(SelectionList which) { return core_.chromList(which); }
    ChromListView& chromListView(SelectionList which) { return *lists_[static_cast<std::size_t>(which)]; }
    // A grid of the reference data; the grids are made when the page is first shown, or here.
    ReferenceGridTable& referenceGrid(ReferenceGrid grid) {
        buildReferenceGrids();
        return *grids_[static_cast<std::size_t>(grid)];
    }

public slots:
    // Commands (tool bar, menu and shortcuts call the same handler).
    void BFolderClick();
    virtual void BPreViewClick();
    virtual void BPrintClick();
    virtual void BSaveAsClick();
    virtual void BReviewClick();
    virtual void BCalcClick();
    virtual void BGradClick();
    virtual void BPropertyClick();
    virtual void MJournalClick();
    virtual void BHelpClick();
    void M2FileSetPrintClick();
    virtual void M2AboutClick();
    void M2FileExitClick();

    void PageControl_MainChange();
    void PageControl_MainGradChange();
    void UpdateCalcCommands();
    void EnablePrintControls();
    void DisablePrintControls();

    void StringGrid_DataClick();
    void StringGrid_DataGrad1Click();
    void StringGrid_DataGrad2Click();
    void StringGrid_DataGrad3Click();
    void StringGrid_DataGradControlClick();
    void StringGrid_DataDblClick();
    void StringGrid_DataGradDblClick();
    void Component(int dataPage);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // MainWindowView
    ControlKind activePage() const override;
    int activeGradPage() const override;
    void setCommandEnabled(MainCommand command, bool enabled) override;
    void setStatusText(const std::string& text) override;
    void setCaption(const std::string& caption) override;
    ReferenceGridTexts referenceGrids() const override;
    std::array<int, 3> resultPageHeights() const override;
    void saveMainPlacement(StateImage& state) override;

    // The menu and the tool bar, from the command table.
    void buildCommands();
    void buildPages();
    QWidget* controlPage(const char* pageName, const char* panelName, const char* splitterName, QWidget* upper,
                         const char* lowerName, const char* lowerPageName, const char* lowerCaption,
                         ResultListBox* result, ResultPanel** panel);

    void ApplyStateToMainWindow();
    // The letter width of the result lists and the grids, the grids' texts; the grids
    // themselves only where the reference data is the page shown first.
    void SetupReferenceGrids();
    // The five grids with their texts, widths and current cells, once: when the reference data
    // is first shown (or asked for), not at start-up, where no one sees them.
    void buildReferenceGrids();
    void setActivePageQuietly(int index);
    // The operator starts in the list of the page (or the grid of the reference data).
    void focusCurrentList();
    bool PageControl_MainChanging(int leaving);
    void gridDblClick(ReferenceGridTable& grid);
    bool cellEditorFocused() const;
    // Every open cell editor of the reference grids into its cell, before anything reads
    // the grids or leaves them: a page change, closing, a command.
    void commitCellEdits();
    void playErrorSound();
    MessageBoxSink* messagesOrOwn();
    void createCommands();
    // A started printing program is collected as soon as it ends.
    void reapPrintingProgram(const std::optional<PrintJobOutcome>& job);

    ProgramContext& ctx_;
    MainWindowServices services_;
    std::unique_ptr<MessageBoxSink> ownMessages_;
    std::unique_ptr<FolderDialog> ownFolderDialog_;
    std::unique_ptr<FileOpenDialog> ownFileDialog_;
    std::unique_ptr<QtReportPrinter> ownPrinter_;
    std::unique_ptr<FileSaveDialog> ownSaveDialog_;
    std::unique_ptr<ProcessStarter> ownProcesses_;
    // Collects the printing program and the journal viewer as soon as they end.
    ChildReaper* reaper_ = nullptr;
    std::unique_ptr<DocumentOpener> ownDocuments_;
    ResultLists resultLists_;
    MainWindowCore core_;
    std::unique_ptr<MainCommands> commands_;
    bool closed_ = false;
    int shownPage_ = 0;

    QToolBar* ToolBar_Main = nullptr;
    QTabWidget* PageControl_Main = nullptr;
    QTabWidget* PageControl_MainGrad = nullptr;
    QTabWidget* PageControl_Data = nullptr;
    QLabel* StatusBar_Folder = nullptr;
    std::array<ResultPanel*, 3> panels_{};
    std::array<ChromListView*, 5> lists_{};
    std::array<ResultListBox*, 3> results_{};
    std::array<QWidget*, 5> dataPages_{};
    std::array<ReferenceGridTable*, 5> grids_{};
    // What the grids are made with (SetupReferenceGrids).
    int referenceLetterWidth_ = 0;
    ReferenceGridTexts referenceTexts_;
    // The actions of each command group, in MainCommand order.
    std::array<std::vector<QAction*>, 4> commandActions_;
};

}  // namespace measurement
