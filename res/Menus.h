// The menu resources: the main menu and the four context-menu popups.
#pragma once

#include <QString>
#include <vector>

namespace morvex::res {

// One menu entry: a command (id != 0), a separator, or a sub-menu.
struct MenuEntry {
    enum class Kind { Command, Separator, Popup };
    Kind kind;
    QString text;
    int id = 0;
    std::vector<MenuEntry> children;  // for Popup
};

// The main menu bar, popup by popup ("文件(&F)", "编辑(&E)", "查看(&V)").
const std::vector<MenuEntry>& MainMenu();

// The context menus: 0 large view, 1 small view, 2 tiny view, 3 face list.
inline constexpr int kLargeViewPopup = 0;
inline constexpr int kSmallViewPopup = 1;
inline constexpr int kTinyViewPopup = 2;
inline constexpr int kFaceListPopup = 3;
const MenuEntry& ContextPopup(int index);

// The help menu that carries the about item where there is no system menu.
const MenuEntry& HelpMenu();

}  // namespace morvex::res
