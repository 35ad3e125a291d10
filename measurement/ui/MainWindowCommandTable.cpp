/*
 * Keeps the main window's command rows and submenu rows as constant arrays and hands them out as
 * spans. Two helpers turn one row into its tool-button hint and its icon. Whatever builds the menu
 * and tool bar walks these rows: menu order comes from row order, and button order comes from
 * toolBarSlot.
 */
#include "measurement/ui/MainWindowCommandTable.h"

#include <QIcon>
#include <QKeySequence>

#include <array>

#include "measurement/ui/TFormMain.h"
#include "qtsupport/CommandLook.h"

namespace measurement {

namespace {

using enum MenuPlace;
using enum KeyOwner;

// Thirteen rows in menu order. The ten rows with a button each take one tool-bar slot from 1 to
// 10, so the tool bar runs Folder, PreView, Print, SaveAs, Review, Calc, Grad, Property, Journal,
// Help. There is a separator after the buttons in slots 1, 4, 5, 7, 8 and 9. The window-owned keys
// F9, Alt+Enter and Ctrl+J belong to menu-bar commands, and the menu-owned keys belong to File and
// Help items. SetPrint, Exit and About have no button.
const std::array<MainWindowCommand, 13> kCommands = {{
    {.action = "M2FileFolder",
     .caption = "Выб&ор папки...",
     .menu = File,
     .key = "Ctrl+O",
     .keyOwner = Menu,
     .button = "BFolder",
     .hint = "Выбор папки хроматограмм",
     .toolBarSlot = 1,
     .separatorAfterButton = true,
     .themeIcon = "folder-open",
     .fallbackIcon = QStyle::SP_DirOpenIcon,
     .group = MainCommand::Folder,
     .handler = &TFormMain::BFolderClick},
    {.action = "M2FileSaveAs",
     .caption = "Записать отчет...",
     .menu = File,
     .key = "Ctrl+S",
     .keyOwner = Menu,
     .button = "BSaveAs",
     .hint = "Записать отчет",
     .toolBarSlot = 4,
     .separatorAfterButton = true,
     .themeIcon = "document-save-as",
     .fallbackIcon = QStyle::SP_DialogSaveButton,
     .group = MainCommand::Report,
     .handler = &TFormMain::BSaveAsClick},
    {.action = "M2FileReView",
     .caption = "Обновить папку",
     .menu = File,
     .separatorBefore = "N1",
     .key = "Ctrl+V",
     .keyOwner = Menu,
     .button = "BReview",
     .hint = "Обновить содержимое папки",
     .toolBarSlot = 5,
     .separatorAfterButton = true,
     .themeIcon = "view-refresh",
     .fallbackIcon = QStyle::SP_BrowserReload,
     .handler = &TFormMain::BReviewClick},
    {.action = "M2FileSetPrint",
     .caption = "Настройка печати...",
     .menu = File,
     .separatorBefore = "N9",
     .themeIcon = "document-page-setup",
     .fallbackIcon = QStyle::SP_FileDialogListView,
     .group = MainCommand::Report,
     .handler = &TFormMain::M2FileSetPrintClick},
    {.action = "M2FilePreView",
     .caption = "Предварительный просмотр...",
     .menu = File,
     .key = "Ctrl+R",
     .keyOwner = Menu,
     .button = "BPreView",
     .hint = "Просмотр отчета",
     .toolBarSlot = 2,
     .themeIcon = "document-print-preview",
     .fallbackIcon = QStyle::SP_FileDialogContentsView,
     .group = MainCommand::Report,
     .handler = &TFormMain::BPreViewClick},
    {.action = "M2FilePrint",
     .caption = "Печать отчета...",
     .menu = File,
     .key = "Ctrl+P",
     .keyOwner = Menu,
     .button = "BPrint",
     .hint = "Печать отчета",
     .toolBarSlot = 3,
     .themeIcon = "document-print",
     .fallbackIcon = QStyle::SP_FileIcon,
     .group = MainCommand::Report,
     .handler = &TFormMain::BPrintClick},
    {.action = "M2FileExit",
     .caption = "Выход",
     .menu = File,
     .separatorBefore = "N13",
     .themeIcon = "application-exit",
     .fallbackIcon = QStyle::SP_DialogCloseButton,
     .handler = &TFormMain::M2FileExitClick},
    {.action = "MCalc",
     .caption = "&Расчет",
     .menu = Bar,
     .key = "F9",
     .keyOwner = Window,
     .button = "BCalc",
     .hint = "Выполнить расчет",
     .toolBarSlot = 6,
     .themeIcon = "accessories-calculator",
     .fallbackIcon = QStyle::SP_MediaPlay,
     .group = MainCommand::Calc,
     .handler = &TFormMain::BCalcClick},
    {.action = "MGrad",
     .caption = "&Градуировать",
     .menu = Bar,
     .button = "BGrad",
     .hint = "Выполнить градуировку методов",
     .toolBarSlot = 7,
     .separatorAfterButton = true,
     .themeIcon = "applications-science",
     .fallbackIcon = QStyle::SP_DialogApplyButton,
     .group = MainCommand::Grad,
     .handler = &TFormMain::BGradClick},
    {.action = "MProperty",
     .caption = "&Настройки",
     .menu = Bar,
     .key = "Alt+Enter",
     .keyOwner = Window,
     .button = "BProperty",
     .hint = "Настройки программы",
     .toolBarSlot = 8,
     .separatorAfterButton = true,
     .themeIcon = "preferences-system",
     .fallbackIcon = QStyle::SP_FileDialogDetailedView,
     .handler = &TFormMain::BPropertyClick},
    // The journal's button shows no hint.
    {.action = "MJournal",
     .caption = "&Журнал",
     .menu = Bar,
     .key = "Ctrl+J",
     .keyOwner = Window,
     .button = "BJournal",
     .toolBarSlot = 9,
     .separatorAfterButton = true,
     .themeIcon = "document-open-recent",
     .fallbackIcon = QStyle::SP_FileDialogInfoView,
     .handler = &TFormMain::MJournalClick},
    {.action = "M2Help",
     .caption = "Справка",
     .menu = Help,
     .key = "F1",
     .keyOwner = Menu,
     .button = "BHelp",
     .hint = "Справка",
     .toolBarSlot = 10,
     .themeIcon = "help-contents",
     .fallbackIcon = QStyle::SP_DialogHelpButton,
     .handler = &TFormMain::BHelpClick},
    {.action = "M2About",
     .caption = "О программе...",
     .menu = Help,
     .separatorBefore = "N4",
     .themeIcon = "help-about",
     .fallbackIcon = QStyle::SP_MessageBoxInformation,
     .handler = &TFormMain::M2AboutClick},
}};

// The two submenus, given as place, object name and caption; Bar commands sit on the menu bar
// itself and so have no row here.
const std::array<MainWindowMenu, 2> kMenus = {{
    {File, "MFile", "&Файл"},
    {Help, "MHelp", "?"},
}};

}  // namespace

// The span views a static array, so it stays valid for the whole run and its rows never change.
std::span<const MainWindowCommand> mainWindowCommands() { return kCommands; }
// Same lifetime as the commands' span.
std::span<const MainWindowMenu> mainWindowMenus() { return kMenus; }

// For M2FileFolder the hint text and Ctrl+O are passed on together. MJournal has Ctrl+J but no
// hint, so its result is empty.
QString commandHint(const MainWindowCommand& command) {
    // A row without a hint gets no hint text, even when it has a key.
    if (!command.hint) return {};
    // Both texts are read as UTF-8; a row without a key passes an empty QKeySequence.
    return qtsupport::commandHint(QString::fromUtf8(command.hint),
                                  command.key ? QKeySequence(QString::fromUtf8(command.key)) : QKeySequence());
}

// Every row here names a theme icon and a standard pixmap fallback, so each command gets an icon
// either way.
QIcon commandIcon(const MainWindowCommand& command, const QStyle& style) {
    return qtsupport::themeIcon(command.themeIcon, command.fallbackIcon, style);
}

}  // namespace measurement
