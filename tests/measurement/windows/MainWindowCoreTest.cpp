/*
 * Tests the main-window logic against fake view, printer, folder-dialog and window-list objects,
 * with message boxes recorded instead of shown. The fixture builds a program context in a
 * temporary folder, with a fixed clock and the XDG config path redirected into that folder. It
 * creates the work objects, the state file and the reference data and hands them to
 * MainWindowCore. Each test then drives page changes, list selections, folder choice or closing.
 * It checks the resulting commands, caption, status text, message boxes, journal events and files
 * on disk. Journal lines are read back from the temporary folder and reduced to their event fields
 * for comparison.
 */
#include "measurement/core/windows/MainWindowCore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <map>

#include "base/TextUtil.h"
#include "measurement/core/program/JournalEventTexts.h"
#include "measurement/core/program/StateFile.h"
#include "measurement/core/program/WorkObjects.h"
#include "platform/FileHandle.h"
#include "tests/support/ChromFolders.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using namespace measurement;
using testsupport::TempDir;

namespace {

// The reference data as the program folder holds it (defaults where it holds none).
measurement::ReferenceData referenceDataIn(const std::string& folder) {
    measurement::ReferenceData data;
    (void)measurement::LoadReferenceData(folder, data);
    return data;
}

// Records whatever the core pushes into the view and returns settable values for whatever it
// reads, so each test can arrange the page, the grids and the page heights directly.
class FakeView : public MainWindowView {
public:
    ControlKind page = ControlKind::Measurement;
    int gradPage = 0;
    std::map<MainCommand, bool> commands;
    // The sentinel lets a test prove that a path never wrote the status: the folder-refusal test
    // resets it and expects it to survive.
    std::string status = "(untouched)";
    std::string caption;
    ReferenceGridTexts grids;
    // Returned as the calculation, calibration and accuracy page heights, in that order, as the
    // window-state test checks with 150, 160 and 170.
    std::array<int, 3> heights{168, 170, 172};
    int placementsSaved = 0;

