/*
 * Builds the main window and adapts it to the core. The constructor makes the menu, tool bar,
 * control pages and status bar from the core's tables. FormCreate then runs the start-up sequence:
 * it loads state and reference data, creates the working commands and fills the lists. Page
 * changes go through the core's PageControl_MainChanging in two ways: tab clicks are caught in
 * eventFilter before the tab widget switches, and keyboard changes are undone after the fact when
 * refused. The reference grids are built the first time their page is shown, and open cell editors
 * are committed before any command, page change or close reads the grids. Services the caller did
 * not supply are replaced by Qt implementations the window owns.
 */
#include "measurement/ui/TFormMain.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "exchange/MemoryWorker.h"
#include "measurement/core/program/ErrorSound.h"
#include "measurement/core/program/ProgramEntry.h"
#include "measurement/core/program/ProgramFolders.h"
#include "measurement/core/program/StateFile.h"
#include "measurement/core/program/StationSetup.h"
#include "measurement/core/program/WorkObjects.h"
#include "measurement/core/windows/FormPlacement.h"
#include "measurement/core/windows/StartupListScans.h"
#include "measurement/ui/ChildReaper.h"
#include "measurement/ui/ChromListView.h"
#include "measurement/ui/DesktopDocumentOpener.h"
#include "measurement/ui/FormPlacementQt.h"
#include "measurement/ui/MainWindowCommandTable.h"
#include "measurement/ui/QtFileOpenDialog.h"
#include "measurement/ui/QtFileSaveDialog.h"
#include "measurement/ui/QtFolderDialog.h"
#include "measurement/ui/QtMessageBox.h"
#include "measurement/ui/QtReportPrinter.h"
#include "measurement/ui/ReferenceGridTable.h"
#include "measurement/ui/ResultListBox.h"
#include "measurement/ui/TForm_About.h"
#include "measurement/ui/TForm_Property.h"
#include "platform/ProgramFolder.h"
#include "qtsupport/QtText.h"

namespace measurement {

using qtsupport::qs;

namespace {

// This is in milliseconds: the time a tool button's hint stays shown.
constexpr int kHintPause = 4000;
// This is the splitter handle's height, also subtracted when the panel's height is divided between
// its two parts.
constexpr int kSplitterHeight = 4;
// The main page control's page of the reference data.
constexpr int kReferenceDataPage = static_cast<int>(ControlKind::ReferenceData);

// Converts a command to its index in commandActions_.
std::size_t slot(MainCommand c) { return static_cast<std::size_t>(c); }

}  // namespace

// The panel of a control page: the chromatogram lists over the result page, with a
// splitter between them. The result page keeps its height when the window is resized; a
// stored height is applied once the panel has its real size and only when it fits in it.
class ResultPanel : public QWidget {
public:
    ResultPanel(const char* name, const char* splitterName, QWidget* upper, QWidget* lower, QWidget* parent)
        : QWidget(parent), lower_(lower) {
        setObjectName(name);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        splitter_ = new QSplitter(Qt::Vertical, this);
        splitter_->setObjectName(splitterName);
        splitter_->setHandleWidth(kSplitterHeight);
        splitter_->setChildrenCollapsible(false);
        splitter_->addWidget(upper);
        splitter_->addWidget(lower);
        // Stretch factors 1 and 0 give any height change to the chromatogram lists. The result
        // page keeps its height until applyStoredHeight sets the real split.
        splitter_->setStretchFactor(0, 1);
        splitter_->setStretchFactor(1, 0);
        splitter_->setSizes({TFormMain::kDesignHeight, TFormMain::kDesignResultHeight});
        layout->addWidget(splitter_);
    }

    void setStoredHeight(std::int32_t stored) { stored_ = stored; }

    // The result page's height: as shown, or as it will be shown.
    int lowerHeight() const {
        // Before the first layout, the stored height is reported when it is positive and the
        // design height otherwise. A state saved before the panel was ever shown therefore keeps
        // the stored value.
        if (laidOut_) return lower_->height();
        return stored_ > 0 ? stored_ : TFormMain::kDesignResultHeight;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        applyStoredHeight();
    }
    // A panel laid out while hidden is first seen at its size when shown.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        applyStoredHeight();
    }

private:
    void applyStoredHeight() {
        // The split is set once, on the first resize or show where the panel is visible and has a
        // positive height.
        if (laidOut_ || !isVisible() || height() <= 0) return;
        laidOut_ = true;
        int lower = TFormMain::kDesignResultHeight;
        if (const std::optional<int> h = storedPageHeight(stored_, height())) lower = *h;
        // The result page is capped so that the handle and at least one pixel of the upper part
        // fit. For a 300-pixel panel and a 120-pixel result page the sizes are {176, 120}. For a
        // 100-pixel panel the result page drops to 95 and the upper part gets 1.
        lower = std::min(lower, std::max(0, height() - kSplitterHeight - 1));
        splitter_->setSizes({height() - lower - kSplitterHeight, lower});
    }

