/*
 * Tests for the main measurement-control window, driving it through real Qt input (clicks, key
 * presses, shortcuts) and checking widgets, state files and journal lines. The fixture builds the
 * window with recording fakes in place of message boxes, folder and save dialogs, printers,
 * process and document starters and the desktop's top-level windows, so nothing leaves the
 * process. A test writes the state file first if it needs one, then calls open(), which runs
 * FormCreate, then usually showActive so shortcuts reach the window, and finally inspects the
 * fakes, the reloaded state or the journal. RecordingFormMain replaces the commands that open
 * other windows with entries in `calls`. Tests that need the commands to run use TFormMain
 * directly.
 */
#include "measurement/ui/TFormMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <unistd.h>

#include <cstdio>

#include "base/TextUtil.h"
#include "measurement/core/calc/ReferenceData.h"
#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/program/StateFile.h"
#include "measurement/core/program/WorkObjects.h"
#include "measurement/ui/ChromListView.h"
#include "measurement/ui/ReferenceGridTable.h"
#include "measurement/ui/ResultListBox.h"
#include "platform/FileHandle.h"
#include "qtsupport/QtText.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/ChromFolders.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/MainWindowFakes.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/ModalScript.h"
#include "tests/support/qt/WindowHelpers.h"

using namespace measurement;