    ControlKind activePage() const override { return page; }
    int activeGradPage() const override { return gradPage; }
    void setCommandEnabled(MainCommand c, bool enabled) override { commands[c] = enabled; }
    void setStatusText(const std::string& text) override { status = text; }
    void setCaption(const std::string& text) override { caption = text; }
    ReferenceGridTexts referenceGrids() const override { return grids; }
    std::array<int, 3> resultPageHeights() const override { return heights; }
    // Counts calls and stores top 40 and left 50 for window 0, so a state file reread after
    // closing shows whether this placement reached it.
    void saveMainPlacement(StateImage& state) override {
        ++placementsSaved;
        state.setWindowTop(0, 40);
        state.setWindowLeft(0, 50);
    }
};

// The count decides whether a printer exists; zero makes the report commands stay disabled.
class FakePrinters : public PrinterObject {
public:
    int count = 1;
    int printerCount() const override { return count; }
    PrinterDescription describe() const override { return {}; }
};

// Answers are consumed front first, one per call; once they run out, choose returns nullopt, which
// the core treats as a cancelled dialog. Every setup is kept so tests can check the prompt and the
// preselected folder.
class FakeDialog : public FolderDialog {
public:
    std::vector<std::optional<std::string>> answers;
    std::vector<FolderDialogSetup> setups;
    std::optional<std::string> choose(const FolderDialogSetup& setup) override {
        setups.push_back(setup);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

// list returns the fixed window set, and close only records the id, so a test can see which
// windows the core chose to close.
class FakeWindows : public platform::TopLevelWindows {
public:
    std::vector<platform::TopLevelWindow> windows;
    std::vector<platform::WindowId> closed;
    std::vector<platform::TopLevelWindow> list() override { return windows; }
    void close(platform::WindowId w) override { closed.push_back(w); }
    void activate(platform::WindowId) override {}
};

class MainWindowCoreTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so dir already exists when xdg takes its config
    // path from it, and core is bound to ctx, view and messages before this body fills ctx.
    MainWindowCoreTest()
        : clock(testsupport::dayCountOf(2021, 7, 1, 12)), xdg("XDG_CONFIG_HOME", dir.file("config").c_str()) {
        ctx.ExeFolder = dir.path();
        ctx.DataModuleLog = std::make_unique<TDataModuleLog>();
        ctx.DataModuleLog->ChromLog.setProgramFolder(dir.path());
        // The journal file read by journal() lies beneath this folder.
        platform::createFolder(dir.file("Journals_Dravik"));
        CreateWorkObjects(ctx);
        BuildKeySets(ctx);
        // A fresh temporary folder holds no state file, so reading must create one; later tests
        // unlink it or compare its bytes.
        EXPECT_EQ(ReadStateFile(ctx), StateFileOutcome::Created);
        ctx.Reference = referenceDataIn(ctx.ExeFolder);
        // The grids start as the text form of the loaded reference data, so leaving the reference
        // page with unedited grids finds no difference and posts no event.
        view.grids = makeReferenceGridTexts(ctx.Reference);
        // Points at a fixture member; the destructor clears the pointer because printers is
        // destroyed before ctx.
        ctx.ReportPrinter = &printers;
        core.createLists();
    }
    // Uninstalls the journal and clears the printer pointer before the members go, so ctx never
    // holds a pointer to an already destroyed fake.
    ~MainWindowCoreTest() override {
        installJournal(nullptr, nullptr);
        ctx.ReportPrinter = nullptr;
    }

    // Reads the first instrument's journal for the fixed day; a test that sets InstrumentIndex 1
    // reads the Journal2 file instead.
    std::vector<std::string> journal() const {
        return testsupport::readJournalLines(dir.file("Journals_Dravik/Journal1/1-7-2021.g_log"));
    }
    // Splits a journal line on tabs and joins fields 3 and 4 with a space; a line with fields a,
    // b, c, "3", "Exit" gives "3 Exit". A line of five fields or fewer is returned whole.
    static std::string eventOf(const std::string& line) {
        const auto f = base::split(line, '\t');
        return f.size() > 4 ? f[3] + " " + f[4] : line;
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const std::string& l : journal())
            out.push_back(eventOf(l));
        return out;
    }

    // A folder of n listable chromatograms.
    std::string chromFolder(const std::string& name, int n) {
        return testsupport::writeListedChroms(dir.file(name), n);
    }
    // Replaces the list with rows named "0.chr", "1.chr" and so on and selects the first rows;
    // fill(x, 6, 2) selects rows 0 and 1 of six.
    void fill(SelectionList which, std::size_t lines, std::size_t selected) {
        ChromList& list = core.lists().list(which);
        list.clear();
        for (std::size_t i = 0; i < lines; ++i)
            list.append({std::to_string(i) + ".chr", {}});
        for (std::size_t i = 0; i < selected; ++i)
            list.setSelected(i, true);
    }
    StateImage& state() { return *ctx.StateImage; }
    // Routes each list to its own folder setter in the state image; any other value changes
    // nothing.
    void setTestFolder(SelectionList which, const std::string& folder) {
        if (which == SelectionList::Calc) state().setCalcFolder(folder);
        if (which == SelectionList::Accuracy) state().setAccuracyFolder(folder);
        if (which == SelectionList::Grad1) state().setGradFolder1(folder);
        if (which == SelectionList::Grad2) state().setGradFolder2(folder);
        if (which == SelectionList::Grad3) state().setGradFolder3(folder);
    }

    TempDir dir;
    testsupport::FixedClockAndLocale clock;
    testsupport::ScopedEnv xdg;
    ProgramContext ctx;
    FakeView view;
    FakePrinters printers;
    testsupport::RecordingMessageBox messages;
    // Declared last, so it is built after every member it takes by reference and destroyed first.
    MainWindowCore core{ctx, view, messages};
};

}  // namespace