    QSplitter* splitter_ = nullptr;
    QWidget* lower_;
    std::int32_t stored_ = 0;
    bool laidOut_ = false;
};

TFormMain::TFormMain(ProgramContext& ctx, MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), services_(std::move(services)), core_(ctx, *this, *messagesOrOwn()) {
    setObjectName("FormMain");
    reaper_ = new ChildReaper(this);
    setWindowTitle(qs(mainwindow_texts::kDesignCaption));
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    setMinimumSize(kDesignWidth, kDesignHeight);
    resize(kDesignWidth, kDesignHeight);

    buildCommands();
    buildPages();

    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar_Folder");
    status->setFixedHeight(19);
    status->setSizeGripEnabled(true);
    StatusBar_Folder = new QLabel(status);
    StatusBar_Folder->setObjectName("StatusBar_FolderText");
    status->addWidget(StatusBar_Folder, 1);
    setStatusBar(status);

    // The actions start with the core's enabled states before any handler has run.
    for (MainCommand c : kMainCommands)
        setCommandEnabled(c, core_.commands().enabled(c));
    // The window's own shortcuts are looked at before the menu's.
    qApp->installEventFilter(this);
}

TFormMain::~TFormMain() {
    qApp->removeEventFilter(this);
    // The context is cleared only when it still points at the printer FormCreate installed, so it
    // is never left pointing at the window's destroyed printer.
    if (ctx_.ReportPrinter == services_.printer || ctx_.ReportPrinter == ownPrinter_.get())
        ctx_.ReportPrinter = nullptr;
}

MessageBoxSink* TFormMain::messagesOrOwn() {
    // The own sink is made on the first call and recorded in services_, so later calls return the
    // same one.
    if (!services_.messages) {
        ownMessages_ = std::make_unique<QtMessageBox>(this);
        services_.messages = ownMessages_.get();
    }
    return services_.messages;
}

namespace {

// A tool button that runs and follows its command's action, with a hint and an icon of its
// own: the action's tool tip would be its caption (a button without a hint shows none), and a
// command of the menu bar carries no icon, which would stand there in place of its caption.
class CommandButton : public QToolButton {
public:
    CommandButton(QAction* action, const MainWindowCommand& command, const QIcon& icon, QWidget* parent)
        : QToolButton(parent), hint_(commandHint(command)), icon_(icon) {
        setObjectName(QString::fromUtf8(command.button));
        setAutoRaise(true);
        setDefaultAction(action);
        // setDefaultAction copies the action's tool tip and icon onto the button, so the button's
        // own hint and icon are put back afterwards.
        keepOwn();
        setToolTipDuration(kHintPause);
    }

protected:
    void actionEvent(QActionEvent* event) override {
        // Each change of the action makes the button copy the action's properties again, which
        // would replace the hint and icon without the keepOwn call below.
        QToolButton::actionEvent(event);
        keepOwn();
    }

private:
    void keepOwn() {
        setToolTip(hint_);
        setIcon(icon_);
    }

    QString hint_;
    QIcon icon_;
};

}  // namespace