namespace {

// Shows the window and waits until it is the active window, so its shortcuts work.
bool showActive(QWidget& window) {
    // Shortcuts are delivered only to the active window, so callers ASSERT on the result;
    // qWaitForWindowActive returns false if activation does not happen before its timeout.
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The main window with the commands that open other windows recorded instead.
class RecordingFormMain : public TFormMain {
public:
    using TFormMain::TFormMain;
    // Names of the replaced commands in the order they ran; tests clear it just before the keys
    // whose effect they check, so earlier start-up calls do not count.
    std::vector<std::string> calls;
    // Only the handler is replaced: the shortcut, the enabled check and the dispatch still run in
    // TFormMain, which is what the shortcut tests observe through `calls`.
    void BCalcClick() override { calls.push_back("BCalcClick"); }
    void BPropertyClick() override { calls.push_back("BPropertyClick"); }
    void MJournalClick() override { calls.push_back("MJournalClick"); }
    void BReviewClick() override { calls.push_back("BReviewClick"); }
    void BHelpClick() override { calls.push_back("BHelpClick"); }
};

// Members are built in declaration order, and the constructor's initialiser for `xdg` calls
// `dir.file`, so `dir` must stay declared before `xdg` (it is, at the bottom of the fixture).
class MainWindow : public ::testing::Test {
protected:
    // The fixed clock decides which journal file the window writes and journalEvents reads;
    // XDG_CONFIG_HOME is pointed into the temporary folder so configuration written during a test
    // lands there.
    MainWindow() : clock(testsupport::dayCountOf(2021, 7, 1, 12)), xdg("XDG_CONFIG_HOME", dir.file("config").c_str()) {
        // The window looks for its state file, reference data, journal folders and helper programs
        // next to the executable, which here is the per-test temporary folder.
        ctx.ExeFolder = dir.path();
        // The process id makes the station block name differ between test processes running at the
        // same time.
        ctx.StationBlockName = "ventrix-no-station-" + std::to_string(::getpid());
        ctx.DataModuleLog = std::make_unique<TDataModuleLog>();
    }
    // Removes the installed journal when the fixture ends, so the next test's window does not
    // write through one tied to this test's folder.
    ~MainWindow() override { installJournal(nullptr, nullptr); }

    // The window with the commands recorded (RecordingFormMain) or working (TFormMain), with
    // the test's printers or the system's.
    enum class Printers { Test, System };
    // RecordingFormMain for the tests of input and layout; TFormMain where the commands must
    // really run, as in the "working commands" tests.
    template <class Window = RecordingFormMain>
    std::unique_ptr<Window> open(Printers which = Printers::Test) {
        MainWindowServices services;
        services.messages = &messages;
        services.folderDialog = &folders;
        services.saveDialog = &saveDialog;
        // A null printer service makes the window use the system's printers; only the printer
        // set-up test asks for that.
        services.printer = which == Printers::Test ? &printers : nullptr;
        services.processes = &processes;
        services.documents = &documents;
        // The raw pointer is kept before ownership moves into the services, so tests can script
        // and inspect the fake windows; it is valid only while the window built here lives, and
        // each open() replaces it.
        auto fakeWindows = std::make_unique<testsupport::FakeTopLevelWindows>();
        windows = fakeWindows.get();
        services.windows = std::move(fakeWindows);
        auto w = std::make_unique<Window>(ctx, std::move(services));
        // FormCreate is a separate step after construction: it reads the state file, fills the
        // lists and restores the page, so the state file must exist before open() and tests can
        // check the window before it is shown.
        w->FormCreate();
        return w;
    }

    // A state file written before the start, with what `edit` sets.
    void writeState(const std::function<void(StateImage&)>& edit) {
        // Start from the defaults so a test only sets what it checks; the whole image of kSize
        // bytes is written because that is the file's fixed layout.
        StateImage s;
        s.setDefaults();
        edit(s);
        // ASSERT in a void helper returns only from the helper; the calling test keeps running, so
        // a write failure shows up as this failure plus later mismatches.
        ASSERT_TRUE(platform::writeWholeFile(dir.file("statedravik.dat"), s.data(), StateImage::kSize));
    }
    StateImage readState() {
        StateImage s;
        std::vector<std::uint8_t> bytes;
        // Reads at most 1 MiB; a file of any other length than kSize is left unused and the
        // default-constructed image is returned, which then fails the caller's value checks.
        EXPECT_TRUE(platform::readWholeFile(dir.file("statedravik.dat"), bytes, 1 << 20));
        if (bytes.size() == StateImage::kSize) std::copy(bytes.begin(), bytes.end(), s.data());
        return s;
    }
    std::string chromFolder(const std::string& name, int n) {
        // Writes `n` listed chromatograms into a subfolder of the temporary folder and returns the
        // path as the support helper gives it.
        return testsupport::writeListedChroms(dir.file(name), n);
    }
    std::vector<std::string> journalEvents() const {
        std::vector<std::string> out;
        for (const std::string& l :
             testsupport::readJournalLines(dir.file("Journals_Dravik/Journal1/1-7-2021.g_log"))) {
            // A journal line is tab-separated; fields 3 and 4 are joined with a space, so a line
            // "a\tb\tc\t9\tИзменен набор синонимов" gives "9 Изменен набор синонимов". Lines with
            // five fields or fewer are kept whole.
            const auto f = base::split(l, '\t');
            out.push_back(f.size() > 4 ? f[3] + " " + f[4] : l);
        }
        return out;
    }
    // Opens the editor of an editable cell, as a double click does, and types `typed` into
    // it over its text; no Enter.
    static QLineEdit* typeIntoCell(ReferenceGridTable& grid, int row, const char* typed) {
        grid.setFocus();
        // The cell must be current before dblClick, which opens the editor on the current cell;
        // the column is the grid's editable one, not a fixed number, so the helper works for each
        // grid.
        grid.setCurrentCell(row, grid.editableColumn());
        grid.dblClick();
        // The cell's own editor: a closed one may still wait for its deletion.
        auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
        EXPECT_NE(editor, nullptr);
        // On failure the EXPECT above records it and nullptr goes back; callers ASSERT_NE on the
        // result to stop there.
        if (!editor) return nullptr;
        editor->setFocus();
        // Select-all then Backspace empties the cell through the editor itself, so the editor's
        // own key handling sees the clearing as well as the typing.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        // Typed character by character (QTest types ASCII only).
        for (const QChar c : QString::fromUtf8(typed)) {
            // A key press with Key_unknown and the character as its text reaches the editor's
            // filter as a typed character; no key release is sent, and the filter only needs the
            // press.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
        }
        return editor;
    }
    void leavingTheReferenceDataChecksAnOpenEdit(const std::function<void(QTabWidget*)>& leave) {
        auto w = open();
        ASSERT_TRUE(showActive(*w));
        auto* pages = testsupport::child<QTabWidget>(*w, "PageControl_Main");
        clickTab(pages, 3);
        ReferenceGridTable& grid = w->referenceGrid(ReferenceGrid::Data);
        // Водород named as Неон.
        ASSERT_NE(typeIntoCell(grid, 2, "Неон"), nullptr);
        leave(pages);
        // Refused: the page stays on the reference data, one message names the duplicate, the grid
        // keeps what was typed and the program's reference data still holds the old synonym.
        EXPECT_EQ(pages->currentIndex(), 3);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "В справочных данных обнаружены одинаковые имена компонентов: Неон");
        EXPECT_EQ(grid.cell(2, 3), "Неон");
        EXPECT_EQ(ctx.Reference.SynonymList[1], "Водород");

        // Retyping the same cell with a unique name; the open editor is still the Data grid's when
        // the data page is switched, so the leave below must take over two pending edits.
        ASSERT_NE(typeIntoCell(grid, 2, "H2x"), nullptr);
        auto* dataPages = testsupport::child<QTabWidget>(*w, "PageControl_Data");
        // Data page 4 is the control mixture grid's page.
        dataPages->setCurrentIndex(4);
        // The control mixture, which no concentration check looks at.
        ASSERT_NE(typeIntoCell(w->referenceGrid(ReferenceGrid::GradControl), 1, "2,5"), nullptr);
        // Accepted this time: the page changes to 0 with no new message, the synonym and the
        // control concentration are taken over, "2,5" read with a decimal comma as 2.5.
        leave(pages);
        EXPECT_EQ(pages->currentIndex(), 0);
        EXPECT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(ctx.Reference.SynonymList[1], "H2x");
        EXPECT_EQ(ctx.Reference.MixConcArray[21], 2.5);
        const auto events = journalEvents();
        ASSERT_GE(events.size(), 2u);
        // Both changes are journalled as event 9, synonyms first, then the mixture concentration.
        EXPECT_EQ(events[events.size() - 2], "9 Изменен набор синонимов");
        EXPECT_EQ(events.back(), "9 Изменена концентрация градуировочной или контрольной смеси");
    }
    static void clickTab(QTabWidget* tabs, int index) {
        QTabBar* bar = tabs->tabBar();
        // A click at the centre of the tab goes through the tab bar's own mouse handling, unlike
        // setCurrentIndex; the tests use both because the window reacts to each.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    testsupport::TempDir dir;
    testsupport::FixedClockAndLocale clock;
    testsupport::ScopedEnv xdg;
    ProgramContext ctx;
    testsupport::RecordingMessageBox messages;
    testsupport::ScriptedFolderDialog folders;
    testsupport::ScriptedSaveDialog saveDialog;
    testsupport::FakePrinterObject printers;
    testsupport::RecordingProcessStarter processes;
    testsupport::RecordingDocumentOpener documents;
    // Null until open() runs; it then points at the fake owned by the most recently opened window.
    testsupport::FakeTopLevelWindows* windows = nullptr;  // the window's own
};

// Converts the UTF-8 literals used for Cyrillic captions, since Qt would otherwise read a plain
// char* by its own default.
QString text(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST_F(MainWindow, ComponentNamesCaptionsHintsAndShortcuts) {
    auto w = open();
    EXPECT_EQ(w->objectName(), "FormMain");
    EXPECT_EQ(w->minimumSize(), QSize(850, 534));
    EXPECT_EQ(w->windowTitle(), text("Vuvuzev a vudar V1.2, прибор № 1 - Контроль измерений"));
    EXPECT_EQ(w->font().family(), "MS Sans Serif");

    // Each name must be found among the window's children; QObject* lets the check cover widgets
    // and actions alike.
    for (const char* name : {"ToolBar_Main",
                             "PageControl_Main",
                             "StatusBar_Folder",
                             "Tab_Calc",
                             "Tab_Grad",
                             "Tab_Accuracy",
                             "Tab_LibData",
                             "Panel_AllCalc",
                             "Panel_AllGrad",
                             "Panel_AllAccuracy",
                             "Splitter1",
                             "Splitter2",
                             "Splitter4",
                             "PageControl_Calc",
                             "Tab_CalcData",
                             "LMDListBox_Comp",
                             "PageControl_MainGrad",
                             "Tab_ChromGrad1",
                             "Tab_ChromGrad2",
                             "Tab_ChromGrad3",
                             "ListView_ChromCalc",
                             "ListView_ChromGrad1",
                             "ListView_ChromGrad2",
                             "ListView_ChromGrad3",
                             "ListView_Accuracy",
                             "PageControl_Grad",
                             "Tab_GradData",
                             "LMDListBox_Grad",
                             "PageControl_DataAccuracy",
                             "Tab_DataAccuracy",
                             "LMDListBox_Accuracy",
                             "PageControl_Data",
                             "Tab_DataComponent",
                             "Tab_DataGrad1",
                             "Tab_DataGrad2",
                             "Tab_DataGrad3",
                             "Tab_DataControl",
                             "MainMenu"})
        EXPECT_NE(w->findChild<QObject*>(name), nullptr) << name;
    // The reference data's grids, once their page has been shown.
    testsupport::child<QTabWidget>(*w, "PageControl_Main")->setCurrentIndex(3);
    // These grids exist only after their page has been shown, so the page switch above must come
    // before this lookup.
    for (const char* name : {"StringGrid_Data", "StringGrid_DataGrad1", "StringGrid_DataGrad2", "StringGrid_DataGrad3",
                             "StringGrid_DataGradControl"})
        EXPECT_NE(w->findChild<QObject*>(name), nullptr) << name;

    // The tab widgets with their captions in tab order.
    const struct {
        const char* tabs;
        std::vector<const char*> captions;
    } pages[] = {
        {"PageControl_Main",
         {"Контроль измерений", "Контроль градуировки", "Контроль точности измерений", "Исходные данные"}},
        {"PageControl_MainGrad", {"Градуировочная смесь 1", "Градуировочная смесь 2", "Градуировочная смесь 3"}},
        {"PageControl_Calc", {"Данные контроля измерений"}},
        {"PageControl_Grad", {"Данные контроля градуировки"}},
        {"PageControl_DataAccuracy", {"Данные точности измерений"}},
        {"PageControl_Data",
         {"Компоненты", "Градуировочная смесь 1", "Градуировочная смесь 2", "Градуировочная смесь 3",
          "Контрольная смесь"}},
    };
    for (const auto& p : pages) {
        auto* tabs = testsupport::child<QTabWidget>(*w, p.tabs);
        // Checking the count first keeps the index into `captions` in range for the loop below.
        ASSERT_EQ(tabs->count(), static_cast<int>(p.captions.size())) << p.tabs;
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_EQ(tabs->tabText(i), text(p.captions[static_cast<std::size_t>(i)])) << p.tabs << " " << i;
    }

    // Tool bar, left to right, with the separators after BFolder, BSaveAs, BReview, BGrad,
    // BProperty and BJournal.
    auto* bar = testsupport::child<QToolBar>(*w, "ToolBar_Main");
    // The tool bar's height is fixed in pixels.
    EXPECT_EQ(bar->height(), 27);
    std::vector<std::string> order;
    // Builds the left-to-right order: "|" for each separator, the object name for each action
    // shown as a widget; actions without a widget are skipped.
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) {
            order.push_back("|");
        } else if (QWidget* b = bar->widgetForAction(a)) {
            order.push_back(b->objectName().toStdString());
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"BFolder", "|", "BPreView", "BPrint", "BSaveAs", "|", "BReview", "|",
                                               "BCalc", "BGrad", "|", "BProperty", "|", "BJournal", "|", "BHelp"}));
    // A hint carries its shortcut in parentheses; BJournal has no hint, and BGrad none for a
    // shortcut.
    const struct {
        const char* button;
        const char* hint;
    } hints[] = {
        {"BFolder", "Выбор папки хроматограмм (Ctrl+O)"},
        {"BPreView", "Просмотр отчета (Ctrl+R)"},
        {"BPrint", "Печать отчета (Ctrl+P)"},
        {"BSaveAs", "Записать отчет (Ctrl+S)"},
        {"BReview", "Обновить содержимое папки (Ctrl+V)"},
        {"BCalc", "Выполнить расчет (F9)"},
        {"BGrad", "Выполнить градуировку методов"},
        {"BProperty", "Настройки программы (Alt+Enter)"},
        {"BJournal", ""},
        {"BHelp", "Справка (F1)"},
    };
    for (const auto& h : hints)
        EXPECT_EQ(testsupport::child<QToolButton>(*w, h.button)->toolTip(), text(h.hint)) << h.button;

