/*
 * Tests the main window's rule functions, which take plain values and return captions, command
 * states, shortcut actions, folder choices and restored settings. Captions are built from a
 * zero-based instrument index and a page. Command availability is worked out from selection
 * counts, the NumChrom setting, printer presence, result flags and whether the folder exists. The
 * folder and stored-state tests build a local StateImage and ChromList, so no state carries over
 * between tests.
 */
#include "measurement/core/windows/MainWindowRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace measurement;

// The instrument index is zero-based: 0 is shown as № 1, 2 as № 3 and 7 as № 8. The page alone
// picks the text after the " - " separator.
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
    // Each caption is compared whole, so a change in the shared prefix breaks every case at once.
    for (const auto& c : cases)
        EXPECT_EQ(mainWindowCaption(c.instrument, c.page), c.caption);
    // The prefix ends in " - ", and the full captions above are this prefix followed by the page
    // text.
    EXPECT_EQ(mainCaptionPrefix(1), "Vuvuzev a vudar V1.2, прибор № 2 - ");
    // A data page caption is the reference-data caption, then " - ", then a sub-page name picked
    // by the second argument. The cases show that 0, 2 and 4 each pick a different name.
    EXPECT_EQ(dataPageWindowCaption(0, 2),
              "Vuvuzev a vudar V1.2, прибор № 1 - Исходные данные - Градуировочная смесь 2");
    // Index 0 names a different sub-page from 2, so the mixture number is not just appended to a
    // shared word.
    EXPECT_EQ(dataPageWindowCaption(3, 0), "Vuvuzev a vudar V1.2, прибор № 4 - Исходные данные - Компоненты");
    EXPECT_EQ(dataPageWindowCaption(0, 4), "Vuvuzev a vudar V1.2, прибор № 1 - Исходные данные - Контрольная смесь");
}

namespace {

// Builds SelectionCounts by position in the order calc, first, second and third calibration list,
// then accuracy. Reordering the struct's fields would silently swap lists in every case below.
SelectionCounts counts(std::size_t calc, std::size_t g1, std::size_t g2, std::size_t g3, std::size_t acc) {
    return {calc, g1, g2, g3, acc};
}

}  // namespace