void TFormMain::buildCommands() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");
    ToolBar_Main = new QToolBar(this);
    ToolBar_Main->setObjectName("ToolBar_Main");
    ToolBar_Main->setMovable(false);
    ToolBar_Main->setFloatable(false);
    ToolBar_Main->setFixedHeight(27);
    ToolBar_Main->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, ToolBar_Main);

    // The submenus come into the menu bar where their first item stands in the table.
    std::map<MenuPlace, QMenu*> menus;
    // Each menu is created the first time its place is used and cached for later items. The menu
    // bar's order therefore follows the first appearance of each place in the command table.
    auto menuOf = [&](MenuPlace place) -> QMenu* {
        if (const auto it = menus.find(place); it != menus.end()) return it->second;
        for (const MainWindowMenu& m : mainWindowMenus()) {
            if (m.place != place) continue;
            QMenu* menu = bar->addMenu(QString::fromUtf8(m.caption));
            menu->setObjectName(m.name);
            menu->menuAction()->setObjectName(m.name);
            return menus[place] = menu;
        }
        return nullptr;
    };

    struct Button {
        const MainWindowCommand* command;
        QAction* action;
        QIcon icon;
    };
    std::vector<Button> buttons;
    for (const MainWindowCommand& c : mainWindowCommands()) {
        const QIcon icon = commandIcon(c, *style());
        auto* action = new QAction(QString::fromUtf8(c.caption), this);
        action->setObjectName(c.action);
        if (c.menu != MenuPlace::Bar) action->setIcon(icon);
        // Only keys owned by the menu become shortcuts. The window's own keys are handled in
        // eventFilter through FormShortCut.
        if (c.keyOwner == KeyOwner::Menu) action->setShortcut(QKeySequence(QString::fromUtf8(c.key)));
        connect(action, &QAction::triggered, this, c.handler);
        // Only grouped commands can be enabled or disabled. A group can gather several actions,
        // and each one follows setCommandEnabled.
        if (c.group) commandActions_[slot(*c.group)].push_back(action);

        if (c.menu == MenuPlace::Bar) {
            bar->addAction(action);
        } else {
            QMenu* menu = menuOf(c.menu);
            if (c.separatorBefore) menu->addSeparator()->setObjectName(c.separatorBefore);
            menu->addAction(action);
        }
        if (c.button) buttons.push_back({&c, action, icon});
    }

    // The tool bar's order comes from toolBarSlot, not from the order of the command table.
    std::sort(buttons.begin(), buttons.end(),
              [](const Button& a, const Button& b) { return a.command->toolBarSlot < b.command->toolBarSlot; });
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        ToolBar_Main->addWidget(new CommandButton(b.action, *b.command, b.icon, ToolBar_Main));
        // No separator is added after the last button, even when it asks for one.
        if (b.command->separatorAfterButton && i + 1 < buttons.size()) ToolBar_Main->addSeparator();
    }
}