    // The "&" marks the menu mnemonic; an empty shortcut parses to an empty QKeySequence, so those
    // rows check that the item has no shortcut.
    const struct {
        const char* item;
        const char* caption;
        const char* shortcut;
    } items[] = {
        {"MFile", "&Файл", ""},
        {"M2FileFolder", "Выб&ор папки...", "Ctrl+O"},
        {"M2FileSaveAs", "Записать отчет...", "Ctrl+S"},
        {"M2FileReView", "Обновить папку", "Ctrl+V"},
        {"M2FileSetPrint", "Настройка печати...", ""},
        {"M2FilePreView", "Предварительный просмотр...", "Ctrl+R"},
        {"M2FilePrint", "Печать отчета...", "Ctrl+P"},
        {"M2FileExit", "Выход", ""},
        {"MCalc", "&Расчет", ""},
        {"MGrad", "&Градуировать", ""},
        {"MProperty", "&Настройки", ""},
        {"MJournal", "&Журнал", ""},
        {"MHelp", "?", ""},
        {"M2Help", "Справка", "F1"},
        {"M2About", "О программе...", ""},
    };
    for (const auto& i : items) {
        auto* a = testsupport::child<QAction>(*w, i.item);
        EXPECT_EQ(a->text(), text(i.caption)) << i.item;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(i.shortcut))) << i.item;
    }
    // The File menu's separators are actions with object names (N1, N9, N13), so the expected list
    // includes them.
    std::vector<std::string> fileMenu;
    for (QAction* a : testsupport::child<QMenu>(*w, "MFile")->actions())
        fileMenu.push_back(a->objectName().toStdString());
    EXPECT_EQ(fileMenu,
              (std::vector<std::string>{"M2FileFolder", "M2FileSaveAs", "N1", "M2FileReView", "N9", "M2FileSetPrint",
                                        "M2FilePreView", "M2FilePrint", "N13", "M2FileExit"}));
    // Only the top-level menus; their items were checked above.
    std::vector<std::string> menuBar;
    for (QAction* a : w->menuBar()->actions())
        menuBar.push_back(a->objectName().toStdString());
    EXPECT_EQ(menuBar, (std::vector<std::string>{"MFile", "MCalc", "MGrad", "MProperty", "MJournal", "MHelp"}));

    // The five lists: identical columns, several rows, whole rows.
    for (const char* name : {"ListView_ChromCalc", "ListView_ChromGrad1", "ListView_ChromGrad2", "ListView_ChromGrad3",
                             "ListView_Accuracy"}) {
        // The same set-up is expected on each of the five lists.
        auto* list = testsupport::child<ChromListView>(*w, name);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        const char* const captions[] = {"Имя хроматограммы", "Дата", "Время", "Проба"};
        const int widths[] = {200, 60, 60, 400};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), text(captions[c]));
            EXPECT_EQ(list->header()->sectionSize(c), widths[c]);
        }
        // The header limits the column widths: asking for 30 on column 0 gives 80, asking for 500
        // on column 1 gives 200.
        list->header()->resizeSection(0, 30);
        EXPECT_EQ(list->header()->sectionSize(0), 80) << "minimum";
        list->header()->resizeSection(1, 500);
        EXPECT_EQ(list->header()->sectionSize(1), 200) << "maximum";
    }
}

TEST_F(MainWindow, StartUpFillsTheListsAndSelectsTheRememberedRows) {
    // Six rows for the calculation list, four in the folder used for all three mixtures.
    const std::string calc = chromFolder("calc", 6);
    const std::string mix = chromFolder("mix", 4);
    // The state names a missing accuracy folder, selections outside the list, a page that does not
    // exist and a height too large, to check that each is tolerated at start-up.
    writeState([&](StateImage& s) {
        s.setCalcFolder(calc);
        s.setGradFolder1(mix);
        s.setGradFolder2(mix);
        s.setGradFolder3(mix);
        s.setAccuracyFolder(dir.file("gone"));
        s.setSelCount(SelectionList::Calc, 4);
        s.setSelected(SelectionList::Calc, 0, 1);
        s.setSelected(SelectionList::Calc, 1, 3);
        // Of the four stored rows only 1 and 3 exist among six, so selectedCount below is 2.
        s.setSelected(SelectionList::Calc, 2, 5000);  // beyond the listed rows
        s.setSelected(SelectionList::Calc, 3, -7);
        s.setActivePage(9);           // no such page
        s.setCalcPageHeight(100000);  // taller than its panel
    });
    // Only FormCreate has run so far: the window has not been shown.
    auto w = open();
    ChromList& list = w->chromList(SelectionList::Calc);
    ChromListView& view = w->chromListView(SelectionList::Calc);
    EXPECT_EQ(list.lineCount(), 6u);
    EXPECT_EQ(list.selectedCount(), 2u);
    EXPECT_TRUE(list.isSelected(1));
    EXPECT_TRUE(list.isSelected(3));
    // The name column has a leading space.
    EXPECT_EQ(view.model()->index(0, 0).data().toString(), " 0001.chr");
    EXPECT_EQ(view.model()->index(2, 3).data().toString(), text("Гелий  баллон 2"));
    EXPECT_EQ(view.selectionModel()->selectedRows().size(), 2) << "the view shows the remembered rows";
    EXPECT_TRUE(view.selectionModel()->isRowSelected(3, {}));
    // Grad3 reads the same four-file folder as the other mixtures.
    EXPECT_EQ(w->chromList(SelectionList::Grad3).lineCount(), 4u);
    // The missing accuracy folder gives an empty list, not an error at creation.
    EXPECT_EQ(w->chromList(SelectionList::Accuracy).lineCount(), 0u);
    // Page 9 does not exist, so the first page is shown.
    EXPECT_EQ(testsupport::child<QTabWidget>(*w, "PageControl_Main")->currentIndex(), 0);
    // The status bar names the folder of the page shown, with its " Папка: " prefix.
    EXPECT_EQ(testsupport::child<QLabel>(*w, "StatusBar_FolderText")->text(),
              QString::fromStdString(" Папка: " + calc));
    EXPECT_TRUE(messages.shown.empty()) << "no folder error while the window is created";

    // Heights are checked only after showing, once layout has given the panel its size.
    ASSERT_TRUE(showActive(*w));
    auto* lower = testsupport::child<QTabWidget>(*w, "PageControl_Calc");
    // The stored 100000 does not fit the panel, so the design height is used instead.
    EXPECT_EQ(lower->height(), TFormMain::kDesignResultHeight) << "a stored height outside its panel is ignored";

    // Ctrl+clicking a third row enables Calculate (three parallels); a fourth disables it.
    auto ctrlClick = [&view](int row) {
        // Ctrl+click toggles one row without clearing the others, as a user would extend a
        // selection.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view.visualRect(view.model()->index(row, 0)).center());
    };
    // With two rows selected Calculate is off; three turns it on and a fourth turns it off again.
    EXPECT_FALSE(testsupport::child<QToolButton>(*w, "BCalc")->isEnabled());
    ctrlClick(0);
    EXPECT_TRUE(list.isSelected(0));
    EXPECT_TRUE(testsupport::child<QToolButton>(*w, "BCalc")->isEnabled());
    EXPECT_TRUE(testsupport::child<QAction>(*w, "MCalc")->isEnabled());
    ctrlClick(4);
    EXPECT_EQ(list.selectedCount(), 4u);
    EXPECT_FALSE(testsupport::child<QToolButton>(*w, "BCalc")->isEnabled());
    // A selection the core makes shows in the view.
    list.setSelected(4, false);
    // Deselecting row 4 in the core list updates the view and brings the count back to three,
    // which re-enables Calculate.
    EXPECT_FALSE(view.selectionModel()->isRowSelected(4, {}));
    EXPECT_TRUE(testsupport::child<QToolButton>(*w, "BCalc")->isEnabled());

    // The grids hold the reference data.
    ReferenceGridTable& grid = w->referenceGrid(ReferenceGrid::Data);
    // Row 0 holds headers padded with spaces, column 0 numbers right-aligned to four characters;
    // the current cell starts at row 1, column 3.
    EXPECT_EQ(grid.cell(0, 3), " Синоним ");
    EXPECT_EQ(grid.cell(1, 0), "   1");
    EXPECT_EQ(grid.cell(4, 1), "Азот");
    EXPECT_EQ(grid.cell(7, 3), "Диоксид углерода");
    EXPECT_EQ(w->referenceGrid(ReferenceGrid::GradControl).cell(3, 2), "0");
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentColumn(), 3);
}