// Entering a page with PageControl_MainChange gives the commands of the availability table,
// whatever the commands were before.
TEST_F(MainWindowCoreTest, PageChangeGivesTheAvailabilityTable) {
    const std::string folder = dir.file("chroms");
    platform::createFolder(folder);
    // Every list gets six unselected rows and the same existing folder, so no missing-folder
    // message can appear during the sweep.
    for (SelectionList which : {SelectionList::Calc, SelectionList::Grad1, SelectionList::Grad2, SelectionList::Grad3,
                                SelectionList::Accuracy})
        fill(which, 6, 0);
    state().setCalcFolder(folder);
    state().setGradFolder1(folder);
    state().setGradFolder2(folder);
    state().setGradFolder3(folder);
    state().setAccuracyFolder(folder);

    // Each row holds a selected count per list, indexed by the SelectionList value cast from 0 to
    // 4 in the loop below.
    const SelectionCounts selections[] = {
        {0, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {1, 4, 4, 4, 3},
        {0, 4, 4, 3, 0}, {0, 4, 4, 4, 0}, {0, 0, 0, 0, 3}, {3, 4, 4, 4, 2},
    };
    int checked = 0;
    for (ControlKind page :
         {ControlKind::Measurement, ControlKind::Calibration, ControlKind::Accuracy, ControlKind::ReferenceData}) {
        for (const SelectionCounts& sel : selections) {
            for (std::size_t l = 0; l < 5; ++l)
                fill(static_cast<SelectionList>(l), 6, sel[l]);
            for (std::uint8_t numChrom : {0, 1, 2}) {
                state().setNumChrom(numChrom);
                for (int printerCount : {0, 2}) {
                    printers.count = printerCount;
                    // The three bits set the three result flags in order; flags 5 sets the first
                    // and third and clears the second.
                    for (int flags = 0; flags < 8; ++flags) {
                        core.Results = {(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
                        // Start from everything enabled, as a previous page may leave it; without
                        // a printer the report commands are never enabled at all.
                        for (MainCommand c : kMainCommands)
                            core.setCommand(c, c != MainCommand::Report || printerCount > 0);
                        view.page = page;
                        core.PageControl_MainChange();
                        CommandInputs in{page, sel, numChrom, printerCount > 0, core.Results, true};
                        const MainCommandState expected = commandAvailability(in);
                        ASSERT_EQ(core.commands(), expected)
                            << "page " << static_cast<int>(page) << " numChrom " << int(numChrom) << " printers "
                            << printerCount << " flags " << flags;
                        for (MainCommand c : kMainCommands)
                            ASSERT_EQ(view.commands[c], expected.enabled(c));
                        ++checked;
                    }
                }
            }
        }
    }
    // Four pages times eight selection rows times three NumChrom values times two printer counts
    // times eight flag sets gives 1536 checks.
    EXPECT_EQ(checked, 4 * 8 * 3 * 2 * 8);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowCoreTest, PageChangeSetsCaptionAndStatus) {
    state().setCalcFolder("/no/such/folder");
    state().setGradFolder2(dir.path());
    // The zero-based index 2 appears in the caption as instrument number 3.
    ctx.InstrumentIndex = 2;

    // While Creating is set, a missing folder shows no message, yet the status still names the
    // folder.
    core.Creating = true;
    view.page = ControlKind::Measurement;
    core.PageControl_MainChange();
    EXPECT_TRUE(messages.shown.empty()) << "no folder error while the window is created";
    EXPECT_EQ(view.caption, "Vuvuzev a vudar V1.2, прибор № 3 - Контроль измерений");
    EXPECT_EQ(view.status, " Папка: /no/such/folder");

    core.Creating = false;
    core.PageControl_MainChange();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Неверный путь, такая папка не существует - /no/such/folder");
    EXPECT_EQ(messages.shown[0].caption, "Ошибка");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(view.status, " Папка: /no/such/folder");

    view.page = ControlKind::ReferenceData;
    core.PageControl_MainChange();
    EXPECT_EQ(view.status, "");
    EXPECT_EQ(view.caption, "Vuvuzev a vudar V1.2, прибор № 3 - Исходные данные");
    // Component appends the mixture to the reference-data caption.
    core.Component(3);
    EXPECT_EQ(view.caption, "Vuvuzev a vudar V1.2, прибор № 3 - Исходные данные - Градуировочная смесь 3");

    // The mixture page change names its folder and leaves the caption and report commands.
    view.page = ControlKind::Calibration;
    // With calibration passed, report stays enabled across the mixture page change below.
    core.Results.GradPassed = true;
    core.PageControl_MainChange();
    EXPECT_TRUE(core.commands().report);
    const std::string caption = view.caption;
    // Mixture page 1 is the second one, so the status names GradFolder2.
    view.gradPage = 1;
    fill(SelectionList::Grad1, 4, 4);
    fill(SelectionList::Grad2, 4, 4);
    fill(SelectionList::Grad3, 4, 4);
    core.PageControl_MainGradChange();
    EXPECT_EQ(view.status, " Папка: " + dir.path());
    EXPECT_EQ(view.caption, caption);
    EXPECT_TRUE(core.commands().calc);
    EXPECT_TRUE(core.commands().grad);
    EXPECT_TRUE(core.commands().report);
}

TEST_F(MainWindowCoreTest, ReportCommandsFollowThePageAndThePrinters) {
    view.page = ControlKind::Measurement;
    core.PageControl_MainChange();
    EXPECT_FALSE(core.commands().report);
    view.page = ControlKind::ReferenceData;
    core.PageControl_MainChange();
    EXPECT_TRUE(core.commands().report) << "switching to the reference data enables Preview, Print and Save";
    view.page = ControlKind::Measurement;
    core.PageControl_MainChange();
    EXPECT_FALSE(core.commands().report) << "and switching back disables them";

    // With no printer, the enable call after the disable must leave the report commands off.
    printers.count = 0;
    core.DisablePrintControls();
    core.EnablePrintControls();
    EXPECT_FALSE(core.commands().report) << "no printer: enabling changes nothing";
}

TEST_F(MainWindowCoreTest, SelectionRulesNeverEnableCalibrate) {
    core.Results.GradPassed = true;
    view.page = ControlKind::Calibration;
    // Counts 4, 4 and 3 leave Calculate off; selecting a fourth row in the third list turns it on,
    // and clearing one row in the first list turns it off again.
    fill(SelectionList::Grad1, 5, 4);
    fill(SelectionList::Grad2, 5, 4);
    fill(SelectionList::Grad3, 5, 3);
    core.ListView_ChromGradSelectItem();
    EXPECT_FALSE(core.commands().calc);
    core.lists().list(SelectionList::Grad3).setSelected(3, true);
    core.ListView_ChromGradSelectItem();
    EXPECT_TRUE(core.commands().calc);
    EXPECT_FALSE(core.commands().grad) << "only UpdateCalcCommands enables Calibrate";
    core.UpdateCalcCommands();
    EXPECT_TRUE(core.commands().grad);
    core.lists().list(SelectionList::Grad1).setSelected(0, false);
    core.ListView_ChromGradSelectItem();
    EXPECT_FALSE(core.commands().calc);
    EXPECT_FALSE(core.commands().grad);

    // NumChrom 2: one row enables Calculate, a second disables it again.
    state().setNumChrom(2);
    view.page = ControlKind::Measurement;
    fill(SelectionList::Calc, 5, 1);
    core.ListView_ChromCalcSelectItem();
    EXPECT_TRUE(core.commands().calc);
    core.lists().list(SelectionList::Calc).setSelected(1, true);
    core.ListView_ChromCalcSelectItem();
    EXPECT_FALSE(core.commands().calc);

    // Three selected accuracy rows enable Calculate on its own rule.
    fill(SelectionList::Accuracy, 5, 3);
    core.ListView_AccuracySelectItem();
    EXPECT_TRUE(core.commands().calc);
}

TEST_F(MainWindowCoreTest, LeavingTheReferenceDataWithEachFailingCheck) {
    const ReferenceGridTexts loaded = view.grids;
    const std::string kSyn = "9 Изменен набор синонимов";
    const std::string kConc = "9 Изменена концентрация градуировочной или контрольной смеси";
    // An empty messageStart means the exit is allowed with no message; otherwise the single error
    // message must begin with it. events lists the journal events expected from this exit alone.
    const struct {
        const char* what;
        std::function<void(ReferenceGridTexts&)> edit;
        const char* messageStart;  // empty: the page may be left
        std::vector<std::string> events;
    } cases[] = {
        {"two components named alike",
         [](ReferenceGridTexts& g) { g.synonyms[4] = g.synonyms[1]; },
         "В справочных данных обнаружены одинаковые имена компонентов: ",
         {}},
        {"synonym equals a later name",
         [](ReferenceGridTexts& g) { g.synonyms[0] = g.names[3]; },
         "В справочных данных обнаружены одинаковые имена компонентов: Азот",
         {}},
        {"a synonym missing",
         [](ReferenceGridTexts& g) { g.synonyms[6].clear(); },
         "Не заданы синонимы компонентов: Диоксид углерода",
         {}},
        {"a concentration missing after a changed synonym",
         [](ReferenceGridTexts& g) {
             // The changed synonym is journaled even though the concentration check then refuses
             // the exit.
             g.synonyms[0] = "Ne";
             g.concentrations[0][1] = "5";
         },
         "Не задана концентрация для компонентов: Водород",
         {kSyn}},
        {"a concentration that is no number",
         [](ReferenceGridTexts& g) { g.concentrations[1][0] = "1,2,3"; },
         "Неверно задана концентрация для компонентов: Неон",
         {}},
        {"one synonym and one concentration changed",
         [](ReferenceGridTexts& g) {
             g.synonyms[3] = "N2";
             g.concentrations[3][6] = "12,5";
         },
         "",
         {kSyn, kConc}},
        {"only the control mixture changed", [](ReferenceGridTexts& g) { g.concentrations[3][2] = "7"; }, "", {kConc}},
        {"nothing changed", [](ReferenceGridTexts&) {}, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the stored reference data and the loaded grids, so edits from
        // earlier cases never carry over.
        ctx.Reference = referenceDataIn(ctx.ExeFolder);
        view.grids = loaded;
        c.edit(view.grids);
        messages.shown.clear();
        // Only the journal lines added by this exit are compared, since earlier cases may have
        // posted events.
        const std::size_t before = journal().size();

        const bool allowed = core.PageControl_MainChanging(ControlKind::ReferenceData);
        const std::string start = c.messageStart;
        EXPECT_EQ(allowed, start.empty());
        if (start.empty()) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            // rfind with position 0 returns 0 only when the text begins with the expected prefix.
            EXPECT_EQ(messages.shown[0].text.rfind(start, 0), 0u) << messages.shown[0].text;
            EXPECT_EQ(messages.shown[0].caption, "Ошибка");
            EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
        }
        const std::vector<std::string> all = events();
        const std::vector<std::string> posted(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_EQ(posted, c.events);
    }

    // Leaving a control page checks nothing, even with bad grids.
    view.grids.synonyms[0].clear();
    // Only leaving the reference-data page runs the checks, so cleared synonyms pass here.
    EXPECT_TRUE(core.PageControl_MainChanging(ControlKind::Measurement));

    // The events repeat on every exit while the difference lasts.
    ctx.Reference = referenceDataIn(ctx.ExeFolder);
    view.grids = loaded;
    view.grids.synonyms[2] = "O2";
    const std::size_t before = journal().size();
    // Both exits post the synonym event, because ctx.Reference is not compared against the stored
    // file; the new synonym is also taken into ctx.Reference.
    EXPECT_TRUE(core.PageControl_MainChanging(ControlKind::ReferenceData));
    EXPECT_TRUE(core.PageControl_MainChanging(ControlKind::ReferenceData));
    EXPECT_EQ(journal().size(), before + 2);
    EXPECT_EQ(ctx.Reference.SynonymList[2], "O2");
}

TEST_F(MainWindowCoreTest, FolderCommandForTheCurrentList) {
    const std::string old = chromFolder("old", 3);
    const std::string chosen = chromFolder("mix2", 5);
    for (SelectionList which : {SelectionList::Calc, SelectionList::Grad1, SelectionList::Grad2, SelectionList::Grad3,
                                SelectionList::Accuracy})
        setTestFolder(which, old);
    // The stored selections are rows 0 and 3 for the second mixture list and a count of 1 for the
    // first; the scan applies them to the lists.
    state().setSelCount(SelectionList::Grad2, 2);
    state().setSelected(SelectionList::Grad2, 0, 0);
    state().setSelected(SelectionList::Grad2, 1, 3);
    state().setSelCount(SelectionList::Grad1, 1);
    core.lists().scanStoredFolders();
    ASSERT_EQ(core.lists().list(SelectionList::Grad1).selectedCount(), 1u);

    view.page = ControlKind::Calibration;
    // Mixture page 1 makes the folder command act on the second mixture list alone.
    view.gradPage = 1;
    FakeDialog dialog;
    dialog.answers = {chosen};
    core.BFolderClick(dialog);

    ASSERT_EQ(dialog.setups.size(), 1u);
    EXPECT_EQ(dialog.setups[0].prompt, "Выберите папку c хроматограммами для выполнения градуировки");
    EXPECT_EQ(dialog.setups[0].selectedFolder, old);
    EXPECT_EQ(state().GradFolder2(), chosen);
    EXPECT_EQ(state().GradFolder1(), old);
    EXPECT_EQ(state().GradFolder3(), old);
    EXPECT_EQ(state().CalcFolder(), old);
    // A new folder resets that list's stored selection count and its row selections, while the
    // other lists keep theirs.
    EXPECT_EQ(state().Grad2SelCount(), 0);
    EXPECT_EQ(state().Grad1SelCount(), 1) << "the other lists keep their selections";
    EXPECT_EQ(core.lists().list(SelectionList::Grad2).lineCount(), 5u);
    EXPECT_EQ(core.lists().list(SelectionList::Grad2).selectedCount(), 0u);
    EXPECT_EQ(core.lists().list(SelectionList::Grad1).lineCount(), 3u);
    EXPECT_EQ(view.status, " Папка: " + chosen);
    // With no rows selected in the new list, Calculate goes off.
    EXPECT_FALSE(core.commands().calc);
    ASSERT_FALSE(events().empty());
    EXPECT_EQ(events().back(), "3 Выбрана папка c хроматограммами для выполнения градуировки - " + chosen);
}

TEST_F(MainWindowCoreTest, FolderCommandWithOneFolderForEveryList) {
    const std::string chosen = chromFolder("all", 4);
    // With the general book set, a single folder answer replaces the folder of all five lists.
    state().setGeneralBook(true);
    state().setSelCount(SelectionList::Calc, 2);
    state().setSelCount(SelectionList::Accuracy, 3);
    view.page = ControlKind::Accuracy;
    // Instrument index 1 picks the Chrom2 default folder and the Journal2 journal folder.
    ctx.InstrumentIndex = 1;
    FakeDialog dialog;
    dialog.answers = {chosen};
    core.BFolderClick(dialog);

    ASSERT_EQ(dialog.setups.size(), 1u);
    EXPECT_EQ(dialog.setups[0].prompt, "Выберите папку c хроматограммами для всех расчетов");
    EXPECT_EQ(dialog.setups[0].selectedFolder, dir.path() + "Chroms/Chrom2") << "empty stored folder: the default";
    for (SelectionList which : {SelectionList::Calc, SelectionList::Grad1, SelectionList::Grad2, SelectionList::Grad3,
                                SelectionList::Accuracy}) {
        EXPECT_EQ(core.lists().storedFolder(which), chosen);
        EXPECT_EQ(state().selCount(which), 0);
        EXPECT_EQ(core.lists().list(which).lineCount(), 4u);
        EXPECT_EQ(core.lists().list(which).selectedCount(), 0u);
    }
    const auto lines = testsupport::readJournalLines(dir.file("Journals_Dravik/Journal2/1-7-2021.g_log"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(eventOf(lines[0]), "3 Выбрана папка c хроматограммами для всех расчетов - " + chosen);
}

TEST_F(MainWindowCoreTest, FolderCommandRefusalsKeepTheOldFolder) {
    const std::string old = chromFolder("old", 2);
    state().setCalcFolder(old);
    core.lists().scanStoredFolders();
    // A two-byte letter is appended until the length reported by base::utf8Length reaches 260, one
    // past the accepted maximum of 259.
    std::string tooLong = dir.path();
    while (base::utf8Length(tooLong) < 260)
        tooLong += "ж";
    const struct {
        const char* what;
        std::optional<std::string> answer;
        std::string message;
        MessageIcon icon;
    } cases[] = {
        {"cancelled", std::nullopt, "", MessageIcon::None},
        {"nothing chosen", std::string(), "Не выбрана папка для поиска хроматограмм", MessageIcon::Warning},
        {"longer than 259", tooLong, std::string(mainwindow_texts::kFolderTooLong), MessageIcon::Error},
        {"no Windows-1251 form", dir.path() + "данные☃", std::string(mainwindow_texts::kFolderNotEncodable),
         MessageIcon::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        view.status = "(untouched)";
        FakeDialog dialog;
        // Each refusal gets its own dialog, so an unused answer never leaks into the next case.
        dialog.answers = {c.answer};
        core.BFolderClick(dialog);
        EXPECT_EQ(state().CalcFolder(), old);
        EXPECT_EQ(core.lists().list(SelectionList::Calc).lineCount(), 2u);
        // No refusal path touches the status or the stored folder, and the list keeps its two
        // rows.
        EXPECT_EQ(view.status, "(untouched)");
        if (c.message.empty()) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, c.message);
            EXPECT_EQ(messages.shown[0].icon, c.icon);
            // A warning uses the warning caption and both error cases use the error caption.
            EXPECT_EQ(messages.shown[0].caption, c.icon == MessageIcon::Warning ? "Предупреждение" : "Ошибка");
        }
    }
    // Neither cancelling nor any refused folder posts a journal event.
    EXPECT_TRUE(journal().empty());

    // Not on the reference-data page: the command is not available there.
    view.page = ControlKind::ReferenceData;
    FakeDialog dialog;
    // The dialog's empty setups prove it was never opened.
    core.BFolderClick(dialog);
    EXPECT_TRUE(dialog.setups.empty());
}

TEST_F(MainWindowCoreTest, CollectWindowStateStoresTheFirstTenSelectedOfTheListedRows) {
    const std::string folder = chromFolder("many", 14);
    state().setAccuracyFolder(folder);
    state().setCalcFolder(folder);
    core.lists().scanStoredFolders();
    ChromList& acc = core.lists().list(SelectionList::Accuracy);
    // Rows 1 to 13 are selected, thirteen in all, but only the first ten, rows 1 to 10, are
    // stored.
    for (std::size_t i = 1; i < 14; ++i)
        acc.setSelected(i, true);
    core.lists().list(SelectionList::Calc).setSelected(5, true);
    view.page = ControlKind::Accuracy;
    view.heights = {150, 160, 170};

    core.CollectWindowState();
    ASSERT_EQ(state().AccuracySelCount(), 10);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(state().AccuracySelected(k), k + 1);
    EXPECT_EQ(state().CalcSelCount(), 1);
    EXPECT_EQ(state().CalcSelected(0), 5);
    EXPECT_EQ(state().Grad1SelCount(), 0);
    // The accuracy page is stored as 2; the close test stores the calibration page as 1.
    EXPECT_EQ(state().ActivePage(), 2);
    EXPECT_EQ(state().CalcPageHeight(), 150);
    EXPECT_EQ(state().GradPageHeight(), 160);
    EXPECT_EQ(state().AccuracyPageHeight(), 170);
}

TEST_F(MainWindowCoreTest, CloseQueryWritesTheStateAndTheReferenceData) {
    ctx.Reference.SynonymList[0] = "Ne";
    view.page = ControlKind::Calibration;
    EXPECT_TRUE(core.FormCloseQuery());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(view.placementsSaved, 1);
    // A separate context reads the written state file back, so the check covers the file on disk
    // and not the in-memory image.
    ProgramContext reread;
    reread.ExeFolder = dir.path();
    CreateWorkObjects(reread);
    EXPECT_EQ(ReadStateFile(reread), StateFileOutcome::Read);
    EXPECT_EQ(reread.StateImage->ActivePage(), 1);
    EXPECT_EQ(reread.StateImage->WindowLeft(0), 50);
    EXPECT_EQ(referenceDataIn(dir.path()).SynonymList[0], "Ne");
}

TEST_F(MainWindowCoreTest, CloseQueryWithAnUnwritableStateFileAsksTheOperator) {
    ctx.Reference.SynonymList[0] = "Ne";
    // Deleting the state file makes the write fail, since the close path writes that file but
    // never creates it.
    ASSERT_EQ(::unlink(dir.file("statedravik.dat").c_str()), 0) << "the state file is written, never created";

    // Answering No cancels closing before the reference data is saved.
    messages.answers = {MessageAnswer::No};
    EXPECT_FALSE(core.FormCloseQuery());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Ошибка записи файла настроек - выйти из программы?");
    EXPECT_EQ(messages.shown[0].caption, "Ошибка");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_FALSE(platform::fileExists(dir.file("synonymdravik.dat"))) << "No: nothing further is saved";

    // Answering Yes lets the close go on and still saves the reference data, while the state file
    // stays absent.
    messages.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(core.FormCloseQuery());
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(referenceDataIn(dir.path()).SynonymList[0], "Ne") << "Yes: the reference data is still saved";
    EXPECT_FALSE(platform::fileExists(dir.file("statedravik.dat")));
}

TEST_F(MainWindowCoreTest, CloseQueryOnTheReferenceDataPageChecksFirst) {
    std::vector<std::uint8_t> before;
    // The file's bytes are kept to prove below that a refused close leaves it unchanged.
    ASSERT_TRUE(platform::readWholeFile(dir.file("statedravik.dat"), before, 1 << 20));
    view.page = ControlKind::ReferenceData;
    view.grids.synonyms[0] = "Неон2";
    view.grids.concentrations[1][2] = "5";  // oxygen in mixture 2 but not 3
    // The reference-page checks run before anything is saved; the concentration set for only one
    // mixture refuses the close.
    EXPECT_FALSE(core.FormCloseQuery());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Не задана концентрация для компонентов: Кислород");
    EXPECT_EQ(view.placementsSaved, 0);
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(platform::readWholeFile(dir.file("statedravik.dat"), after, 1 << 20));
    EXPECT_EQ(after, before) << "the state file is not written";
    EXPECT_EQ(ctx.Reference.SynonymList[0], "Неон2") << "the synonyms before the failing check are taken over";
    EXPECT_TRUE(journal().empty()) << "closing posts no event 9";

    // Giving the second mixture a value too lets the close pass, and the concentration entered
    // earlier reaches the reference file.
    view.grids.concentrations[2][2] = "20";
    EXPECT_TRUE(core.FormCloseQuery());
    EXPECT_EQ(referenceDataIn(dir.path()).mixConc(1, 2), 5.0);
    EXPECT_TRUE(journal().empty());
}

TEST_F(MainWindowCoreTest, CloseJournalsTheExitAndClosesTheViewerAndThePreview) {
    FakeWindows windows;
    // Only 12 and 13 are expected to close: 11's title extends the preview title without matching
    // it exactly, and 14 is the main window.
    windows.windows = {
        {11, "Предварительный просмотр отчета программы VentrixDravik (старый)"},
        {12, "Журнал VentrixDravik - прибор № 1"},
        {13, "Предварительный просмотр отчета программы VentrixDravik"},
        {14, "Vuvuzev a vudar V1.2, прибор № 1 - Контроль измерений"},
    };
    int processed = 0;
    // The callback is run exactly once during closing.
    core.FormClose(windows, [&processed] { ++processed; });
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(windows.closed, (std::vector<platform::WindowId>{12, 13}));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0], "7 Выход из программы.");
    // After closing, the state image and the lists are released, so the core holds no run-time
    // objects.
    EXPECT_FALSE(ctx.StateImage) << "the run-time objects are freed";
    EXPECT_FALSE(core.hasLists());
}