// The cases define these rules. On Measurement, calc needs exactly the required number of calc
// selections: 3 for NumChrom 0 or an unknown value, 2 for NumChrom 1 and 1 for NumChrom 2. On
// Calibration, calc needs exactly 4+4+4. On Accuracy, it needs 3 accuracy selections. Calc also
// needs the folder to exist. Report needs a printer and the current page's own result flag. Grad
// is true only on Calibration with 4+4+4 and GradPassed.
TEST(MainWindowRules, CommandAvailabilityTable) {
    // The flag fields left out of the designated initializers keep their defaults, so each
    // constant sets only the flags it names.
    const ResultFlags none;
    const ResultFlags calcDone{.CalcDone = true};
    const ResultFlags gradPassed{.GradPassed = true};
    const ResultFlags accuracyDone{.AccuracyDone = true};
    // With every flag set, a case shows that a page reacts only to its own flag.
    const ResultFlags all{.CalcDone = true, .GradPassed = true, .AccuracyDone = true};
    const struct {
        const char* what;
        ControlKind page;
        SelectionCounts selected;
        std::uint8_t numChrom;
        bool printers;
        ResultFlags results;
        bool folderPresent;
        MainCommandState expected;
    } cases[] = {
        {.what = "three parallels",
         .page = ControlKind::Measurement,
         .selected = counts(3, 0, 0, 0, 0),
         .numChrom = 0,
         .printers = true,
         .results = none,
         .folderPresent = true,
         .expected = {.folder = true, .calc = true, .grad = false, .report = false}},
        {.what = "two of three",
         .page = ControlKind::Measurement,
         .selected = counts(2, 0, 0, 0, 0),
         .numChrom = 0,
         .printers = true,
         .results = none,
         .folderPresent = true,
         .expected = {.folder = true, .calc = false, .grad = false, .report = false}},
        {.what = "NumChrom 1 takes two",
         .page = ControlKind::Measurement,
         .selected = counts(2, 0, 0, 0, 0),
         .numChrom = 1,
         .printers = true,
         .results = none,
         .folderPresent = true,
         .expected = {.folder = true, .calc = true, .grad = false, .report = false}},
        {.what = "NumChrom 1, three",
         .page = ControlKind::Measurement,
         .selected = counts(3, 0, 0, 0, 0),
         .numChrom = 1,
         .printers = true,
         .results = none,
         .folderPresent = true,
         .expected = {.folder = true, .calc = false, .grad = false, .report = false}},
        {.what = "NumChrom 2 takes one",
         .page = ControlKind::Measurement,
         .selected = counts(1, 0, 0, 0, 0),
         .numChrom = 2,
         .printers = false,
         .results = none,
         .folderPresent = true,
         .expected = {.folder = true, .calc = true, .grad = false, .report = false}},
        {.what = "unknown NumChrom counts as three",
         .page = ControlKind::Measurement,
         .selected = counts(3, 0, 0, 0, 0),
         .numChrom = 7,
         .printers = true,
         .results = none,
         .folderPresent = true,
         .expected = {.folder = true, .calc = true, .grad = false, .report = false}},
        {.what = "other lists do not count",
         .page = ControlKind::Measurement,
         .selected = counts(0, 4, 4, 4, 3),
         .numChrom = 0,
         .printers = true,
         .results = all,
         .folderPresent = true,
         .expected = {.folder = true, .calc = false, .grad = false, .report = true}},
        {.what = "measured before",
         .page = ControlKind::Measurement,
         .selected = counts(0, 0, 0, 0, 0),
         .numChrom = 0,
         .printers = true,
         .results = calcDone,
         .folderPresent = true,
         .expected = {.folder = true, .calc = false, .grad = false, .report = true}},
        {.what = "measured, no printer",
         .page = ControlKind::Measurement,
         .selected = counts(3, 0, 0, 0, 0),
         .numChrom = 0,
         .printers = false,
         .results = calcDone,
         .folderPresent = true,
         .expected = {.folder = true, .calc = true, .grad = false, .report = false}},
        {.what = "another page's flag",
         .page = ControlKind::Measurement,
         .selected = counts(3, 0, 0, 0, 0),
         .numChrom = 0,
         .printers = true,
         .results = gradPassed,
         .folderPresent = true,
         .expected = {.folder = true, .calc = true, .grad = false, .report = false}},
        {.what = "folder gone",
         .page = ControlKind::Measurement,
         .selected = counts(3, 0, 0, 0, 0),
         .numChrom = 0,
         .printers = true,
         .results = calcDone,
         .folderPresent = false,
         .expected = {.folder = true, .calc = false, .grad = false, .report = true}},
        {.what = "4 + 4 + 4",
         .page = ControlKind::Calibration,
         .selected = counts(0, 4, 4, 4, 0),
         .numChrom = 0,
         .printers = true,
         .results = none,
         .folderPresent = true,
         .expected = {.folder = true, .calc = true, .grad = false, .report = false}},
        {.what = "4 + 4 + 4 after a passed calibration",
         .page = ControlKind::Calibration,
         .selected = counts(0, 4, 4, 4, 0),
         .numChrom = 0,
         .printers = true,
         .results = gradPassed,
         .folderPresent = true,
         .expected = {.folder = true, .calc = true, .grad = true, .report = true}},
        {.what = "4 + 4 + 3",
         .page = ControlKind::Calibration,
         .selected = counts(0, 4, 4, 3, 0),
         .numChrom = 0,
         .printers = true,
         .results = gradPassed,
         .folderPresent = true,
         .expected = {.folder = true, .calc = false, .grad = false, .report = true}},
        {.what = "5 + 4 + 4",
         .page = ControlKind::Calibration,
         .selected = counts(0, 5, 4, 4, 0),
         .numChrom = 0,
         .printers = true,
         .results = all,
         .folderPresent = true,
         .expected = {.folder = true, .calc = false, .grad = false, .report = true}},
        {.what = "calibration passed, no printer",
         .page = ControlKind::Calibration,
         .selected = counts(0, 4, 4, 4, 0),
         .numChrom = 2,
         .printers = false,
         .results = gradPassed,
         .folderPresent = true,
         .expected = {.folder = true, .calc = true, .grad = true, .report = false}},
        {.what = "measurement flag is not calibration's",
         .page = ControlKind::Calibration,
         .selected = counts(0, 4, 4, 4, 0),
         .numChrom = 0,
         .printers = true,
         .results = calcDone,
         .folderPresent = true,
         .expected = {.folder = true, .calc = true, .grad = false, .report = false}},
        {.what = "three for accuracy",
         .page = ControlKind::Accuracy,
         .selected = counts(0, 0, 0, 0, 3),
         .numChrom = 2,
         .printers = true,
         .results = none,
         .folderPresent = true,
         .expected = {.folder = true, .calc = true, .grad = false, .report = false}},
        {.what = "two for accuracy",
         .page = ControlKind::Accuracy,
         .selected = counts(3, 0, 0, 0, 2),
         .numChrom = 0,
         .printers = true,
         .results = accuracyDone,
         .folderPresent = true,
         .expected = {.folder = true, .calc = false, .grad = false, .report = true}},
        {.what = "accuracy done, never calibrate",
         .page = ControlKind::Accuracy,
         .selected = counts(0, 0, 0, 0, 3),
         .numChrom = 0,
         .printers = true,
         .results = all,
         .folderPresent = true,
         .expected = {.folder = true, .calc = true, .grad = false, .report = true}},
        {.what = "reference data with a printer",
         .page = ControlKind::ReferenceData,
         .selected = counts(3, 4, 4, 4, 3),
         .numChrom = 0,
         .printers = true,
         .results = none,
         .folderPresent = true,
         .expected = {.folder = false, .calc = false, .grad = false, .report = true}},
        {.what = "reference data without a printer",
         .page = ControlKind::ReferenceData,
         .selected = counts(3, 4, 4, 4, 3),
         .numChrom = 0,
         .printers = false,
         .results = all,
         .folderPresent = true,
         .expected = {.folder = false, .calc = false, .grad = false, .report = false}},
    };
    // One loop checks every row, and SCOPED_TRACE attaches the row's label to any failure inside
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fields are assigned one by one, so any other CommandInputs member keeps its default and
        // does not take part in these cases.
        CommandInputs in;
        in.page = c.page;
        in.selected = c.selected;
        in.numChrom = c.numChrom;
        in.printers = c.printers;
        in.results = c.results;
        in.folderPresent = c.folderPresent;
        // The "folder gone" row shows that a missing folder turns off calc only. The folder
        // command stays on, and report still follows the printer and result flag.
        const MainCommandState s = commandAvailability(in);
        // Folder is on for every page except ReferenceData. ReferenceData enables only report, and
        // only when a printer exists, whatever the flags or selections.
        EXPECT_EQ(s.folder, c.expected.folder);
        EXPECT_EQ(s.calc, c.expected.calc);
        EXPECT_EQ(s.grad, c.expected.grad);
        EXPECT_EQ(s.report, c.expected.report);
    }
}