// The result list goes on the only tab of a tab widget under `upper`, and both go into a
// ResultPanel. The panel is returned through `panel` so that its stored height can be set and read
// later.
QWidget* TFormMain::controlPage(const char* pageName, const char* panelName, const char* splitterName, QWidget* upper,
                                const char* lowerName, const char* lowerPageName, const char* lowerCaption,
                                ResultListBox* result, ResultPanel** panel) {
    auto* page = new QWidget(this);
    page->setObjectName(pageName);
    auto* lower = new QTabWidget(page);
    lower->setObjectName(lowerName);
    auto* lowerPage = new QWidget(lower);
    lowerPage->setObjectName(lowerPageName);
    auto* lowerLayout = new QVBoxLayout(lowerPage);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(result);
    lower->addTab(lowerPage, QString::fromUtf8(lowerCaption));
    *panel = new ResultPanel(panelName, splitterName, upper, lower, page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(*panel);
    return page;
}

// Every widget is made inside the window: it has the window's font from the start, so no
// size is first measured in the application's font and then again in the window's.
void TFormMain::buildPages() {
    PageControl_Main = new QTabWidget(this);
    PageControl_Main->setObjectName("PageControl_Main");
    setCentralWidget(PageControl_Main);

    const SelectionList order[] = {SelectionList::Calc, SelectionList::Grad1, SelectionList::Grad2,
                                   SelectionList::Grad3, SelectionList::Accuracy};
    const char* const listNames[] = {"ListView_ChromCalc", "ListView_ChromGrad1", "ListView_ChromGrad2",
                                     "ListView_ChromGrad3", "ListView_Accuracy"};
    // The views show the core's lists; a selection made in them runs the core's rules.
    for (std::size_t i = 0; i < 5; ++i)
        lists_[static_cast<std::size_t>(order[i])] = new ChromListView(listNames[i], core_.chromList(order[i]), this);

    for (const CalculationKind kind : kCalculationKinds) {
        auto* box = new ResultListBox(kind, resultLists_, this);
        results_[kind.index()] = box;
        // Attaching the box lets the core's result lists fill it and set its failure flags.
        resultLists_.attachList(kind, box);
    }

    // Tabs are added in the order of exchange::kControlKinds. activePage and
    // PageControl_MainChanging rely on a tab's index being its position there, and
    // kReferenceDataPage relies on it too.
    PageControl_Main->addTab(controlPage("Tab_Calc", "Panel_AllCalc", "Splitter1", lists_[0], "PageControl_Calc",
                                         "Tab_CalcData", "Данные контроля измерений", results_[0], &panels_[0]),
                             qs(mainPageCaption(ControlKind::Measurement)));

    PageControl_MainGrad = new QTabWidget(this);
    PageControl_MainGrad->setObjectName("PageControl_MainGrad");
    const char* const gradPages[] = {"Tab_ChromGrad1", "Tab_ChromGrad2", "Tab_ChromGrad3"};
    for (int m = 0; m < 3; ++m) {
        auto* page = new QWidget(PageControl_MainGrad);
        page->setObjectName(gradPages[m]);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        // Calibration page m shows the list of SelectionList value m+1.
        l->addWidget(lists_[static_cast<std::size_t>(m + 1)]);
        PageControl_MainGrad->addTab(page, qs(gradPageCaption(m)));
    }
    connect(PageControl_MainGrad, &QTabWidget::currentChanged, this, &TFormMain::PageControl_MainGradChange);
    PageControl_Main->addTab(
        controlPage("Tab_Grad", "Panel_AllGrad", "Splitter2", PageControl_MainGrad, "PageControl_Grad", "Tab_GradData",
                    "Данные контроля градуировки", results_[1], &panels_[1]),
        qs(mainPageCaption(ControlKind::Calibration)));
    PageControl_Main->addTab(
        controlPage("Tab_Accuracy", "Panel_AllAccuracy", "Splitter4", lists_[4], "PageControl_DataAccuracy",
                    "Tab_DataAccuracy", "Данные точности измерений", results_[2], &panels_[2]),
        qs(mainPageCaption(ControlKind::Accuracy)));

    auto* libData = new QWidget(PageControl_Main);
    libData->setObjectName("Tab_LibData");
    auto* libLayout = new QVBoxLayout(libData);
    libLayout->setContentsMargins(0, 0, 0, 0);
    PageControl_Data = new QTabWidget(libData);
    PageControl_Data->setObjectName("PageControl_Data");
    libLayout->addWidget(PageControl_Data);
    const char* const dataPages[] = {"Tab_DataComponent", "Tab_DataGrad1", "Tab_DataGrad2", "Tab_DataGrad3",
                                     "Tab_DataControl"};
    // The grids come onto these pages when the reference data is first shown (buildReferenceGrids).
    for (int g = 0; g < kDataPageCount; ++g) {
        auto* page = new QWidget(PageControl_Data);
        page->setObjectName(dataPages[g]);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        dataPages_[static_cast<std::size_t>(g)] = page;
        PageControl_Data->addTab(page, qs(dataPageCaption(g)));
    }
    PageControl_Main->addTab(libData, qs(mainPageCaption(ControlKind::ReferenceData)));
    connect(PageControl_Data, &QTabWidget::currentChanged, this, &TFormMain::Component);

    connect(PageControl_Main, &QTabWidget::currentChanged, this, [this](int index) {
        // Shown by the keyboard: the grids are made before the page is painted.
        if (index == kReferenceDataPage) buildReferenceGrids();
        // Clicks reach this handler with shownPage_ already set by eventFilter, so only keyboard
        // changes go on past this check.
        if (index == shownPage_) return;
        // A page change that did not ask first (keyboard): refused, it goes back.
        commitCellEdits();
        if (!PageControl_MainChanging(shownPage_)) {
            setActivePageQuietly(shownPage_);
            return;
        }
        shownPage_ = index;
        PageControl_MainChange();
    });
    // Mouse presses on the tabs are filtered so that leaving a page can be refused before it
    // switches.
    PageControl_Main->tabBar()->installEventFilter(this);
}

// --- MainWindowView ---

ControlKind TFormMain::activePage() const {
    // The index is clamped to 0..3. A tab widget with no current page (-1) is reported as the
    // first kind.
    return exchange::kControlKinds[static_cast<std::size_t>(std::clamp(PageControl_Main->currentIndex(), 0, 3))];
}

int TFormMain::activeGradPage() const { return std::clamp(PageControl_MainGrad->currentIndex(), 0, 2); }

void TFormMain::setCommandEnabled(MainCommand command, bool enabled) {
    // The tool buttons follow their actions.
    for (QAction* a : commandActions_[slot(command)])
        a->setEnabled(enabled);
}

void TFormMain::setStatusText(const std::string& text) { StatusBar_Folder->setText(qs(text)); }

void TFormMain::setCaption(const std::string& caption) { setWindowTitle(qs(caption)); }

ReferenceGridTexts TFormMain::referenceGrids() const {
    // The grids not made yet hold the texts they will be made with.
    if (!grids_[0]) return referenceTexts_;
    ReferenceGridTexts g;
    const ReferenceGridTable& names = *grids_[0];
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        // Row 0 holds the titles, so component i is on row i+1. Its name, formula and synonym are
        // in columns 1 to 3, and each mixture's concentration is in column 2 of grid m+1.
        const int row = static_cast<int>(i) + 1;
        g.names[i] = names.cell(row, 1);
        g.formulas[i] = names.cell(row, 2);
        g.synonyms[i] = names.cell(row, 3);
        for (std::size_t m = 0; m < kMixtureCount; ++m)
            g.concentrations[m][i] = grids_[m + 1]->cell(row, 2);
    }
    return g;
}

