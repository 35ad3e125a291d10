#pragma once
// The main window's handlers that decide something: page changes, the commands' states,
// the chromatogram lists' folder command and selection rules, and the closing checks.
// The window (TFormMain) forwards its signals here and shows what these handlers set
// through MainWindowView; tests drive them with a view of their own.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "measurement/core/calc/ReferenceChecks.h"
#include "measurement/core/common/FolderDialog.h"
#include "measurement/core/common/MessageBox.h"
#include "measurement/core/files/ChromFolderLists.h"
#include "measurement/core/program/ProgramContext.h"
#include "measurement/core/windows/MainWindowRules.h"
#include "platform/TopLevelWindows.h"

namespace measurement {

// What the handlers read from and set in the window.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;
    virtual ControlKind activePage() const = 0;
    virtual int activeGradPage() const = 0;  // 0..2
    virtual void setCommandEnabled(MainCommand command, bool enabled) = 0;
    virtual void setStatusText(const std::string& text) = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // The texts of the five reference-data grids as they stand.
    virtual ReferenceGridTexts referenceGrids() const = 0;
    // Heights of PageControl_Calc, PageControl_Grad, PageControl_DataAccuracy.
    virtual std::array<int, 3> resultPageHeights() const = 0;
    // SaveFormPlacement of the main window into slot 0.
    virtual void saveMainPlacement(StateImage& state) = 0;
};

class MainWindowCore : private ChromListObserver {
public:
    MainWindowCore(ProgramContext& ctx, MainWindowView& view, MessageBoxSink& messages);
    ~MainWindowCore();
    MainWindowCore(const MainWindowCore&) = delete;
    MainWindowCore& operator=(const MainWindowCore&) = delete;

    // True while the window's creation handler runs.
    bool Creating = false;
    ResultFlags Results;

    // The five chromatogram lists: their lines and selections, for the window to show from
    // the start. Every change of a list's selection runs its selection rule.
    ChromList& chromList(SelectionList which) { return chromLists_[which]; }
    // Their scans over the state's folders and remembered selections; they exist once the
    // state image does (createLists, after ReadStateFile).
    void createLists();
    ChromFolderLists& lists() { return *lists_; }
    bool hasLists() const { return lists_ != nullptr; }

    // The commands as last set.
    const MainCommandState& commands() const { return commands_; }
    void setCommand(MainCommand command, bool enabled);

    // The printer object lists at least one printer.
    bool printersInstalled() const;

    void PageControl_MainChange();
    // Leaving `leaving`: false keeps the page (a reference-data check failed).
    bool PageControl_MainChanging(ControlKind leaving);
    void PageControl_MainGradChange();
    void UpdateCalcCommands();
    void EnablePrintControls();
    void DisablePrintControls();
    // The inner page of Tab_LibData changed: the caption names it.
    void Component(int dataPage);

    // Selection rules of the lists (any row selected or deselected).
    void ListView_ChromCalcSelectItem();
    void ListView_ChromGradSelectItem();
    void ListView_AccuracySelectItem();
    // The selection rule of the list's kind.
    void selectItemRule(SelectionList which);

    void BFolderClick(FolderDialog& dialog);

    // Selections, active page and page heights into the state record.
    void CollectWindowState();
    // May the window close? Reference data checked and taken over on Tab_LibData,
    // placement and window state collected, the state file written (or the operator lets
    // the program end without it), the reference data saved.
    bool FormCloseQuery();
    // Event 7, pending messages processed, the viewer and the preview asked to close, the
    // run-time objects freed.
    void FormClose(platform::TopLevelWindows& windows, const std::function<void()>& processMessages);

    // The journal viewer's window: the first whose title contains "Журнал VentrixDravik".
    static std::optional<platform::WindowId> FindJournalViewerWindow(platform::TopLevelWindows& windows);
    static void CloseChildWindows(platform::TopLevelWindows& windows);

private:
    // ChromListObserver
    void selectionChanged(const ChromList& list) override;

    SelectionCounts selectionCounts() const;
    std::size_t selectedIn(SelectionList which) const;
    void disableCalcCommands(bool alsoGrad);
    void checkFolderAndUpdate(const std::string& folder);
    void showError(const std::string& text);
    void refillList(SelectionList which);

    ProgramContext& ctx_;
    MainWindowView& view_;
    MessageBoxSink& messages_;
    ChromLists chromLists_;
    std::unique_ptr<ChromFolderLists> lists_;
    MainCommandState commands_;
};

}  // namespace measurement