// Only the exact chord counts: F9, Alt+Enter and Ctrl+J with any extra modifier map to None. F9,
// Alt+Enter and Ctrl+J act the same whether or not a cell editor is active. Ctrl+V is handed to
// the cell editor only while one is active, and is otherwise left to the menu.
TEST(MainWindowRules, WindowShortcuts) {
    const struct {
        const char* what;
        KeyChord chord;
        bool calcEnabled;
        bool editor;
        ShortcutAction action;
    } cases[] = {
        {.what = "F9 calculates",
         .chord = {.key = MainKey::F9},
         .calcEnabled = true,
         .editor = false,
         .action = ShortcutAction::Calculate},
        {.what = "F9 swallowed while calculating is not possible",
         .chord = {.key = MainKey::F9},
         .calcEnabled = false,
         .editor = false,
         .action = ShortcutAction::Swallow},
        {.what = "F9 in a cell editor still the window's",
         .chord = {.key = MainKey::F9},
         .calcEnabled = true,
         .editor = true,
         .action = ShortcutAction::Calculate},
        {.what = "Shift+F9 not the window's",
         .chord = {.key = MainKey::F9, .shift = true},
         .calcEnabled = true,
         .editor = false,
         .action = ShortcutAction::None},
        {.what = "Ctrl+F9 not the window's",
         .chord = {.key = MainKey::F9, .ctrl = true},
         .calcEnabled = true,
         .editor = false,
         .action = ShortcutAction::None},
        {.what = "Alt+Enter opens the settings",
         .chord = {.key = MainKey::Enter, .alt = true},
         .calcEnabled = false,
         .editor = false,
         .action = ShortcutAction::Property},
        {.what = "Alt+Enter in a cell editor",
         .chord = {.key = MainKey::Enter, .alt = true},
         .calcEnabled = false,
         .editor = true,
         .action = ShortcutAction::Property},
        {.what = "Enter alone is the control's",
         .chord = {.key = MainKey::Enter},
         .calcEnabled = false,
         .editor = false,
         .action = ShortcutAction::None},
        {.what = "Ctrl+Alt+Enter",
         .chord = {.key = MainKey::Enter, .ctrl = true, .alt = true},
         .calcEnabled = false,
         .editor = false,
         .action = ShortcutAction::None},
        {.what = "Ctrl+J opens the journal",
         .chord = {.key = MainKey::J, .ctrl = true},
         .calcEnabled = false,
         .editor = false,
         .action = ShortcutAction::Journal},
        {.what = "Ctrl+J in a cell editor",
         .chord = {.key = MainKey::J, .ctrl = true},
         .calcEnabled = false,
         .editor = true,
         .action = ShortcutAction::Journal},
        {.what = "Ctrl+Shift+J",
         .chord = {.key = MainKey::J, .shift = true, .ctrl = true},
         .calcEnabled = false,
         .editor = false,
         .action = ShortcutAction::None},
        {.what = "J alone",
         .chord = {.key = MainKey::J},
         .calcEnabled = false,
         .editor = false,
         .action = ShortcutAction::None},
        {.what = "Ctrl+V refreshes through the menu",
         .chord = {.key = MainKey::V, .ctrl = true},
         .calcEnabled = false,
         .editor = false,
         .action = ShortcutAction::None},
        {.what = "Ctrl+V pastes into a cell editor",
         .chord = {.key = MainKey::V, .ctrl = true},
         .calcEnabled = false,
         .editor = true,
         .action = ShortcutAction::CellEditor},
        {.what = "other keys",
         .chord = {.key = MainKey::Other, .ctrl = true},
         .calcEnabled = true,
         .editor = true,
         .action = ShortcutAction::None},
    };
    // The row label is streamed into the failure message, since this loop has no SCOPED_TRACE.
    for (const auto& c : cases)
        EXPECT_EQ(FormShortCut(c.chord, c.calcEnabled, c.editor), c.action) << c.what;
}