std::array<int, 3> TFormMain::resultPageHeights() const {
    return {panels_[0]->lowerHeight(), panels_[1]->lowerHeight(), panels_[2]->lowerHeight()};
}

void TFormMain::saveMainPlacement(StateImage& state) { SaveFormPlacement(*this, state, kPlacementMain); }

// --- Start-up ---

void TFormMain::FormCreate(StartupListScans* early) {
    core_.Creating = true;
    // An executable folder already set in the context is kept.
    if (ctx_.ExeFolder.empty()) ctx_.ExeFolder = platform::executableFolder();
    CreateWorkObjects(ctx_);
    if (services_.printer) {
        ctx_.ReportPrinter = services_.printer;
    } else {
        ownPrinter_ = std::make_unique<QtReportPrinter>();
        ctx_.ReportPrinter = ownPrinter_.get();
    }
    OpenStationBlock(ctx_);
    // The steps below that read ctx_.StateImage come after the state file is read.
    ReadStateFile(ctx_);
    BuildKeySets(ctx_);
    core_.createLists();
    createCommands();
    ApplyStateToMainWindow();
    CreateProgramFolders(ctx_);
    // A file that cannot be read leaves the defaults; the run goes on with them.
    static_cast<void>(LoadReferenceData(ctx_.ExeFolder, ctx_.Reference));
    RestoreFormPlacement(*this, *ctx_.StateImage, kPlacementMain, true);
    // Without a printer the report commands and the printer set-up stay disabled: they
    // start so and nothing enables them.
    // Mappings a killed run of this program left behind go first.
    exchange::removeOrphanedMappings();
    exchange::CreateConfigMapping(*ctx_.MemoryWorker);
    // The grids take ctx_.KeySetDecimal and ctx_.Reference, so they are set up only after
    // BuildKeySets and LoadReferenceData.
    SetupReferenceGrids();
    core_.PageControl_MainChange();
    CheckWaveDevice(ctx_);
    startProgramJournal(ctx_);
    // A scan started before the window hands over its finished results. Without one, the stored
    // folders are scanned now.
    if (early)
        core_.lists().takeStoredScans(early->finished());
    else
        core_.lists().scanStoredFolders();
    core_.Creating = false;
    // Once Creating is cleared, the calculation commands are brought up to date with the filled
    // lists.
    core_.UpdateCalcCommands();
    focusCurrentList();
}

void TFormMain::createCommands() {
    // Each service the caller left null is replaced by one the window owns, before MainCommands
    // takes references to all of them.
    if (!services_.saveDialog) {
        ownSaveDialog_ = std::make_unique<QtFileSaveDialog>(this);
        services_.saveDialog = ownSaveDialog_.get();
    }
    if (!services_.processes) {
        ownProcesses_ = std::make_unique<ReapingProcessStarter>(*reaper_);
        services_.processes = ownProcesses_.get();
    }
    if (!services_.documents) {
        ownDocuments_ = std::make_unique<DesktopDocumentOpener>();
        services_.documents = ownDocuments_.get();
    }
    if (!services_.windows) services_.windows = platform::openTopLevelWindows();
    MainWindowView& view = *this;
    commands_ = std::make_unique<MainCommands>(
        ctx_, core_, view, resultLists_,
        MainCommandTools{*services_.messages, *services_.saveDialog, *services_.windows, *services_.processes,
                         *services_.documents, [] { QCoreApplication::processEvents(); }});
}

void TFormMain::focusCurrentList() {
    const ControlKind page = activePage();
    // On the reference page the data tab's index picks the grid to focus. On other pages the
    // current list follows the page and its calibration tab.
    if (page == ControlKind::ReferenceData)
        referenceGrid(static_cast<ReferenceGrid>(PageControl_Data->currentIndex())).setFocus();
    else
        lists_[static_cast<std::size_t>(currentList(page, activeGradPage()))]->setFocus();
}

void TFormMain::ApplyStateToMainWindow() {
    setCaption(mainWindowCaption(ctx_.InstrumentIndex, ControlKind::Measurement));
    const StateImage& s = *ctx_.StateImage;
    // Only the stored heights are recorded here. ResultPanel applies them once it has its real
    // size.
    panels_[0]->setStoredHeight(s.CalcPageHeight());
    panels_[1]->setStoredHeight(s.GradPageHeight());
    panels_[2]->setStoredHeight(s.AccuracyPageHeight());
}

