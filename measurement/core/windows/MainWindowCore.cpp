/*
 * Implements the main window's decision handlers over the program context, a MainWindowView and a
 * message sink. The core observes the five chromatogram lists from construction to destruction, so
 * every selection change, whether the operator's or a refill's, runs that list's rule for Calc and
 * Grad. setCommand records each command in commands_ and shows it on the view. Page changes set
 * the status folder, the caption and the Report command, then disable Calc and Grad and re-enable
 * them only when the folder exists and the selection is complete. createLists must run once the
 * state image exists; FormClose drops the lists before freeing the run-time objects.
 */
#include "measurement/core/windows/MainWindowCore.h"

#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/program/JournalEventTexts.h"
#include "measurement/core/program/JournalEvents.h"
#include "measurement/core/program/StateFile.h"
#include "measurement/core/program/WorkObjects.h"
#include "platform/FileHandle.h"

namespace measurement {

namespace tx = mainwindow_texts;

namespace {

// The fixed order every loop uses: registering observers, counting selections, storing and
// refilling folders, and collecting selections into the state.
constexpr std::array<SelectionList, 5> kListOrder = {SelectionList::Calc, SelectionList::Grad1, SelectionList::Grad2,
                                                     SelectionList::Grad3, SelectionList::Accuracy};

// Each list has its own state setter, so the three calibration mixtures keep separate folders.
void setStoredFolder(StateImage& state, SelectionList which, const std::string& folder) {
    switch (which) {
        case SelectionList::Calc: state.setCalcFolder(folder); break;
        case SelectionList::Grad1: state.setGradFolder1(folder); break;
        case SelectionList::Grad2: state.setGradFolder2(folder); break;
        case SelectionList::Grad3: state.setGradFolder3(folder); break;
        case SelectionList::Accuracy: state.setAccuracyFolder(folder); break;
    }
}

// The kind a list is scanned as: Calc is measurement, Accuracy is accuracy, and the three Grad
// lists are calibration.
CalculationKind kindOf(SelectionList which) {
    switch (which) {
        case SelectionList::Calc: return ControlKind::Measurement;
        case SelectionList::Accuracy: return ControlKind::Accuracy;
        default: return ControlKind::Calibration;
    }
}

// The mixture is the offset from Grad1: Grad1 gives 0, Grad2 gives 1 and Grad3 gives 2. Any list
// whose offset falls outside 0..2 gets mixture 0.
int mixtureOf(SelectionList which) {
    const int i = static_cast<int>(which) - static_cast<int>(SelectionList::Grad1);
    return i >= 0 && i < 3 ? i : 0;
}

}  // namespace

// Registers with every list so their selection changes reach selectionChanged. The destructor
// removes each registration, so no list keeps a reference to the core after it is gone.
MainWindowCore::MainWindowCore(ProgramContext& ctx, MainWindowView& view, MessageBoxSink& messages)
    : ctx_(ctx), view_(view), messages_(messages) {
    for (SelectionList which : kListOrder)
        chromLists_[which].addObserver(*this);
}

MainWindowCore::~MainWindowCore() {
    for (SelectionList which : kListOrder)
        chromLists_[which].removeObserver(*this);
}

// Without a state image lists_ stays null. Handlers that read lists_ check it first, except
// refillList, which must run only after this call.
void MainWindowCore::createLists() {
    if (ctx_.StateImage) lists_ = std::make_unique<ChromFolderLists>(*ctx_.StateImage, chromLists_);
}

// A refill empties the selection as surely as the operator does: either way the rule runs.
void MainWindowCore::selectionChanged(const ChromList& list) {
    // The changed list is found by address. A list that is not one of the five runs no rule.
    for (SelectionList which : kListOrder)
        if (&chromLists_[which] == &list) selectItemRule(which);
}

// Keeps commands_ and the view in step; changing only the view would leave commands() disagreeing
// with the screen.
void MainWindowCore::setCommand(MainCommand command, bool enabled) {
    commands_.set(command, enabled);
    view_.setCommandEnabled(command, enabled);
}

// False both when there is no printer object and when it lists zero printers.
bool MainWindowCore::printersInstalled() const { return ctx_.ReportPrinter && ctx_.ReportPrinter->printerCount() > 0; }

std::size_t MainWindowCore::selectedIn(SelectionList which) const { return chromLists_[which].selectedCount(); }

// Each count is stored at its list's enum value, the layout calcSelectionComplete reads through
// countOf.
SelectionCounts MainWindowCore::selectionCounts() const {
    SelectionCounts counts{};
    for (SelectionList which : kListOrder)
        counts[static_cast<std::size_t>(which)] = selectedIn(which);
    return counts;
}

// Calc is always disabled; Grad is disabled only when alsoGrad is set.
void MainWindowCore::disableCalcCommands(bool alsoGrad) {
    setCommand(MainCommand::Calc, false);
    if (alsoGrad) setCommand(MainCommand::Grad, false);
}

void MainWindowCore::showError(const std::string& text) {
    messages_.show(text, std::string(texts::kCaptionError), MessageIcon::Error, MessageButtons::Ok);
}

// An empty folder does nothing, so Calc and Grad stay as the caller left them. An existing folder
// re-derives the commands. A missing folder raises an error box, except while Creating is set
// during the window's creation handler.
void MainWindowCore::checkFolderAndUpdate(const std::string& folder) {
    if (folder.empty()) return;
    if (platform::folderExists(folder)) {
        UpdateCalcCommands();
    } else if (!Creating) {
        showError(std::string(tx::kFolderMissing) + folder);
    }
}

// The folder is read once and used for both the status line and the existence check. On the
// reference-data page it stays empty: the Folder command goes off and Report depends only on
// printers. After the page's own settings, Calc and Grad are disabled and come back only through
// checkFolderAndUpdate.
void MainWindowCore::PageControl_MainChange() {
    const ControlKind page = view_.activePage();
    std::string folder;
    if (page != ControlKind::ReferenceData && ctx_.StateImage && lists_)
        folder = lists_->storedFolder(currentList(page, view_.activeGradPage()));

    if (page == ControlKind::ReferenceData) {
        view_.setStatusText({});
        setCommand(MainCommand::Folder, false);
        EnablePrintControls();
    } else {
        setCommand(MainCommand::Folder, true);
        view_.setStatusText(std::string(tx::kFolderStatus) + folder);
        if (pageHasReport(page, Results))
            EnablePrintControls();
        else
            DisablePrintControls();
    }
    view_.setCaption(mainWindowCaption(ctx_.InstrumentIndex, page));
    disableCalcCommands(true);
    checkFolderAndUpdate(folder);
}

// Only leaving the reference-data page is checked. The grids are taken over into ctx_.Reference,
// and journal events are posted under the instrument captured when the page was left. A non-empty
// message is shown and keeps the page.
bool MainWindowCore::PageControl_MainChanging(ControlKind leaving) {
    if (leaving != ControlKind::ReferenceData) return true;
    const std::int32_t instrument = ctx_.InstrumentIndex;
    const std::string message = takeOverReferenceGrids(
        view_.referenceGrids(), ctx_.Reference, TakeOverOccasion::LeavePage,
        [instrument](int code, const std::string& text) { PostJournalEvent(instrument, code, text); });
    if (message.empty()) return true;
    showError(message);
    return false;
}

// Same as the main page change, but for the calibration mixture pages. Without lists the folder is
// empty, so the status shows only its prefix and the commands stay disabled.
void MainWindowCore::PageControl_MainGradChange() {
    const std::string folder =
        lists_ ? lists_->storedFolder(currentList(ControlKind::Calibration, view_.activeGradPage())) : std::string();
    view_.setStatusText(std::string(tx::kFolderStatus) + folder);
    disableCalcCommands(true);
    checkFolderAndUpdate(folder);
}

// Starts from both commands off, so each early return leaves them off. Grad additionally needs the
// calibration page and a passed calibration.
void MainWindowCore::UpdateCalcCommands() {
    disableCalcCommands(true);
    const ControlKind page = view_.activePage();
    if (page == ControlKind::ReferenceData || !ctx_.StateImage) return;
    if (!calcSelectionComplete(page, selectionCounts(), ctx_.StateImage->NumChrom())) return;
    setCommand(MainCommand::Calc, true);
    if (page == ControlKind::Calibration && Results.GradPassed) setCommand(MainCommand::Grad, true);
}

// Only enables: with no printers, Report keeps whatever state it had.
void MainWindowCore::EnablePrintControls() {
    if (printersInstalled()) setCommand(MainCommand::Report, true);
}

void MainWindowCore::DisablePrintControls() { setCommand(MainCommand::Report, false); }

void MainWindowCore::Component(int dataPage) {
    view_.setCaption(dataPageWindowCaption(ctx_.InstrumentIndex, dataPage));
}

// Without a state image numChrom is 0, which requires 3 rows. For example, NumChrom 1 needs
// exactly 2 selected rows; selecting a third disables both Calc and Grad.
void MainWindowCore::ListView_ChromCalcSelectItem() {
    const std::uint8_t numChrom = ctx_.StateImage ? ctx_.StateImage->NumChrom() : 0;
    if (selectedIn(SelectionList::Calc) == requiredCalcSelection(numChrom))
        setCommand(MainCommand::Calc, true);
    else
        disableCalcCommands(true);
}

// Each of the three mixture lists needs exactly kGradSelection rows. Success enables only Calc;
// Grad is left as it was.
void MainWindowCore::ListView_ChromGradSelectItem() {
    if (selectedIn(SelectionList::Grad1) == kGradSelection && selectedIn(SelectionList::Grad2) == kGradSelection &&
        selectedIn(SelectionList::Grad3) == kGradSelection)
        setCommand(MainCommand::Calc, true);
    else
        disableCalcCommands(true);
}

void MainWindowCore::ListView_AccuracySelectItem() {
    if (selectedIn(SelectionList::Accuracy) == kAccuracySelection)
        setCommand(MainCommand::Calc, true);
    else
        disableCalcCommands(true);
}

// The default branch covers the three Grad lists.
void MainWindowCore::selectItemRule(SelectionList which) {
    switch (which) {
        case SelectionList::Calc: ListView_ChromCalcSelectItem(); break;
        case SelectionList::Accuracy: ListView_AccuracySelectItem(); break;
        default: ListView_ChromGradSelectItem(); break;
    }
}

// The state's selection count is zeroed before the scan, so the scan finds no remembered selection
// to restore in the new folder. The caller must have checked StateImage and lists_.
void MainWindowCore::refillList(SelectionList which) {
    ctx_.StateImage->setSelCount(which, 0);
    lists_->ScanChromFolder(lists_->storedFolder(which), kindOf(which), mixtureOf(which));
}

// A nullopt choice means the dialog was cancelled and nothing changes. An empty choice only warns.
// In a general book every list takes the chosen folder; otherwise only the list of the active page
// and mixture does.
void MainWindowCore::BFolderClick(FolderDialog& dialog) {
    const ControlKind page = view_.activePage();
    if (page == ControlKind::ReferenceData || !ctx_.StateImage || !lists_) return;
    StateImage& state = *ctx_.StateImage;
    const bool general = state.GeneralBook();
    const int gradPage = view_.activeGradPage();

    FolderDialogSetup setup;
    setup.prompt = folderDialogPrompt(general, page);
    setup.selectedFolder = folderDialogPreselection(state, page, gradPage, ctx_.ExeFolder, ctx_.InstrumentIndex);
    const std::optional<std::string> chosen = dialog.choose(setup);
    if (!chosen) return;
    if (chosen->empty()) {
        messages_.show(std::string(tx::kNoFolderChosen), std::string(texts::kCaptionWarning), MessageIcon::Warning,
                       MessageButtons::Ok);
        return;
    }
    // The state keeps 259 Windows-1251 characters: a folder it cannot hold is refused and
    // the lists keep their folders.
    if (const std::optional<std::string> refusal = checkChosenFolder(*chosen)) {
        showError(*refusal);
        return;
    }

    const std::string& folder = *chosen;
    if (general) {
        // All five folders are stored before any list is refilled.
        for (SelectionList which : kListOrder)
            setStoredFolder(state, which, folder);
        for (SelectionList which : kListOrder)
            refillList(which);
    } else {
        const SelectionList which = currentList(page, gradPage);
        setStoredFolder(state, which, folder);
        refillList(which);
    }
    // The refilled lists have nothing selected: the commands follow.
    UpdateCalcCommands();
    view_.setStatusText(std::string(tx::kFolderStatus) + folder);
    PostJournalEvent(ctx_.InstrumentIndex, kEventFolderChosen,
                     folderChosenEventText(general, calculationKindOf(page), folder));
}

// Selections are stored only when the lists exist. Page heights go in the order calc, grad,
// accuracy, matching resultPageHeights.
void MainWindowCore::CollectWindowState() {
    if (!ctx_.StateImage) return;
    StateImage& state = *ctx_.StateImage;
    if (lists_) {
        for (SelectionList which : kListOrder)
            storeListSelection(state, which, chromLists_[which], lists_->listedCount(which));
    }
    state.setActivePage(static_cast<std::uint8_t>(view_.activePage()));
    const std::array<int, 3> heights = view_.resultPageHeights();
    state.setCalcPageHeight(heights[0]);
    state.setGradPageHeight(heights[1]);
    state.setAccuracyPageHeight(heights[2]);
}

// Order matters. The reference grids are checked first, and a failure keeps the window open.
// Without a state image the window closes with nothing written. A failed state write asks Yes/No,
// and only Yes lets it close. The reference-data save's result is ignored.
bool MainWindowCore::FormCloseQuery() {
    if (view_.activePage() == ControlKind::ReferenceData) {
        const std::string message =
            takeOverReferenceGrids(view_.referenceGrids(), ctx_.Reference, TakeOverOccasion::CloseWindow, {});
        if (!message.empty()) {
            showError(message);
            return false;
        }
    }
    if (!ctx_.StateImage) return true;
    view_.saveMainPlacement(*ctx_.StateImage);
    CollectWindowState();
    if (!WriteStateFile(ctx_)) {
        const MessageAnswer answer =
            messages_.show(std::string(tx::kStateWriteQuestion), std::string(texts::kCaptionError), MessageIcon::Error,
                           MessageButtons::YesNo);
        if (answer != MessageAnswer::Yes) return false;
    }
    (void)SaveReferenceData(ctx_.ExeFolder, ctx_.Reference);
    return true;
}

// The viewer is matched by part of its title and the preview by its whole title.
std::optional<platform::WindowId> MainWindowCore::FindJournalViewerWindow(platform::TopLevelWindows& windows) {
    return windows.findByTitleContaining(tx::kJournalViewerTitle);
}

void MainWindowCore::CloseChildWindows(platform::TopLevelWindows& windows) {
    if (const auto viewer = FindJournalViewerWindow(windows)) windows.close(*viewer);
    if (const auto preview = windows.findByTitle(tx::kPreviewTitle)) windows.close(*preview);
}

void MainWindowCore::FormClose(platform::TopLevelWindows& windows, const std::function<void()>& processMessages) {
    // The exit event is posted first, and pending messages are processed before the child windows
    // are asked to close.
    PostJournalEvent(ctx_.InstrumentIndex, kEventExit, std::string(kTextExit));
    if (processMessages) processMessages();
    CloseChildWindows(windows);
    // The scans read the state image, which goes with the run-time objects; the lines stay
    // for the window that shows them.
    lists_.reset();
    FreeWorkObjects(ctx_);
}

}  // namespace measurement
