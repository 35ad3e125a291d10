#pragma once
// The main window's rules that need no window: its caption, which commands are enabled on
// which page, the window's own shortcuts, the folder dialog's texts and checks, and the
// bounds of what the state file brings back (page, page heights, selections).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "measurement/core/files/ChromList.h"
#include "measurement/core/files/StateImage.h"
#include "measurement/core/program/JournalEventTexts.h"
#include "measurement/core/windows/SettingsValues.h"

namespace measurement {

namespace mainwindow_texts {
inline constexpr std::string_view kCaptionStart = "Vuvuzev a vudar V";
inline constexpr std::string_view kCaptionInstrument = ", прибор № ";
inline constexpr std::string_view kCaptionSeparator = " - ";
inline constexpr std::string_view kDesignCaption = "Vuvuzev a vudar МВИ № 1-08";
inline constexpr std::string_view kFolderStatus = " Папка: ";
inline constexpr std::string_view kFolderMissing = "Неверный путь, такая папка не существует - ";
inline constexpr std::string_view kNoFolderChosen = "Не выбрана папка для поиска хроматограмм";
// "c" is the Latin letter, as in the journal's text.
inline constexpr std::string_view kFolderPrompt = "Выберите папку c хроматограммами для ";
inline constexpr std::string_view kFolderTooLong =
    "Слишком длинный путь к папке хроматограмм (более 259 символов) - выберите другую папку";
inline constexpr std::string_view kFolderNotEncodable =
    "Путь к папке хроматограмм содержит символы, которые нельзя сохранить в настройках, - выберите другую папку";
inline constexpr std::string_view kStateWriteQuestion = "Ошибка записи файла настроек - выйти из программы?";
// The printer set-up dialog: it keeps the printer and its paper, it prints nothing.
inline constexpr std::string_view kPrinterSetupTitle = "Настройка печати";
inline constexpr std::string_view kPrinterSetupAccept = "ОК";
// Titles of the other programs' windows that belong to this program.
inline constexpr std::string_view kJournalViewerTitle = "Журнал VentrixDravik";
inline constexpr std::string_view kPreviewTitle = "Предварительный просмотр отчета программы VentrixDravik";
inline constexpr std::string_view kHelpTitle = "Справка VentrixDravik";
}  // namespace mainwindow_texts

// Captions of the main pages (Tab_Calc, Tab_Grad, Tab_Accuracy, Tab_LibData), of the
// mixture pages of Tab_Grad and of the inner pages of Tab_LibData.
std::string_view mainPageCaption(ControlKind page);
inline constexpr int kGradPageCount = 3;
std::string_view gradPageCaption(int gradPage);  // 0..2
inline constexpr int kDataPageCount = 5;
std::string_view dataPageCaption(int dataPage);  // 0..4

// "Vuvuzev a vudar V1.2, прибор № 1 - ": everything up to and including " - ".
std::string mainCaptionPrefix(std::int32_t instrumentIndex);
// The prefix followed by the page's caption.
std::string mainWindowCaption(std::int32_t instrumentIndex, ControlKind page);
// The reference-data page with its inner page: "... - Исходные данные - Градуировочная смесь 2".
std::string dataPageWindowCaption(std::int32_t instrumentIndex, int dataPage);

// The calculation behind a page (the reference-data page has none; it counts as the
// measurement's).
CalculationKind calculationKindOf(ControlKind page);
// The list of a control page: Tab_Grad's is the list of its active mixture page.
SelectionList currentList(ControlKind page, int gradPage);

// Rows the measurement calculation takes: 3, 2 or 1 for NumChrom 0, 1 or 2; any other
// value counts as 0.
std::size_t requiredCalcSelection(std::uint8_t numChrom);
inline constexpr std::size_t kGradSelection = 4;      // per mixture list
inline constexpr std::size_t kAccuracySelection = 3;  // accuracy list

// Process-wide results of the calculate command: set once a control ran through (for
// calibration: satisfied the norms), never cleared while the program runs.
struct ResultFlags {
    bool CalcDone = false;
    bool GradPassed = false;
    bool AccuracyDone = false;
};

// Groups of controls that are always switched together.
enum class MainCommand {
    Folder,  // BFolder, M2FileFolder
    Calc,    // BCalc, MCalc
    Grad,    // BGrad, MGrad
    Report,  // BPreView, M2FilePreView, BPrint, M2FilePrint, BSaveAs, M2FileSaveAs, M2FileSetPrint
};
inline constexpr std::array<MainCommand, 4> kMainCommands = {MainCommand::Folder, MainCommand::Calc, MainCommand::Grad,
                                                             MainCommand::Report};

struct MainCommandState {
    bool folder = true;
    bool calc = false;
    bool grad = false;
    bool report = false;