void TFormMain::SetupReferenceGrids() {
    // A grid is a list view of the window's font as well: the letter of its widths is measured
    // in a list view's font before any grid is made.
    referenceLetterWidth_ = QFontMetrics(lists_[0]->font()).horizontalAdvance(QString::fromUtf8("н"));
    referenceTexts_ = makeReferenceGridTexts(ctx_.Reference);
    for (ResultListBox* box : results_)
        box->setSectionWidths(referenceLetterWidth_);

    if (const std::optional<ControlKind> page = storedActivePage(ctx_.StateImage->ActivePage()))
        setActivePageQuietly(static_cast<int>(*page));
    const QSignalBlocker gradBlock(PageControl_MainGrad);
    PageControl_MainGrad->setCurrentIndex(0);
    const QSignalBlocker dataBlock(PageControl_Data);
    PageControl_Data->setCurrentIndex(0);
    // The grids are built now only when the restored page is the reference data. Otherwise they
    // wait until that page is first shown.
    if (PageControl_Main->currentIndex() == kReferenceDataPage) buildReferenceGrids();
}

void TFormMain::buildReferenceGrids() {
    // The grids are built once: any later call returns here.
    if (grids_[0]) return;
    for (int g = 0; g < kDataPageCount; ++g) {
        QWidget* page = dataPages_[static_cast<std::size_t>(g)];
        auto* grid = new ReferenceGridTable(
            static_cast<ReferenceGrid>(g), ctx_.KeySetDecimal, [this] { playErrorSound(); }, page);
        grids_[static_cast<std::size_t>(g)] = grid;
        page->layout()->addWidget(grid);
    }
    connect(grids_[0], &QTableWidget::currentCellChanged, this, &TFormMain::StringGrid_DataClick);
    connect(grids_[1], &QTableWidget::currentCellChanged, this, &TFormMain::StringGrid_DataGrad1Click);
    connect(grids_[2], &QTableWidget::currentCellChanged, this, &TFormMain::StringGrid_DataGrad2Click);
    connect(grids_[3], &QTableWidget::currentCellChanged, this, &TFormMain::StringGrid_DataGrad3Click);
    connect(grids_[4], &QTableWidget::currentCellChanged, this, &TFormMain::StringGrid_DataGradControlClick);
    connect(grids_[0], &QTableWidget::doubleClicked, this, &TFormMain::StringGrid_DataDblClick);
    for (std::size_t g = 1; g < grids_.size(); ++g)
        connect(grids_[g], &QTableWidget::doubleClicked, this, &TFormMain::StringGrid_DataGradDblClick);

    const int w = referenceLetterWidth_;
    const ReferenceGridTexts& texts = referenceTexts_;
    // Row numbers are prefixed with three spaces: the first component's row shows "   1".
    auto number = [](std::size_t i) { return "   " + std::to_string(i + 1); };

    ReferenceGridTable& components = *grids_[0];
    const int dataWidths[] = {5, 19, 10, 20};
    // Widths are counted in letters. With a 7-pixel letter, the name column is 19 × 7 = 133
    // pixels.
    for (int c = 0; c < 4; ++c)
        components.setColumnWidth(c, dataWidths[c] * w);
    const char* const dataTitles[] = {"   N ", " Название ", " Формула ", " Синоним "};
    for (int c = 0; c < 4; ++c)
        components.setCell(0, c, dataTitles[c]);
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        const int row = static_cast<int>(i) + 1;
        components.setCell(row, 0, number(i));
        components.setCell(row, 1, texts.names[i]);
        components.setCell(row, 2, texts.formulas[i]);
        components.setCell(row, 3, texts.synonyms[i]);
    }

    const int concWidths[] = {5, 19, 25};
    const char* const concTitles[] = {"   N ", " Название ", " Концентрация, обьем. ppm "};
    for (std::size_t m = 0; m < kMixtureCount; ++m) {
        ReferenceGridTable& grid = *grids_[m + 1];
        for (int c = 0; c < 3; ++c) {
            grid.setColumnWidth(c, concWidths[c] * w);
            grid.setCell(0, c, concTitles[c]);
        }
        for (std::size_t i = 0; i < kComponentCount; ++i) {
            const int row = static_cast<int>(i) + 1;
            grid.setCell(row, 0, number(i));
            grid.setCell(row, 1, texts.names[i]);
            grid.setCell(row, 2, texts.concentrations[m][i]);
        }
    }
    // GridClickLock is held while the current cells are moved, so the click handlers connected
    // above run under the lock. Each grid ends on row 1, in its editable column.
    GridClickLock = true;
    for (ReferenceGridTable* grid : grids_) {
        grid->SelRow = 1;
        grid->OldRow = -1;
        for (int c = 1; c <= grid->editableColumn(); ++c)
            grid->setCurrentCell(1, c);
    }
    GridClickLock = false;
    // A grid made on a page already shown is shown at once, and laid out as it is shown
    // (its page's layout takes it in), before anything is painted.
    for (ReferenceGridTable* grid : grids_)
        if (grid->parentWidget()->isVisible()) grid->show();
}

