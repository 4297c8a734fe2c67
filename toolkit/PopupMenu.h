// Menus whose items are actions carrying the number of the command they run
// (QAction::data), and popup menus that answer the command chosen.
#pragma once

#include <QPoint>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;

namespace morvex::tk {

// The command an action carries, or nothing.
std::optional<int> CommandOf(const QAction* action);
void SetCommandOf(QAction* action, int command);
// Finds the action of that command among the menu's actions and sub-menus.
QAction* FindCommand(const QMenu* menu, int command);
QAction* FindCommand(const QMenuBar* bar, int command);

// Shows the menu at screenPoint (used unchanged) and returns the command of
// the item chosen; dismissing it, or choosing a disabled item, returns nothing.
std::optional<int> TrackPopupMenu(QMenu& menu, const QPoint& screenPoint);

// --- test seam ------------------------------------------------------------------
// Replaces the interactive popup: gets the built menu and the point, and
// returns the command to choose (nothing dismisses). An empty function restores it.
using PopupHandler = std::function<std::optional<int>(QMenu& menu, const QPoint& screenPoint)>;
void SetPopupHandler(PopupHandler handler);

}  // namespace morvex::tk