// The grids of the reference data are made when their page is first shown, however it is
// shown: at once visible, laid out and filled, as a start that made them would show them.
TEST_F(MainWindow, TheReferenceGridsAreMadeAsTheirPageIsFirstShown) {
    // Each case stores a start page and then reaches the reference page another way: the grids
    // must look the same however they were made.
    struct Case {
        const char* what;
        std::uint8_t storedPage;
        std::function<void(QTabWidget*)> show;
    };
    const std::vector<Case> cases = {
        {.what = "a click on the tab", .storedPage = 0, .show = [](QTabWidget* p) { clickTab(p, 3); }},
        {.what = "the keyboard", .storedPage = 1, .show = [](QTabWidget* p) { p->setCurrentIndex(3); }},
        {.what = "the page shown at start", .storedPage = 3, .show = [](QTabWidget*) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeState([&c](StateImage& s) { s.setActivePage(c.storedPage); });
        auto w = open();
        ASSERT_TRUE(showActive(*w));
        // Before the page is shown the grid exists only when the stored start page is the
        // reference page itself.
        EXPECT_EQ(w->findChild<ReferenceGridTable*>("StringGrid_Data") != nullptr, c.storedPage == 3)
            << "no grid is made before its page is shown";
        auto* pages = testsupport::child<QTabWidget>(*w, "PageControl_Main");
        c.show(pages);
        // The page change is asserted first, since later checks only make sense if the page really
        // changed.
        ASSERT_EQ(pages->currentIndex(), 3);

        // Nothing painted in between: shown where the page is, filled, its cell current.
        auto* grid = w->findChild<ReferenceGridTable*>("StringGrid_Data");
        // Looked up again because in the first two cases the grid was just created by the page
        // change.
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(grid->isVisible());
        // The grid fills the page exactly, so it was laid out before any paint.
        EXPECT_EQ(grid->geometry(), testsupport::child<QWidget>(*w, "Tab_DataComponent")->rect());
        EXPECT_EQ(grid->cell(0, 3), " Синоним ");
        EXPECT_EQ(grid->cell(4, 1), "Азот");
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(grid->currentColumn(), 3);
        // Widths in letters of the grid's own font.
        const int letter = QFontMetrics(grid->font()).horizontalAdvance(QString::fromUtf8("н"));
        // Column widths are a number of letters times the width of one letter in the grid's font:
        // 19 for column 1 of the components grid.
        EXPECT_EQ(grid->columnWidth(1), 19 * letter);
        // Also built, though its data page is not the one shown.
        auto* control = w->findChild<ReferenceGridTable*>("StringGrid_DataGradControl");
        ASSERT_NE(control, nullptr);
        // The components data page is current, so the control mixture grid is hidden; its widths
        // and cells are still set.
        EXPECT_FALSE(control->isVisible()) << "its page is not the one shown";
        EXPECT_EQ(control->columnWidth(2), 25 * letter);
        EXPECT_EQ(control->cell(3, 2), "0");
    }
}

TEST_F(MainWindow, StoredPageAndHeightsAreRestored) {
    writeState([](StateImage& s) {
        // Page 2 is the accuracy page; its lower panel height is stored separately.
        s.setActivePage(2);
        s.setAccuracyPageHeight(120);
    });
    auto w = open();
    // The page is restored by FormCreate, before the window is shown.
    EXPECT_EQ(testsupport::child<QTabWidget>(*w, "PageControl_Main")->currentIndex(), 2);
    ASSERT_TRUE(showActive(*w));
    // The height is applied once the window is shown and laid out.
    EXPECT_EQ(testsupport::child<QTabWidget>(*w, "PageControl_DataAccuracy")->height(), 120);
}

TEST_F(MainWindow, WindowShortcutsOnEveryPage) {
    auto w = open();
    ASSERT_TRUE(showActive(*w));
    auto* pages = testsupport::child<QTabWidget>(*w, "PageControl_Main");
    // Pages 0 to 3: calculation, calibration, accuracy and reference data.
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        clickTab(pages, page);
        ASSERT_EQ(pages->currentIndex(), page);
        // Each page gets focus on its own main widget: the components grid on page 3, otherwise
        // the page's chromatogram list (Grad1 on the calibration page).
        QWidget* focus = page == 3 ? static_cast<QWidget*>(&w->referenceGrid(ReferenceGrid::Data))
                                   : static_cast<QWidget*>(&w->chromListView(page == 0   ? SelectionList::Calc
                                                                             : page == 1 ? SelectionList::Grad1
                                                                                         : SelectionList::Accuracy));
        focus->setFocus();
        w->calls.clear();
        // Alt+Return opens the settings, Ctrl+J the journal, whichever widget has focus.
        QTest::keyClick(focus, Qt::Key_Return, Qt::AltModifier);
        QTest::keyClick(focus, Qt::Key_J, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_F9);
        // Nothing is selected on any page, so Calculate is disabled and F9 runs nothing.
        EXPECT_EQ(w->calls, (std::vector<std::string>{"BPropertyClick", "MJournalClick"}))
            << "F9 is swallowed while Calculate is disabled";
    }
}

TEST_F(MainWindow, F9CalculatesOnlyWhileCalculateIsEnabled) {
    const std::string calc = chromFolder("calc", 3);
    writeState([&](StateImage& s) { s.setCalcFolder(calc); });
    auto w = open();
    ASSERT_TRUE(showActive(*w));
    ChromListView& view = w->chromListView(SelectionList::Calc);
    view.setFocus();
    // Selecting three rows through the core list enables Calculate, as a user selection would.
    for (std::size_t i = 0; i < 3; ++i)
        w->chromList(SelectionList::Calc).setSelected(i, true);
    QTest::keyClick(&view, Qt::Key_F9);
    // Shift+F9 is not the shortcut: only the plain F9 is recorded.
    QTest::keyClick(&view, Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_EQ(w->calls, (std::vector<std::string>{"BCalcClick"}));

    // On the reference data F9 does nothing, and nothing else gets it.
    clickTab(testsupport::child<QTabWidget>(*w, "PageControl_Main"), 3);
    // Cleared so that only what F9 does on the reference page is checked.
    w->calls.clear();
    // On the grid F9 is neither a command nor an edit key.
    QTest::keyClick(&w->referenceGrid(ReferenceGrid::Data), Qt::Key_F9);
    EXPECT_TRUE(w->calls.empty());
    EXPECT_EQ(w->referenceGrid(ReferenceGrid::Data).findChild<QLineEdit*>("CellEditor"), nullptr) << "no editor opened";
}

TEST_F(MainWindow, CtrlVPastesIntoACellEditorAndRefreshesElsewhere) {
    auto w = open();
    ASSERT_TRUE(showActive(*w));
    // The clipboard is set first so the paste in the cell editor below has known text.
    QApplication::clipboard()->setText("Ne2");

    // Ctrl+V on a list is Refresh.
    QTest::keyClick(&w->chromListView(SelectionList::Calc), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->calls, (std::vector<std::string>{"BReviewClick"}));

    clickTab(testsupport::child<QTabWidget>(*w, "PageControl_Main"), 3);
    ReferenceGridTable& grid = w->referenceGrid(ReferenceGrid::Data);
    grid.setFocus();
    grid.setCurrentCell(2, 3);
    // Opens the cell editor on row 2, column 3 of the components grid.
    grid.dblClick();
    auto* editor = grid.findChild<QLineEdit*>("CellEditor");
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->clear();
    w->calls.clear();
    // Inside a cell editor Ctrl+V is the editor's paste; the window's Refresh shortcut must not
    // fire.
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "Ne2");
    EXPECT_TRUE(w->calls.empty()) << "Refresh is not run while a cell is edited";
}

TEST_F(MainWindow, CellEditorsTakeOnlyTheAllowedKeys) {
    auto w = open();
    ASSERT_TRUE(showActive(*w));
    clickTab(testsupport::child<QTabWidget>(*w, "PageControl_Main"), 3);
    // Data page 1 holds the first mixture's grid.
    clickTab(testsupport::child<QTabWidget>(*w, "PageControl_Data"), 1);
    ReferenceGridTable& grid = w->referenceGrid(ReferenceGrid::Grad1);
    grid.setFocus();
    // Row 2, column 2 is a number cell of that grid.
    grid.setCurrentCell(2, 2);
    grid.dblClick();
    auto* editor = grid.findChild<QLineEdit*>("CellEditor");
    ASSERT_NE(editor, nullptr);
    editor->clear();
    // Traced: "1" kept, "." becomes ",", "5" kept, the second "," refused, "a" and "-" refused,
    // "7" kept, giving "1,57".
    QTest::keyClicks(editor, "1.5,a-7");
    EXPECT_EQ(editor->text(), "1,57");
    // 4 characters plus 13 typed would make 17; the editor stops at 14.
    QTest::keyClicks(editor, "1234567890123");
    EXPECT_EQ(editor->text().size(), 14);
}

