#include "measurement/core/windows/MainWindowRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace measurement;

TEST(MainWindowRules, CaptionOfEachPageAndInstrument) {
    const struct {
        std::int32_t instrument;
        ControlKind page;
        const char* caption;
    } cases[] = {
        {0, ControlKind::Measurement, "Vuvuzev a vudar V1.2, прибор № 1 - Контроль измерений"},
        {0, ControlKind::Calibration, "Vuvuzev a vudar V1.2, прибор № 1 - Контроль градуировки"},
        {2, ControlKind::Accuracy, "Vuvuzev a vudar V1.2, прибор № 3 - Контроль точности измерений"},
        {7, ControlKind::ReferenceData, "Vuvuzev a vudar V1.2, прибор № 8 - Исходные данные"},
        {4, ControlKind::Measurement, "Vuvuzev a vudar V1.2, прибор № 5 - Контроль измерений"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainWindowCaption(c.instrument, c.page), c.caption);
    EXPECT_EQ(MainCaptionPrefix(1), "Vuvuzev a vudar V1.2, прибор № 2 - ");
    EXPECT_EQ(DataPageWindowCaption(0, 2),
              "Vuvuzev a vudar V1.2, прибор № 1 - Исходные данные - Градуировочная смесь 2");
    EXPECT_EQ(DataPageWindowCaption(3, 0), "Vuvuzev a vudar V1.2, прибор № 4 - Исходные данные - Компоненты");
    EXPECT_EQ(DataPageWindowCaption(0, 4), "Vuvuzev a vudar V1.2, прибор № 1 - Исходные данные - Контрольная смесь");
}

namespace {

SelectionCounts counts(std::size_t calc, std::size_t g1, std::size_t g2, std::size_t g3, std::size_t acc) {
    return {calc, g1, g2, g3, acc};
}

}  // namespace

TEST(MainWindowRules, CommandAvailabilityTable) {
    const ResultFlags none;
    const ResultFlags calcDone{true, false, false};
    const ResultFlags gradPassed{false, true, false};
    const ResultFlags accuracyDone{false, false, true};
    const ResultFlags all{true, true, true};
    const struct {
        const char* what;
        ControlKind page;
        SelectionCounts selected;
        std::uint8_t numChrom;
        bool printers;
        ResultFlags results;
        bool folderPresent;
        MainCommandState expected;  // folder, calc, grad, report
    } cases[] = {
        {"three parallels",
         ControlKind::Measurement,
         counts(3, 0, 0, 0, 0),
         0,
         true,
         none,
         true,
         {true, true, false, false}},
        {"two of three",
         ControlKind::Measurement,
         counts(2, 0, 0, 0, 0),
         0,
         true,
         none,
         true,
         {true, false, false, false}},
        {"NumChrom 1 takes two",
         ControlKind::Measurement,
         counts(2, 0, 0, 0, 0),
         1,
         true,
         none,
         true,
         {true, true, false, false}},
        {"NumChrom 1, three",
         ControlKind::Measurement,
         counts(3, 0, 0, 0, 0),
         1,
         true,
         none,
         true,
         {true, false, false, false}},
        {"NumChrom 2 takes one",
         ControlKind::Measurement,
         counts(1, 0, 0, 0, 0),
         2,
         false,
         none,
         true,
         {true, true, false, false}},
        {"unknown NumChrom counts as three",
         ControlKind::Measurement,
         counts(3, 0, 0, 0, 0),
         7,
         true,
         none,
         true,
         {true, true, false, false}},
        {"other lists do not count",
         ControlKind::Measurement,
         counts(0, 4, 4, 4, 3),
         0,
         true,
         all,
         true,
         {true, false, false, true}},
        {"measured before",
         ControlKind::Measurement,
         counts(0, 0, 0, 0, 0),
         0,
         true,
         calcDone,
         true,
         {true, false, false, true}},
        {"measured, no printer",
         ControlKind::Measurement,
         counts(3, 0, 0, 0, 0),
         0,
         false,
         calcDone,
         true,
         {true, true, false, false}},
        {"another page's flag",
         ControlKind::Measurement,
         counts(3, 0, 0, 0, 0),
         0,
         true,
         gradPassed,
         true,
         {true, true, false, false}},
        {"folder gone",
         ControlKind::Measurement,
         counts(3, 0, 0, 0, 0),
         0,
         true,
         calcDone,
         false,
         {true, false, false, true}},
        {"4 + 4 + 4", ControlKind::Calibration, counts(0, 4, 4, 4, 0), 0, true, none, true, {true, true, false, false}},
        {"4 + 4 + 4 after a passed calibration",
         ControlKind::Calibration,
         counts(0, 4, 4, 4, 0),
         0,
         true,
         gradPassed,
         true,
         {true, true, true, true}},
        {"4 + 4 + 3",
         ControlKind::Calibration,
         counts(0, 4, 4, 3, 0),
         0,
         true,
         gradPassed,
         true,
         {true, false, false, true}},
        {"5 + 4 + 4", ControlKind::Calibration, counts(0, 5, 4, 4, 0), 0, true, all, true, {true, false, false, true}},
        {"calibration passed, no printer",
         ControlKind::Calibration,
         counts(0, 4, 4, 4, 0),
         2,
         false,
         gradPassed,
         true,
         {true, true, true, false}},
        {"measurement flag is not calibration's",
         ControlKind::Calibration,
         counts(0, 4, 4, 4, 0),
         0,
         true,
         calcDone,
         true,
         {true, true, false, false}},
        {"three for accuracy",
         ControlKind::Accuracy,
         counts(0, 0, 0, 0, 3),
         2,
         true,
         none,
         true,
         {true, true, false, false}},
        {"two for accuracy",
         ControlKind::Accuracy,
         counts(3, 0, 0, 0, 2),
         0,
         true,
         accuracyDone,
         true,
         {true, false, false, true}},
        {"accuracy done, never calibrate",
         ControlKind::Accuracy,
         counts(0, 0, 0, 0, 3),
         0,
         true,
         all,
         true,
         {true, true, false, true}},
        {"reference data with a printer",
         ControlKind::ReferenceData,
         counts(3, 4, 4, 4, 3),
         0,
         true,
         none,
         true,
         {false, false, false, true}},
        {"reference data without a printer",
         ControlKind::ReferenceData,
         counts(3, 4, 4, 4, 3),
         0,
         false,
         all,
         true,
         {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CommandInputs in;
        in.page = c.page;
        in.selected = c.selected;
        in.numChrom = c.numChrom;
        in.printers = c.printers;
        in.results = c.results;
        in.folderPresent = c.folderPresent;
        const MainCommandState s = CommandAvailability(in);
        EXPECT_EQ(s.folder, c.expected.folder);
        EXPECT_EQ(s.calc, c.expected.calc);
        EXPECT_EQ(s.grad, c.expected.grad);
        EXPECT_EQ(s.report, c.expected.report);
    }
}

TEST(MainWindowRules, WindowShortcuts) {
    const struct {
        const char* what;
        KeyChord chord;
        bool calcEnabled;
        bool editor;
        ShortcutAction action;
    } cases[] = {
        {"F9 calculates", {MainKey::F9}, true, false, ShortcutAction::Calculate},
        {"F9 swallowed while calculating is not possible", {MainKey::F9}, false, false, ShortcutAction::Swallow},
        {"F9 in a cell editor still the window's", {MainKey::F9}, true, true, ShortcutAction::Calculate},
        {"Shift+F9 not the window's", {MainKey::F9, true}, true, false, ShortcutAction::None},
        {"Ctrl+F9 not the window's", {MainKey::F9, false, true}, true, false, ShortcutAction::None},
        {"Alt+Enter opens the settings", {MainKey::Enter, false, false, true}, false, false, ShortcutAction::Property},
        {"Alt+Enter in a cell editor", {MainKey::Enter, false, false, true}, false, true, ShortcutAction::Property},
        {"Enter alone is the control's", {MainKey::Enter}, false, false, ShortcutAction::None},
        {"Ctrl+Alt+Enter", {MainKey::Enter, false, true, true}, false, false, ShortcutAction::None},
        {"Ctrl+J opens the journal", {MainKey::J, false, true}, false, false, ShortcutAction::Journal},
        {"Ctrl+J in a cell editor", {MainKey::J, false, true}, false, true, ShortcutAction::Journal},
        {"Ctrl+Shift+J", {MainKey::J, true, true}, false, false, ShortcutAction::None},
        {"J alone", {MainKey::J}, false, false, ShortcutAction::None},
        {"Ctrl+V refreshes through the menu", {MainKey::V, false, true}, false, false, ShortcutAction::None},
        {"Ctrl+V pastes into a cell editor", {MainKey::V, false, true}, false, true, ShortcutAction::CellEditor},
        {"other keys", {MainKey::Other, false, true}, true, true, ShortcutAction::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormShortCut(c.chord, c.calcEnabled, c.editor), c.action) << c.what;
}

TEST(MainWindowRules, FolderDialogPromptAndPreselection) {
    EXPECT_EQ(FolderDialogPrompt(false, ControlKind::Measurement),
              "Выберите папку c хроматограммами для выполнения измерений");
    EXPECT_EQ(FolderDialogPrompt(false, ControlKind::Calibration),
              "Выберите папку c хроматограммами для выполнения градуировки");
    EXPECT_EQ(FolderDialogPrompt(false, ControlKind::Accuracy),
              "Выберите папку c хроматограммами для контроля точности измерений");
    EXPECT_EQ(FolderDialogPrompt(true, ControlKind::Accuracy), "Выберите папку c хроматограммами для всех расчетов");
    // The "c" is Latin in the prompt as in the journal.
    EXPECT_NE(FolderDialogPrompt(true, ControlKind::Measurement).find(" c "), std::string::npos);

    StateImage s;
    s.SetCalcFolder("/data/calc");
    s.SetGradFolder2("/data/mix2");
    EXPECT_EQ(FolderDialogPreselection(s, ControlKind::Measurement, 0, "/opt/v/", 0), "/data/calc");
    EXPECT_EQ(FolderDialogPreselection(s, ControlKind::Calibration, 1, "/opt/v/", 0), "/data/mix2");
    EXPECT_EQ(FolderDialogPreselection(s, ControlKind::Calibration, 0, "/opt/v/", 0), "/opt/v/Chroms/Chrom1");
    EXPECT_EQ(FolderDialogPreselection(s, ControlKind::Accuracy, 0, "/opt/v/", 1), "/opt/v/Chroms/Chrom2");
}

TEST(MainWindowRules, ChosenFolderMustFitTheState) {
    const std::string cyr259 = "/" + [] {
        std::string s;
        for (int i = 0; i < 258; ++i)
            s += "ж";  // one byte each in Windows-1251, two in UTF-8
        return s;
    }();
    EXPECT_FALSE(CheckChosenFolder(cyr259)) << "259 characters fit";
    const auto tooLong = CheckChosenFolder(cyr259 + "x");
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(*tooLong, mainwindow_texts::kFolderTooLong);
    const auto foreign = CheckChosenFolder("/data/漢字");
    ASSERT_TRUE(foreign);
    EXPECT_EQ(*foreign, mainwindow_texts::kFolderNotEncodable);
    EXPECT_FALSE(CheckChosenFolder("/data/Хроматограммы №1"));
}

TEST(MainWindowRules, StoredPageAndHeightsOutsideTheirRangesAreIgnored) {
    EXPECT_EQ(StoredActivePage(0), ControlKind::Measurement);
    EXPECT_EQ(StoredActivePage(3), ControlKind::ReferenceData);
    EXPECT_FALSE(StoredActivePage(4));
    EXPECT_FALSE(StoredActivePage(255));

    const struct {
        std::int32_t stored;
        int panel;
        std::optional<int> applied;
    } heights[] = {
        {0, 400, std::nullopt},   {168, 400, 168},          {399, 400, 399}, {400, 400, std::nullopt},
        {900, 400, std::nullopt}, {-20, 400, std::nullopt}, {1, 400, 1},
    };
    for (const auto& h : heights)
        EXPECT_EQ(StoredPageHeight(h.stored, h.panel), h.applied) << h.stored << " in " << h.panel;
}

TEST(MainWindowRules, StoredSelectionTakesTheFirstTenWithinTheListedLines) {
    ChromList list;
    for (int i = 0; i < 15; ++i)
        list.append({"f" + std::to_string(i) + ".chr", {}});
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14})
        list.setSelected(static_cast<std::size_t>(i), true);
    StateImage s;
    s.SetSelCount(SelectionList::Grad2, 3);
    StoreListSelection(s, SelectionList::Grad2, list, 15);
    ASSERT_EQ(s.Grad2SelCount(), 10);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(s.Grad2Selected(k), k + 1);

    // Lines beyond the last scan's count are not examined.
    StoreListSelection(s, SelectionList::Calc, list, 4);
    ASSERT_EQ(s.CalcSelCount(), 3);
    EXPECT_EQ(s.CalcSelected(2), 3);
    StoreListSelection(s, SelectionList::Calc, list, 0);
    EXPECT_EQ(s.CalcSelCount(), 0);
}