    bool enabled(MainCommand c) const;
    void set(MainCommand c, bool on);
    bool operator==(const MainCommandState&) const = default;
};

// Selected rows of the five lists, indexed by SelectionList.
using SelectionCounts = std::array<std::size_t, 5>;

// Whether the page's lists hold what its calculation takes (Tab_LibData: never).
bool calcSelectionComplete(ControlKind page, const SelectionCounts& selected, std::uint8_t numChrom);
// Whether the page has a result to report: Tab_LibData always, a control page by its flag.
bool pageHasReport(ControlKind page, const ResultFlags& results);

struct CommandInputs {
    ControlKind page = ControlKind::Measurement;
    SelectionCounts selected{};
    std::uint8_t numChrom = 0;
    bool printers = false;  // ReportPrinter lists at least one printer
    ResultFlags results;
    // The folder of the page's current list is given and exists.
    bool folderPresent = true;
};

// The commands as the window shows them once the page has been entered (the page change
// followed by UpdateCalcCommands): Folder on the control pages; Calc when the page's lists
// hold their selection and its folder exists; Grad on Tab_Grad with 4 + 4 + 4 rows and
// GradPassed; Report with a printer, on Tab_LibData or a page whose result flag is set.
MainCommandState commandAvailability(const CommandInputs& in);

// The keys the main window looks at before the menu's shortcuts.
enum class MainKey { F9, Enter, J, V, Other };
struct KeyChord {
    MainKey key = MainKey::Other;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};
enum class ShortcutAction {
    None,        // not the window's: the menu's shortcuts and the focused control decide
    Calculate,   // F9 with Calculate enabled
    Swallow,     // F9 while calculating is not possible: nothing happens, nothing else sees it
    Property,    // Alt+Enter: the settings dialog
    Journal,     // Ctrl+J: the journal viewer
    CellEditor,  // the key belongs to the grid cell editor that has the focus
};
// FormShortCut: F9 alone, Alt+Enter and Ctrl+J are the window's on every page. Ctrl+V is
// the Refresh command's (a menu shortcut) except while a grid cell editor has the focus,
// where it pastes.
ShortcutAction FormShortCut(const KeyChord& chord, bool calcEnabled, bool cellEditorFocused);

// The folder dialog's prompt for the page (GeneralBook: one folder for every list).
std::string folderDialogPrompt(bool generalBook, ControlKind page);
// FolderDialogShow: the folder stored for the current list, or when that is empty the
// default folder ExeFolder + "Chroms/Chrom" + (InstrumentIndex + 1).
std::string folderDialogPreselection(const StateImage& state, ControlKind page, int gradPage,
                                     const std::string& exeFolder, std::int32_t instrumentIndex);
// A chosen folder the state can keep: nothing, or the message that refuses it (longer than
// 259 Windows-1251 characters, or holding a character the code page lacks).
std::optional<std::string> checkChosenFolder(std::string_view folder);

// ActivePage of the state: 0..3 name a page; any other value leaves the page as it is.
std::optional<ControlKind> storedActivePage(std::uint8_t activePage);
// A stored result page height applies when it lies inside its panel: above 0 and below
// the panel's height.
std::optional<int> storedPageHeight(std::int32_t stored, int panelHeight);

// Remembers a list's selection: the count becomes 0, then every selected line among the
// first `listed` (the last scan's count), lowest first, is stored until 10 are.
void storeListSelection(StateImage& state, SelectionList which, const ChromList& list, int listed);

}  // namespace measurement