// Delete, selection and the clipboard's cut are editing keys: they work in every grid editor,
// in a full synonym cell too; only typed characters go through the filter.
TEST_F(MainWindow, EditingKeysWorkInEveryCellEditor) {
    // The keys are checked on each of the five grids.
    auto w = open();
    ASSERT_TRUE(showActive(*w));
    clickTab(testsupport::child<QTabWidget>(*w, "PageControl_Main"), 3);
    auto* dataPages = testsupport::child<QTabWidget>(*w, "PageControl_Data");
    struct Case {
        ReferenceGrid grid;
        // The length limit per grid: 24 letters for a synonym, 14 characters for the first
        // mixture; the other two cases are ordinary values.
        const char* full;  // a cell as long as it may be
        const char* afterDelete;
    };
    // Each case types a full or valid cell, deletes its first character, then cuts what is left.
    const Case cases[] = {
        {.grid = ReferenceGrid::Data, .full = "ABCDEFGHIJKLMNOPQRSTUVWX", .afterDelete = "BCDEFGHIJKLMNOPQRSTUVWX"},
        {.grid = ReferenceGrid::Grad1, .full = "12345678901234", .afterDelete = "2345678901234"},
        {.grid = ReferenceGrid::Grad2, .full = "1,5", .afterDelete = ",5"},
        {.grid = ReferenceGrid::Grad3, .full = "75", .afterDelete = "5"},
        {.grid = ReferenceGrid::GradControl, .full = "0,25", .afterDelete = ",25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.grid));
        // Relies on each ReferenceGrid value being the index of that grid's data page.
        dataPages->setCurrentIndex(static_cast<int>(c.grid));
        ReferenceGridTable& grid = w->referenceGrid(c.grid);
        // Row 2 of each grid; the Data case types a full 24-letter synonym.
        QLineEdit* editor = typeIntoCell(grid, 2, c.full);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->text(), QString::fromUtf8(c.full));
        // Delete at position 0 removes the first character even when the cell is at its limit.
        editor->setCursorPosition(0);
        QTest::keyClick(editor, Qt::Key_Delete);
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.afterDelete));
        // Shift+End selects the rest, Ctrl+X cuts it.
        QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
        // With the rest selected by Shift+End, Ctrl+X empties the editor and puts the cut text on
        // the clipboard.
        QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(editor->text(), "");
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.afterDelete));
        // Escape ends this editor before the loop moves to the next grid's page.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// A cell still being edited is what the checks see: refused with the check's message, or
// taken over and journalled, whichever way the page is left.
TEST_F(MainWindow, AnOpenCellEditIsCheckedOnATabClick) {
    // Leaving by a click on the first tab.
    leavingTheReferenceDataChecksAnOpenEdit([](QTabWidget* pages) { clickTab(pages, 0); });
}

// The keyboard's page change comes as a changed page, not a click.
TEST_F(MainWindow, AnOpenCellEditIsCheckedOnAKeyboardPageChange) {
    // setCurrentIndex changes the page without any click, as a keyboard page change does.
    leavingTheReferenceDataChecksAnOpenEdit([](QTabWidget* pages) { pages->setCurrentIndex(0); });
}

// Closing by the close box takes over what an open editor holds and saves it, or refuses
// with the check's message and keeps the window.
TEST_F(MainWindow, AnOpenCellEditIsCheckedAndSavedWhenTheWindowCloses) {
    // Starting on the reference page, so its grid exists without switching.
    writeState([](StateImage& s) { s.setActivePage(3); });
    auto w = open();
    ASSERT_TRUE(showActive(*w));
    ReferenceGridTable& grid = w->referenceGrid(ReferenceGrid::Data);
    ASSERT_NE(typeIntoCell(grid, 2, "Неон"), nullptr);
    // close() returns false while the open edit holds a duplicate name; the window stays open.
    EXPECT_FALSE(w->close());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "В справочных данных обнаружены одинаковые имена компонентов: Неон");
    // Nothing is written while the check fails: the synonym file still does not exist.
    EXPECT_FALSE(platform::fileExists(dir.file("synonymdravik.dat")));

    // Row 2 gets its old name back; moving to row 3 opens that row's editor while row 2's value is
    // pending.
    ASSERT_NE(typeIntoCell(grid, 2, "Водород"), nullptr);
    ASSERT_NE(typeIntoCell(grid, 3, "O2x"), nullptr);
    // The close now succeeds, and both edits are saved, the one still open in its editor as well.
    EXPECT_TRUE(w->close());
    ReferenceData saved;
    // Reads back what the close wrote into the temporary folder.
    ASSERT_TRUE(LoadReferenceData(dir.path(), saved).ok());
    EXPECT_EQ(saved.SynonymList[2], "O2x");
    EXPECT_EQ(saved.SynonymList[1], "Водород");
}

// The designed widths are counted in letters of "MS Sans Serif", which the program takes as
// Liberation Sans: at the design size every result list shows all its columns and seven
// rows, and every chromatogram list its dates whole.
TEST_F(MainWindow, AtTheDesignSizeEveryListShowsWhatItHolds) {
    // The design font is requested at its design pixel size; the assert stops the test early if
    // this machine substitutes a different font, which would change every width below.
    QFont design("MS Sans Serif");
    design.setPixelSize(11);
    ASSERT_EQ(QFontInfo(design).family(), "Liberation Sans");
    // Dates as the laboratory's locale writes them, all ten characters.
    const std::string chroms = dir.file("chroms");
    // Four chromatograms named 0001.chr to 0004.chr, each with a ten-character date and a
    // different time.
    platform::createFolder(chroms);
    for (int i = 0; i < 4; ++i) {
        testsupport::ChromSpec spec;
        spec.dateText = "28.08.2026";
        spec.timeText = "10:00:0" + std::to_string(i);
        testsupport::ChromBuilder(spec).write(chroms + "/000" + std::to_string(i + 1) + ".chr");
    }
    // Every list reads the same folder, so each has four rows to measure.
    writeState([&](StateImage& s) {
        s.setCalcFolder(chroms);
        s.setGradFolder1(chroms);
        s.setGradFolder2(chroms);
        s.setGradFolder3(chroms);
        s.setAccuracyFolder(chroms);
    });
    auto w = open();
    ASSERT_TRUE(showActive(*w));
    // The window opens at its design size; if not, none of the fitting checks mean anything.
    ASSERT_EQ(w->size(), QSize(TFormMain::kDesignWidth, TFormMain::kDesignHeight));
    auto* pages = testsupport::child<QTabWidget>(*w, "PageControl_Main");
    auto* mixtures = testsupport::child<QTabWidget>(*w, "PageControl_MainGrad");
    // One case per chromatogram list, with the result list on the same page.
    const struct {
        int page;
        const char* resultList;
        SelectionList chromList;
    } cases[] = {
        {.page = 0, .resultList = "LMDListBox_Comp", .chromList = SelectionList::Calc},
        {.page = 1, .resultList = "LMDListBox_Grad", .chromList = SelectionList::Grad1},
        {.page = 1, .resultList = "LMDListBox_Grad", .chromList = SelectionList::Grad2},
        {.page = 1, .resultList = "LMDListBox_Grad", .chromList = SelectionList::Grad3},
        {.page = 2, .resultList = "LMDListBox_Accuracy", .chromList = SelectionList::Accuracy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resultList);
        clickTab(pages, c.page);
        // The mixture tab index is the list's offset from Grad1, so Grad1 to Grad3 must stay
        // consecutive in SelectionList.
        if (c.page == 1) clickTab(mixtures, static_cast<int>(c.chromList) - static_cast<int>(SelectionList::Grad1));
        // Lets the page switch's layout finish before sizes are read.
        QApplication::processEvents();
        auto* results = testsupport::child<ResultListBox>(*w, c.resultList);
        ASSERT_TRUE(results->isVisible());
        // All its columns, and room for seven rows.
        EXPECT_LE(results->header()->length(), results->viewport()->width());
        EXPECT_FALSE(results->horizontalScrollBar()->isVisible());
        // Seven rows of the list's fixed row height must fit in the viewport.
        EXPECT_GE(results->viewport()->height(), 7 * ResultListBox::kRowHeight);

        ChromListView& list = w->chromListView(c.chromList);
        ASSERT_TRUE(list.isVisible());
        ASSERT_GT(list.model()->rowCount(), 0);
        // A cell's text stands between the item view's margins; what does not fit is elided.
        const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
        const QFontMetrics metrics(list.font());
        for (int row = 0; row < list.model()->rowCount(); ++row) {
            const QModelIndex date = list.model()->index(row, 1);
            const QString text = date.data().toString();
            ASSERT_EQ(text.size(), 10) << qtsupport::utf8(text);
            // Each date's width plus the margins must fit the date column, or the date would be
            // elided.
            EXPECT_LE(metrics.horizontalAdvance(text) + margins, list.columnWidth(1)) << qtsupport::utf8(text);
        }
    }
}