// With the first argument true, the prompt names all calculations whatever the page. With false,
// each of the three control pages gets its own prompt.
TEST(MainWindowRules, FolderDialogPromptAndPreselection) {
    EXPECT_EQ(folderDialogPrompt(false, ControlKind::Measurement),
              "Выберите папку c хроматограммами для выполнения измерений");
    EXPECT_EQ(folderDialogPrompt(false, ControlKind::Calibration),
              "Выберите папку c хроматограммами для выполнения градуировки");
    EXPECT_EQ(folderDialogPrompt(false, ControlKind::Accuracy),
              "Выберите папку c хроматограммами для контроля точности измерений");
    // The "all calculations" wording here is checked on the Accuracy page, and the check below
    // runs on Measurement.
    EXPECT_EQ(folderDialogPrompt(true, ControlKind::Accuracy), "Выберите папку c хроматограммами для всех расчетов");
    // The "c" is Latin in the prompt as in the journal.
    EXPECT_NE(folderDialogPrompt(true, ControlKind::Measurement).find(" c "), std::string::npos);

    // The preselection comes from the page's stored folder when there is one. Measurement uses the
    // calc folder, and Calibration with mixture index 1 uses the second calibration folder.
    StateImage s;
    s.setCalcFolder("/data/calc");
    s.setGradFolder2("/data/mix2");
    EXPECT_EQ(folderDialogPreselection(s, ControlKind::Measurement, 0, "/opt/v/", 0), "/data/calc");
    EXPECT_EQ(folderDialogPreselection(s, ControlKind::Calibration, 1, "/opt/v/", 0), "/data/mix2");
    // No first calibration folder is stored, so the result falls back to the base path followed by
    // "Chroms/Chrom" and the last argument plus one. The base already ends in a slash, and nothing
    // adds another one.
    EXPECT_EQ(folderDialogPreselection(s, ControlKind::Calibration, 0, "/opt/v/", 0), "/opt/v/Chroms/Chrom1");
    // On Accuracy no stored folder is used here, and a last argument of 1 gives Chrom2.
    EXPECT_EQ(folderDialogPreselection(s, ControlKind::Accuracy, 0, "/opt/v/", 1), "/opt/v/Chroms/Chrom2");
}

