#pragma once
// The main window's commands, one row each, in the order of the main menu: the menu item
// (one QAction, which the tool button shares), its caption and key, the tool button with its
// hint, the icon, the group that enables it, and the handler. The menu and the tool bar are
// built from this table alone, so a command's key is written once: the menu shortcut and the
// button's hint both come from it.

#include <QStyle>

#include <optional>
#include <span>

#include "measurement/core/windows/MainWindowRules.h"

namespace measurement {

class TFormMain;

enum class MenuPlace {
    File,  // MFile "&Файл"
    Bar,   // a command of the menu bar itself
    Help,  // MHelp "?"
};

// Who takes a command's key: the menu item's own shortcut (it acts only while the item is
// enabled), or the window before any menu (FormShortCut: F9, Alt+Enter, Ctrl+J).
enum class KeyOwner { None, Menu, Window };

struct MainWindowCommand {
    const char* action;  // object name of the command's QAction (its menu item)
    const char* caption;
    MenuPlace menu;
    const char* separatorBefore = nullptr;  // object name of a menu separator before the item
    const char* key = nullptr;              // portable text: "Ctrl+O", "F9", "Alt+Enter"
    KeyOwner keyOwner = KeyOwner::None;
    const char* button = nullptr;  // object name of its tool button; none: not on the tool bar
    // The button's hint without its key (the key follows in brackets); none: no hint.
    const char* hint = nullptr;
    int toolBarSlot = 0;  // left to right from 1
    bool separatorAfterButton = false;
    const char* themeIcon = nullptr;  // freedesktop icon name
    QStyle::StandardPixmap fallbackIcon = QStyle::SP_CustomBase;
    std::optional<MainCommand> group = std::nullopt;  // none: always enabled
    void (TFormMain::*handler)() = nullptr;
};

struct MainWindowMenu {
    MenuPlace place;
    const char* name;
    const char* caption;
};

std::span<const MainWindowCommand> mainWindowCommands();
std::span<const MainWindowMenu> mainWindowMenus();

// The tool button's hint: the hint, then the key in brackets when the command has one.
QString commandHint(const MainWindowCommand& command);
// The desktop theme's icon of that name, or Qt's standard icon where the theme has none.
QIcon commandIcon(const MainWindowCommand& command, const QStyle& style);

}  // namespace measurement