TEST_F(MainWindow, LeavingTheReferenceDataWithAFailingCheckKeepsThePage) {
    auto w = open();
    ASSERT_TRUE(showActive(*w));
    auto* pages = testsupport::child<QTabWidget>(*w, "PageControl_Main");
    clickTab(pages, 3);
    ASSERT_EQ(pages->currentIndex(), 3);
    // On the reference page printing is enabled when a printer exists.
    EXPECT_TRUE(testsupport::child<QAction>(*w, "M2FilePrint")->isEnabled()) << "reference data with a printer";
    // The folder command and the status bar's folder are for chromatogram pages only.
    EXPECT_FALSE(testsupport::child<QToolButton>(*w, "BFolder")->isEnabled());
    EXPECT_EQ(testsupport::child<QLabel>(*w, "StatusBar_FolderText")->text(), "");
    clickTab(testsupport::child<QTabWidget>(*w, "PageControl_Data"), 2);
    // The title adds the page caption and the data page caption.
    EXPECT_EQ(w->windowTitle(), text("Vuvuzev a vudar V1.2, прибор № 1 - Исходные данные - Градуировочная смесь 2"));

    // Row 3's synonym is cleared, which leaves one component without a synonym.
    w->referenceGrid(ReferenceGrid::Data).setCell(3, 3, "");
    // The click is refused: the page stays and the message names the component whose synonym is
    // missing.
    clickTab(pages, 1);
    EXPECT_EQ(pages->currentIndex(), 3);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Не заданы синонимы компонентов: Кислород");

    // The keyboard's way out is refused as well.
    pages->setCurrentIndex(0);
    // The page change is undone and a second message is shown.
    EXPECT_EQ(pages->currentIndex(), 3);
    EXPECT_EQ(messages.shown.size(), 2u);

    // With a synonym restored the leave succeeds and the value is taken into the program's data.
    w->referenceGrid(ReferenceGrid::Data).setCell(3, 3, "O2");
    clickTab(pages, 1);
    EXPECT_EQ(pages->currentIndex(), 1);
    // The calibration page has no results to print yet, so Print turns off there.
    EXPECT_FALSE(testsupport::child<QAction>(*w, "M2FilePrint")->isEnabled()) << "no calibration yet";
    EXPECT_EQ(ctx.Reference.SynonymList[2], "O2");
    const auto events = journalEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "9 Изменен набор синонимов");
}

// The icon theme a test sets, put back as it was afterwards.
class ScopedIconThemes {
public:
    // Saves the search paths, theme and fallback theme, which are process-wide, and sets the
    // test's; the destructor puts them back.
    ScopedIconThemes(const QStringList& searchPaths, const QString& theme, const QString& fallback)
        : paths_(QIcon::themeSearchPaths()), theme_(QIcon::themeName()), fallback_(QIcon::fallbackThemeName()) {
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(theme);
        QIcon::setFallbackThemeName(fallback);
    }
    ~ScopedIconThemes() {
        QIcon::setThemeSearchPaths(paths_);
        QIcon::setThemeName(theme_);
        QIcon::setFallbackThemeName(fallback_);
    }
    // Not copyable, so the saved settings are restored once.
    ScopedIconThemes(const ScopedIconThemes&) = delete;
    ScopedIconThemes& operator=(const ScopedIconThemes&) = delete;

private:
    // The values to restore when the object is destroyed.
    QStringList paths_;
    QString theme_, fallback_;
};

// An icon theme holding one 16-pixel action icon of one colour.
void writeIconTheme(const std::string& folder, const char* icon, Qt::GlobalColor colour) {
    // The directory layout named in the index below must exist before the icon is saved into it.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/16x16/actions")));
    // A minimal theme index: one fixed-size 16-pixel directory for actions.
    const std::string index =
        "[Icon Theme]\nName=Test\nDirectories=16x16/actions\n\n"
        "[16x16/actions]\nSize=16\nType=Fixed\n";
    // ASSERT here returns only from this helper; callers wrap it in ASSERT_NO_FATAL_FAILURE so the
    // test stops too.
    ASSERT_TRUE(platform::writeWholeFile(folder + "/index.theme", index.data(), index.size()));
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    // The file is named by the icon's standard name, which is how a theme lookup finds it.
    ASSERT_TRUE(image.save(QString::fromStdString(folder + "/16x16/actions/" + icon + ".png")));
}

// Converting to ARGB32 lets images from a PNG and from the style compare equal when their pixels
// match, since QImage equality also compares formats.
QImage iconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

// Each command shows the desktop theme's icon by its standard name, and Qt's own where the
// theme has none; a desktop that names only "hicolor" gets the default theme's. Menu item and
// tool button show the same one.
TEST_F(MainWindow, CommandIconsComeFromTheThemeWithQtsOwnAsTheFallback) {
    // Two themes in one search path: one with only a print icon in red, one with only an
    // open-folder icon in blue.
    const std::string icons = dir.file("icons");
    // The first theme, which holds only the red print icon.
    ASSERT_NO_FATAL_FAILURE(writeIconTheme(icons + "/Desk", "document-print", Qt::red));
    ASSERT_NO_FATAL_FAILURE(writeIconTheme(icons + "/Adwaita", "folder-open", Qt::blue));
    const QStringList searchPaths = {QString::fromStdString(icons)};
    {
        // The fallback names a theme that does not exist, so any icon the first theme lacks comes
        // from the style.
        const ScopedIconThemes themes(searchPaths, "Desk", "none");
        auto w = open();
        // The theme's red print icon is used on the button and in the menu alike.
        EXPECT_EQ(iconImage(testsupport::child<QToolButton>(*w, "BPrint")->icon()).pixelColor(8, 8), QColor(Qt::red));
        EXPECT_EQ(iconImage(testsupport::child<QAction>(*w, "M2FilePrint")->icon()).pixelColor(8, 8), QColor(Qt::red));
        // The first theme has no open-folder icon, so the style's standard icon is shown.
        EXPECT_EQ(iconImage(testsupport::child<QToolButton>(*w, "BFolder")->icon()),
                  iconImage(w->style()->standardIcon(QStyle::SP_DirOpenIcon)));
        // The commands of the menu bar show their captions there, their icons on the buttons.
        EXPECT_TRUE(testsupport::child<QAction>(*w, "MCalc")->icon().isNull());
        // The tool button for the same command has an icon.
        EXPECT_FALSE(testsupport::child<QToolButton>(*w, "BCalc")->icon().isNull());
    }
    {
        // A desktop naming only "hicolor" makes the window use its default theme, which finds the
        // blue folder icon.
        const ScopedIconThemes themes(searchPaths, "hicolor", "none");
        auto w = open();
        // Blue comes from the second theme in the search path.
        EXPECT_EQ(iconImage(testsupport::child<QToolButton>(*w, "BFolder")->icon()).pixelColor(8, 8), QColor(Qt::blue));
        // Help has no icon in either theme, so the style's help icon is used.
        EXPECT_EQ(iconImage(testsupport::child<QToolButton>(*w, "BHelp")->icon()),
                  iconImage(w->style()->standardIcon(QStyle::SP_DialogHelpButton)));
    }

    // Without any theme every button still shows an icon of its own.
    const ScopedIconThemes none({}, "", "");
    // With no theme, search path or fallback set, every icon must come from the window itself or
    // the style.
    auto w = open();
    std::vector<std::pair<std::string, QImage>> shown;
    // All tool buttons on the bar, including any the bar creates itself.
    for (QToolButton* b : testsupport::child<QToolBar>(*w, "ToolBar_Main")->findChildren<QToolButton*>()) {
        // Skips buttons whose name does not start with 'B'.
        if (!b->objectName().startsWith('B')) continue;  // the tool bar's own extension button
        const QImage image = iconImage(b->icon());
        EXPECT_FALSE(image.isNull()) << b->objectName().toStdString();
        // Each button's image is compared with those already seen, so no two buttons share an
        // icon.
        for (const auto& [name, other] : shown)
            EXPECT_NE(image, other) << b->objectName().toStdString() << " looks like " << name;
        shown.emplace_back(b->objectName().toStdString(), image);
    }
    // Ten named buttons: every command on the tool bar.
    EXPECT_EQ(shown.size(), 10u);
}