void TFormMain::setActivePageQuietly(int index) {
    // Signals are blocked, so neither the currentChanged handler nor the core sees this change.
    const QSignalBlocker block(PageControl_Main);
    PageControl_Main->setCurrentIndex(index);
    // shownPage_ is read back from the widget, so an index the tab widget refuses still leaves
    // shownPage_ matching the page on screen.
    shownPage_ = PageControl_Main->currentIndex();
}

// --- Page changes and commands ---

bool TFormMain::PageControl_MainChanging(int leaving) {
    // The leaving index is clamped to 0..3 before it is mapped to a control kind.
    return core_.PageControl_MainChanging(exchange::kControlKinds[static_cast<std::size_t>(std::clamp(leaving, 0, 3))]);
}

void TFormMain::PageControl_MainChange() { core_.PageControl_MainChange(); }
void TFormMain::PageControl_MainGradChange() { core_.PageControl_MainGradChange(); }
void TFormMain::UpdateCalcCommands() { core_.UpdateCalcCommands(); }
void TFormMain::EnablePrintControls() { core_.EnablePrintControls(); }
void TFormMain::DisablePrintControls() { core_.DisablePrintControls(); }
void TFormMain::Component(int dataPage) { core_.Component(dataPage); }

void TFormMain::StringGrid_DataClick() { grids_[0]->click(); }
void TFormMain::StringGrid_DataGrad1Click() { grids_[1]->click(); }
void TFormMain::StringGrid_DataGrad2Click() { grids_[2]->click(); }
void TFormMain::StringGrid_DataGrad3Click() { grids_[3]->click(); }
void TFormMain::StringGrid_DataGradControlClick() { grids_[4]->click(); }
void TFormMain::StringGrid_DataDblClick() { grids_[0]->dblClick(); }
void TFormMain::StringGrid_DataGradDblClick() {
    // Grids 1 to 4 share this handler, and the sender identifies the grid that was double-clicked.
    if (auto* grid = qobject_cast<ReferenceGridTable*>(sender())) grid->dblClick();
}

void TFormMain::BFolderClick() {
    // Nothing happens while the core's folder command is disabled.
    if (!core_.commands().folder) return;
    if (!services_.folderDialog) {
        ownFolderDialog_ = std::make_unique<QtFolderDialog>(this);
        services_.folderDialog = ownFolderDialog_.get();
    }
    core_.BFolderClick(*services_.folderDialog);
}

void TFormMain::reapPrintingProgram(const std::optional<PrintJobOutcome>& job) {
    // Only a started job has a printing process for the reaper to watch.
    if (job && job->result == PrintJobResult::Started) reaper_->watch(job->printingProcess);
}

// The working commands are the core's; before FormCreate there are none to run.
void TFormMain::BPreViewClick() {
    // Edits still open in a cell are committed first, so the command reads what was typed.
    commitCellEdits();
    if (commands_) reapPrintingProgram(commands_->BPreViewClick());
}
void TFormMain::BPrintClick() {
    commitCellEdits();
    if (commands_) reapPrintingProgram(commands_->BPrintClick());
}
void TFormMain::BSaveAsClick() {
    commitCellEdits();
    if (commands_) reapPrintingProgram(commands_->BSaveAsClick());
}
void TFormMain::BReviewClick() {
    // Review, journal and help do not commit open cell edits.
    if (commands_) commands_->BReviewClick();
}
void TFormMain::BCalcClick() {
    commitCellEdits();
    if (commands_) commands_->BCalcClick();
}
void TFormMain::BGradClick() {
    commitCellEdits();
    if (commands_) commands_->BGradClick();
}
void TFormMain::MJournalClick() {
    if (commands_) commands_->MJournalClick();
}
void TFormMain::BHelpClick() {
    if (commands_) commands_->BHelpClick();
}

void TFormMain::BPropertyClick() {
    // Without a loaded state image the properties dialog does not open.
    if (!ctx_.StateImage) return;
    if (!services_.fileDialog) {
        ownFileDialog_ = std::make_unique<QtFileOpenDialog>(this);
        services_.fileDialog = ownFileDialog_.get();
    }
    MainWindowLink link;
    link.UpdateCalcCommands = [this] { core_.UpdateCalcCommands(); };
    // After the dialog changes settings, the current page is recalculated while calculation is
    // enabled. Otherwise its result list is cleared, and pages without a calculation are left
    // alone.
    link.RefreshCurrentResults = [this] {
        const ControlKind page = activePage();
        if (!hasCalculation(page)) return;
        if (core_.commands().calc) {
            BCalcClick();
        } else {
            resultLists_.list(page).clear();
        }
    };
    TForm_Property dialog(ctx_, activePage(), *services_.messages, *services_.fileDialog, link, this);
    dialog.exec();
}