// checkChosenFolder returns an empty optional for an acceptable path, or the text of the message
// to show.
TEST(MainWindowRules, ChosenFolderMustFitTheState) {
    // The lambda is invoked at once. It yields "/" followed by 258 Cyrillic letters, which makes
    // 259 characters but about 517 UTF-8 bytes.
    const std::string cyr259 = "/" + [] {
        std::string s;
        for (int i = 0; i < 258; ++i)
            s += "ж";  // one byte each in Windows-1251, two in UTF-8
        return s;
    }();
    // Passing at 259 characters despite its UTF-8 byte count shows that the length is counted in
    // single-byte encoded characters.
    EXPECT_FALSE(checkChosenFolder(cyr259)) << "259 characters fit";
    // One more character, 260 in all, goes over the limit.
    const auto tooLong = checkChosenFolder(cyr259 + "x");
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(*tooLong, mainwindow_texts::kFolderTooLong);
    // Characters with no single-byte encoding are rejected with their own message, separate from
    // the length message.
    const auto foreign = checkChosenFolder("/data/漢字");
    ASSERT_TRUE(foreign);
    EXPECT_EQ(*foreign, mainwindow_texts::kFolderNotEncodable);
    // Cyrillic letters, a space and the № sign all encode, so this path is accepted.
    EXPECT_FALSE(checkChosenFolder("/data/Хроматограммы №1"));
}

TEST(MainWindowRules, StoredPageAndHeightsOutsideTheirRangesAreIgnored) {
    // Stored page values 0 to 3 map to the four pages. Anything higher gives an empty optional, so
    // the current page is kept.
    EXPECT_EQ(storedActivePage(0), ControlKind::Measurement);
    EXPECT_EQ(storedActivePage(3), ControlKind::ReferenceData);
    EXPECT_FALSE(storedActivePage(4));
    EXPECT_FALSE(storedActivePage(255));

    // A stored height is applied only when it is strictly between 0 and the panel height. With a
    // 400 panel, 1 and 399 are applied, while 0, 400, 900 and -20 are ignored.
    const struct {
        std::int32_t stored;
        int panel;
        std::optional<int> applied;
    } heights[] = {
        {0, 400, std::nullopt},   {168, 400, 168},          {399, 400, 399}, {400, 400, std::nullopt},
        {900, 400, std::nullopt}, {-20, 400, std::nullopt}, {1, 400, 1},
    };
    for (const auto& h : heights)
        EXPECT_EQ(storedPageHeight(h.stored, h.panel), h.applied) << h.stored << " in " << h.panel;
}

TEST(MainWindowRules, StoredSelectionTakesTheFirstTenWithinTheListedLines) {
    ChromList list;
    for (int i = 0; i < 15; ++i)
        list.append({"f" + std::to_string(i) + ".chr", {}});
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14})
        list.setSelected(static_cast<std::size_t>(i), true);
    StateImage s;
    // The preset count of 3 shows that storing replaces the previous selection rather than adding
    // to it.
    s.setSelCount(SelectionList::Grad2, 3);
    storeListSelection(s, SelectionList::Grad2, list, 15);
    ASSERT_EQ(s.Grad2SelCount(), 10);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(s.Grad2Selected(k), k + 1);

    // Lines beyond the last scan's count are not examined.
    storeListSelection(s, SelectionList::Calc, list, 4);
    ASSERT_EQ(s.CalcSelCount(), 3);
    EXPECT_EQ(s.CalcSelected(2), 3);
    // A line count of 0 examines nothing, so the stored count drops to zero even though the list
    // still has selections.
    storeListSelection(s, SelectionList::Calc, list, 0);
    EXPECT_EQ(s.CalcSelCount(), 0);
}