namespace {

// The set-up dialog's accepting button: the OK of its own button box.
QPushButton* acceptButton(QDialog& dialog) {
    // Only direct children, so a button box nested deeper in the dialog is not taken; with no box,
    // nullptr is returned.
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    // The OK button of the dialog's own box.
    return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
}

}  // namespace

// Файл → Настройка печати… opens the printer set-up titled and buttoned as such; what is
// chosen there (the paper in the printer's properties, the copies) stays, also when it is
// accepted again untouched, and nothing is printed.
TEST_F(MainWindow, PrinterSetUpReadsAsSetUpKeepsWhatIsChosenAndPrintsNothing) {
    // Needs a real print queue, so the test is skipped where none is available.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "no printer (scripts/start-cups.sh starts a queue)";
    // The reference page, where the printer commands are enabled.
    writeState([](StateImage& s) { s.setActivePage(3); });
    // A working window with the system's printers, so the real set-up dialog opens.
    auto w = open<TFormMain>(Printers::System);
    // The report printer exists after creation when a system printer is available.
    ASSERT_NE(ctx.ReportPrinter, nullptr);
    // Answers each modal dialog by its object name when it opens and records the dialogs shown.
    testsupport::ModalScript script;
    // Sets two copies, then opens the properties dialog, which the second answer handles before
    // this one accepts.
    script.answerDialog("PrinterSetupDialog", [](QDialog& setup) {
        setup.findChild<QSpinBox*>("copies")->setValue(2);
        setup.findChild<QPushButton*>("properties")->click();  // the paper, answered below
        acceptButton(setup)->click();
    });
    // Chooses A5 paper and landscape in the properties dialog, then accepts it.
    script.answerDialog("QPrintPropertiesDialog", [](QDialog& properties) {
        auto* paper = properties.findChild<QComboBox*>("pageSizeCombo");
        paper->setCurrentIndex(paper->findText("A5"));
        properties.findChild<QRadioButton*>("landscape")->click();
        acceptButton(properties)->click();
    });
    // Triggers the menu item as a user would; it returns once the dialogs are closed.
    ASSERT_TRUE(testsupport::triggerAction(*w, "M2FileSetPrint"));
    // Two dialogs: the set-up and its properties.
    ASSERT_EQ(script.dialogs.size(), 2u);
    EXPECT_EQ(script.dialogs[0].title.toStdString(), "Настройка печати");
    // An OK button and no "Печать" button: the dialog reads as a set-up, not as a print dialog.
    EXPECT_TRUE(script.dialogs[0].texts.contains(QString::fromUtf8("ОК")))
        << script.dialogs[0].texts.join(" | ").toStdString();
    EXPECT_FALSE(script.dialogs[0].texts.contains(QString::fromUtf8("Печать")))
        << script.dialogs[0].texts.join(" | ").toStdString();

    // Reads the chosen paper, orientation and copies back from the printer's description.
    auto expectChosen = [&] {
        const PrinterDescription chosen = ctx.ReportPrinter->describe();
        using V = exchange::INFORM_PRINTER_DATA;
        // The paper code for A5, as the device-mode array stores it.
        EXPECT_EQ(chosen.dm[V::dmPaperSize], devModePaperCode(PaperKind::A5));
        EXPECT_TRUE(chosen.landscape);
        EXPECT_EQ(chosen.dm[V::dmCopies], 2);
    };
    expectChosen();

    // Accepted again as it opens: the paper and copies chosen stay.
    script.answerDialog("PrinterSetupDialog", [](QDialog& setup) { acceptButton(setup)->click(); });
    // Opened again and accepted as it stands; the earlier choices must survive.
    ASSERT_TRUE(testsupport::triggerAction(*w, "M2FileSetPrint"));
    // Only the set-up opens this time, giving three dialogs in all.
    ASSERT_EQ(script.dialogs.size(), 3u);
    expectChosen();

    // Nothing printed: the printing program was never started, nothing was said.
    EXPECT_TRUE(processes.starts.empty());
    // No message box and no scripted box appeared.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(MainWindow, WithoutAPrinterTheReportCommandsStayDisabled) {
    // Set before open(), so the window sees no printer when it is created.
    printers.count = 0;
    // The reference page, where a printer would enable the report commands.
    writeState([](StateImage& s) { s.setActivePage(3); });
    auto w = open();
    EXPECT_EQ(testsupport::child<QTabWidget>(*w, "PageControl_Main")->currentIndex(), 3);
    // Every command that needs a printer stays off.
    for (const char* name : {"M2FileSaveAs", "M2FilePreView", "M2FilePrint", "M2FileSetPrint"})
        EXPECT_FALSE(testsupport::child<QAction>(*w, name)->isEnabled()) << name;
    for (const char* name : {"BSaveAs", "BPreView", "BPrint"})
        EXPECT_FALSE(testsupport::child<QToolButton>(*w, name)->isEnabled()) << name;
    // Commands that need no printer stay on.
    for (const char* name : {"M2FileReView", "MProperty", "MJournal", "M2Help", "M2About", "M2FileExit"})
        EXPECT_TRUE(testsupport::child<QAction>(*w, name)->isEnabled()) << name;
}