void TFormMain::M2FileSetPrintClick() {
    // Printer set-up runs only for the window's own printer, never for one the caller supplied.
    if (ownPrinter_ && ctx_.ReportPrinter == ownPrinter_.get()) ownPrinter_->runSetupDialog(this);
}

void TFormMain::M2AboutClick() {
    TForm_About about(ctx_, this);
    about.exec();
}

void TFormMain::M2FileExitClick() { close(); }

void TFormMain::playErrorSound() {
    // The sound plays only once the state image exists.
    if (ctx_.StateImage) PlayErrorSound(ctx_);
}

// --- Keys and closing ---

void TFormMain::commitCellEdits() {
    // Grids not yet built are skipped.
    for (ReferenceGridTable* grid : grids_)
        if (grid) grid->commitEdit();
}

bool TFormMain::cellEditorFocused() const {
    for (const ReferenceGridTable* grid : grids_)
        if (grid && grid->editorFocused()) return true;
    return false;
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The mouse press is handled before the tab bar acts on it. A refused change consumes the
    // event, so the other page is never shown. An accepted change sets shownPage_ first, so the
    // currentChanged handler returns early. The grids are also built before the reference page
    // appears.
    if (watched == PageControl_Main->tabBar() && type == QEvent::MouseButtonPress) {
        // Leaving the reference data asks first: a refused change never shows the other page.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int target = PageControl_Main->tabBar()->tabAt(mouse->position().toPoint());
        if (target >= 0 && target != PageControl_Main->currentIndex()) {
            commitCellEdits();
            if (!PageControl_MainChanging(PageControl_Main->currentIndex())) return true;
            shownPage_ = target;
            if (target == kReferenceDataPage) buildReferenceGrids();
            PageControl_Main->setCurrentIndex(target);
            PageControl_MainChange();
            return true;
        }
        // Presses on the current tab or outside the tabs reach the tab bar unchanged.
        return false;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only key events of widgets in this window are looked at; other windows keep their keys.
    if (!widget || widget->window() != this) return false;

    auto* key = static_cast<QKeyEvent*>(event);
    KeyChord chord;
    // Only F9, Enter and the J and V keys are candidates, and every other key passes through.
    switch (key->key()) {
        case Qt::Key_F9: chord.key = MainKey::F9; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: chord.key = MainKey::Enter; break;
        case Qt::Key_J: chord.key = MainKey::J; break;
        case Qt::Key_V: chord.key = MainKey::V; break;
        default: return false;
    }
    const Qt::KeyboardModifiers mods = key->modifiers();
    chord.shift = mods & Qt::ShiftModifier;
    chord.ctrl = mods & Qt::ControlModifier;
    chord.alt = mods & Qt::AltModifier;
    // The result depends on whether calculation is enabled and whether a cell editor has the
    // focus.
    const ShortcutAction action = FormShortCut(chord, core_.commands().calc, cellEditorFocused());
    if (action == ShortcutAction::None) return false;
    if (type == QEvent::ShortcutOverride) {
        // Ours (or the cell editor's): no menu shortcut may take it.
        event->accept();
        // Accepting the override tells Qt that the key is wanted as a key press, so no menu
        // shortcut fires. Returning false for CellEditor lets the editor receive the override as
        // well.
        return action != ShortcutAction::CellEditor;
    }
    switch (action) {
        case ShortcutAction::Calculate: BCalcClick(); break;
        case ShortcutAction::Property: BPropertyClick(); break;
        case ShortcutAction::Journal: MJournalClick(); break;
        // The cell editor gets the key press itself; Swallow consumes it without any action.
        case ShortcutAction::CellEditor: return false;
        case ShortcutAction::Swallow:
        case ShortcutAction::None: break;
    }
    return true;
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // Once FormClose has run, a second close is accepted without asking the core again.
    if (closed_) {
        event->accept();
        return;
    }
    commitCellEdits();
    // The core may refuse the close, and the window then stays open.
    if (!core_.FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (!services_.windows) services_.windows = platform::openTopLevelWindows();
    core_.FormClose(*services_.windows, [] { QCoreApplication::processEvents(); });
    closed_ = true;
    event->accept();
}

}  // namespace measurement