TEST_F(MainWindow, FolderCommandRefillsTheListAndNamesTheFolder) {
    // Five chromatograms in the folder the dialog will return.
    const std::string chosen = chromFolder("acc", 5);
    auto w = open();
    ASSERT_TRUE(showActive(*w));
    // The accuracy page, so the folder command applies to the accuracy list.
    clickTab(testsupport::child<QTabWidget>(*w, "PageControl_Main"), 2);
    // The fake folder dialog returns this path the next time it is shown.
    folders.answers = {chosen};
    // Ctrl+O on the list opens the folder dialog.
    QTest::keyClick(&w->chromListView(SelectionList::Accuracy), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(folders.setups.size(), 1u);
    EXPECT_EQ(folders.setups[0].prompt, "Выберите папку c хроматограммами для контроля точности измерений");
    // With no accuracy folder stored, the dialog starts at the default folder under the
    // executable's folder.
    EXPECT_EQ(folders.setups[0].selectedFolder, dir.path() + "Chroms/Chrom1");
    EXPECT_EQ(w->chromList(SelectionList::Accuracy).lineCount(), 5u);
    EXPECT_EQ(testsupport::child<QLabel>(*w, "StatusBar_FolderText")->text(),
              QString::fromStdString(" Папка: " + chosen));
    // Event 3 names the kind of folder chosen and the path.
    EXPECT_EQ(journalEvents().back(), "3 Выбрана папка c хроматограммами для контроля точности измерений - " + chosen);
}

TEST_F(MainWindow, ClosingSavesPlacementSelectionsAndJournalsTheExit) {
    // Fourteen rows, more than the state file keeps.
    const std::string mix = chromFolder("mix", 14);
    writeState([&](StateImage& s) {
        s.setGradFolder1(mix);
        s.setActivePage(1);
    });
    auto w = open();
    ASSERT_TRUE(showActive(*w));
    // Selects every row through the view, which also selects them in the core list.
    w->chromListView(SelectionList::Grad1).selectAll();
    EXPECT_EQ(w->chromList(SelectionList::Grad1).selectedCount(), 14u);
    EXPECT_TRUE(w->close());
    const StateImage s = readState();
    // Only ten selections fit in the state; the first ten rows are kept, so entry 9 is row 9.
    ASSERT_EQ(s.Grad1SelCount(), 10);
    EXPECT_EQ(s.Grad1Selected(9), 9);
    EXPECT_EQ(s.ActivePage(), 1);
    EXPECT_EQ(s.WindowWidth(0), w->width());
    EXPECT_EQ(s.WindowHeight(0), w->height());
    // Mode 0 is what a shown, not maximised window saves here.
    EXPECT_EQ(s.WindowMode(0), 0);
    // The grad page's lower panel was left at its design height.
    EXPECT_EQ(s.GradPageHeight(), TFormMain::kDesignResultHeight);
    EXPECT_EQ(journalEvents().back(), "7 Выход из программы.");
    // The state object is released once the window closes.
    EXPECT_FALSE(ctx.StateImage) << "the run-time objects are freed";
}

// ---- The working commands ---------------------------------------------------------------

// F9 on three builder-made chromatograms selected through the state: the measurement
// control fills the result list, event 10 names the files, the report commands come on.
// Refresh (Ctrl+V) afterwards rescans with nothing selected, so Calculate goes off with the
// selection while the results and the report commands stay.
TEST_F(MainWindow, F9RunsTheMeasurementControlAndRefreshKeepsItsResults) {
    // The folder path ends with '/'.
    const std::string folder = dir.file("calc") + "/";
    platform::createFolder(folder);
    // Three matching chromatograms and the reference data they need, written by the builder.
    const testsupport::CalcSet set = testsupport::CalcSetBuilder(testsupport::CalcSetSpec::helium(3)).write(folder);
    // The reference data goes next to the executable before the window reads it at creation.
    ASSERT_TRUE(SaveReferenceData(dir.path(), set.reference));
    // Rows 0 to 2 are selected through the state, so Calculate is enabled right after start.
    writeState([&](StateImage& s) {
        s.setCalcFolder(folder);
        s.setSelCount(SelectionList::Calc, 3);
        for (int k = 0; k < 3; ++k)
            s.setSelected(SelectionList::Calc, k, k);
    });
    // A working window: F9 runs the real measurement control.
    auto w = open<TFormMain>();
    ASSERT_TRUE(showActive(*w));
    ChromList& list = w->chromList(SelectionList::Calc);
    ChromListView& view = w->chromListView(SelectionList::Calc);
    ASSERT_EQ(list.selectedCount(), 3u);
    // No results yet, so printing is off.
    EXPECT_FALSE(testsupport::child<QToolButton>(*w, "BPrint")->isEnabled());

    view.setFocus();
    // F9 runs the calculation synchronously; it has finished when keyClick returns.
    QTest::keyClick(&view, Qt::Key_F9);
    // Any message box means the calculation met an error, so each becomes a failure.
    for (const auto& m : messages.shown)
        ADD_FAILURE() << "box: " << m.text;
    std::string names;
    // Builds " a.chr, b.chr, c.chr": a space before the first name, a comma and space before each
    // next one.
    for (const std::string& path : set.sources.paths)
        names += (names.empty() ? " " : ", ") + path.substr(path.rfind('/') + 1);
    // Event 10 lists the file names without their folder.
    EXPECT_EQ(journalEvents().back(), "10 Выполнено измерение, файлы:" + names);
    const ResultList& results = w->resultLists().list(ControlKind::Measurement);
    EXPECT_GT(results.lineCount(), 0u);
    EXPECT_TRUE(w->core().Results.CalcDone);
    for (const char* name : {"BPrint", "BPreView", "BSaveAs"})
        EXPECT_TRUE(testsupport::child<QToolButton>(*w, name)->isEnabled()) << name;
    // The running flag is cleared when the calculation ends.
    EXPECT_FALSE(w->commands()->CalcRunning);

    // Kept to show that Refresh does not change the results.
    const std::size_t rows = results.lineCount();
    ASSERT_TRUE(testsupport::child<QToolButton>(*w, "BCalc")->isEnabled());
    // Refresh rescans the folder and clears the selection.
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(list.lineCount(), 3u);
    EXPECT_EQ(list.selectedCount(), 0u);
    EXPECT_TRUE(view.selectionModel()->selectedRows().isEmpty());
    // The result list still holds what the calculation produced.
    EXPECT_EQ(results.lineCount(), rows);
    // With nothing selected Calculate turns off in both the button and the menu.
    EXPECT_FALSE(testsupport::child<QToolButton>(*w, "BCalc")->isEnabled());
    EXPECT_FALSE(testsupport::child<QAction>(*w, "MCalc")->isEnabled());
    for (const char* name : {"BPrint", "BPreView", "BSaveAs"})
        EXPECT_TRUE(testsupport::child<QToolButton>(*w, name)->isEnabled()) << name;
    EXPECT_TRUE(testsupport::child<QToolButton>(*w, "BFolder")->isEnabled());
}

// Ctrl+J starts the viewer for this instrument; with its window open, the next Ctrl+J (or
// the menu item) brings that window to the front and starts nothing.
TEST_F(MainWindow, JournalStartsTheViewerOnceThenBringsItToTheFront) {
    // An empty file is enough: the fake process starter records the start without running
    // anything.
    const std::string viewer = dir.file(std::string(texts::kJournalViewer));
    ASSERT_TRUE(platform::writeWholeFile(viewer, nullptr, 0));
    auto w = open<TFormMain>();
    ASSERT_TRUE(showActive(*w));

    QTest::keyClick(&w->chromListView(SelectionList::Calc), Qt::Key_J, Qt::ControlModifier);
    ASSERT_EQ(processes.starts.size(), 1u);
    EXPECT_EQ(processes.starts[0].program, viewer);
    // The viewer is started with this instrument's number and "/H".
    EXPECT_EQ(processes.starts[0].args, (std::vector<std::string>{"0", "/H"}));

    // The fake reports two open top-level windows; id 9 has the journal viewer's title.
    windows->windows = {{5, "Настройки программы"}, {9, "Журнал VentrixDravik - прибор № 1"}};
    // Both the shortcut and the menu item find that window by its title.
    QTest::keyClick(&w->chromListView(SelectionList::Calc), Qt::Key_J, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::triggerAction(*w, "MJournal"));
    EXPECT_EQ(processes.starts.size(), 1u);
    // The viewer's window is activated twice and no second viewer is started.
    EXPECT_EQ(windows->activated, (std::vector<platform::WindowId>{9, 9}));
}

// Save through the menu: the chosen name takes the filter's extension, is remembered and
// journalled; with no printing program beside this one the hand-off says so.
TEST_F(MainWindow, SaveRemembersTheReportPathAndJournalsIt) {
    // The reference page, where Save is enabled with the test's printer.
    writeState([](StateImage& s) { s.setActivePage(3); });
    auto w = open<TFormMain>();
    // A name with an extension that does not match the chosen filter.
    const std::string chosen = dir.file("week.12");
    // The fake dialog answers once with this name and filter 3; a later call has no answer left.
    saveDialog.answers = {FileSaveChoice{chosen, 3}};
    ASSERT_TRUE(testsupport::triggerAction(*w, "M2FileSaveAs"));
    ASSERT_EQ(saveDialog.setups.size(), 1u);
    EXPECT_EQ(saveDialog.setups[0].title, "Записать отчет как");
    // Traced: "week.12" with filter 3 becomes "week.htm", stored as report format 2.
    EXPECT_EQ(ctx.StateImage->ReportPath(), dir.file("week.htm"));
    // The format number stored for filter 3.
    EXPECT_EQ(ctx.StateImage->ReportFormat(), 2);
    EXPECT_EQ(journalEvents().back(), "6 " + dir.file("week.htm"));
    ASSERT_EQ(messages.shown.size(), 1u);
    // No printing program sits next to the executable in the temporary folder, so the hand-off
    // reports it.
    EXPECT_EQ(messages.shown[0].text, texts::kPrintProgramMissing);

    // Cancelled: nothing more happens.
    ASSERT_TRUE(testsupport::triggerAction(*w, "M2FileSaveAs"));
    // The dialog was shown again with no answer; no new message appears.
    EXPECT_EQ(saveDialog.setups.size(), 2u);
    EXPECT_EQ(messages.shown.size(), 1u);
}

// F1 opens the help file with the desktop's handler, unless its window is open already.
TEST_F(MainWindow, HelpOpensTheHelpFileUnlessItsWindowIsOpen) {
    // An empty file next to the executable; the fake opener only records its path.
    const std::string help = dir.file(std::string(texts::kHelpFileName));
    ASSERT_TRUE(platform::writeWholeFile(help, nullptr, 0));
    auto w = open<TFormMain>();
    // The help file is handed to the desktop's document opener.
    ASSERT_TRUE(testsupport::triggerAction(*w, "M2Help"));
    EXPECT_EQ(documents.opened, std::vector<std::string>{help});

    // The fake lists a window titled as the help window.
    windows->windows = {{3, "Справка VentrixDravik"}};
    ASSERT_TRUE(testsupport::triggerAction(*w, "M2Help"));
    // With that window open, nothing is opened a second time.
    EXPECT_EQ(documents.opened.size(), 1u);
}
