// Menus built from the menu tables of res/Menus.h, and popup menus whose
// chosen command goes to a CommandTarget.
#pragma once

#include <QPoint>
#include <functional>
#include <vector>

#include "toolkit/CommandTarget.h"
#include "res/Menus.h"

class QMenu;
class QMenuBar;
class QWidget;
class QAction;

namespace morvex::tk {

// Fills menu with the entries; each action carries its command identifier
// (QAction::data) and sends it to target when triggered.
void FillMenu(QMenu* menu, const std::vector<res::MenuEntry>& entries, CommandTarget* target);
void FillMenuBar(QMenuBar* bar, const std::vector<res::MenuEntry>& entries, CommandTarget* target);
// Fills the bar with the given command actions instead of new ones: provider
// returns the action for each command entry (null leaves the entry out).
using ActionProvider = std::function<QAction*(const res::MenuEntry& entry)>;
void FillMenuBar(QMenuBar* bar, const std::vector<res::MenuEntry>& entries, const ActionProvider& provider);
// The command identifier an action carries, or 0.
int CommandOf(const QAction* action);
// Finds the action with that identifier among the menu's actions and sub-menus.
QAction* FindCommand(const QMenu* menu, int id);
QAction* FindCommand(const QMenuBar* bar, int id);

// Shows popup at screenPoint (used unchanged) and sends the chosen item's
// identifier to owner; dismissing it sends nothing. Returns the identifier
// sent, or 0. Each item gets its state from owner first; a disabled item sends nothing.
int TrackPopupMenu(const res::MenuEntry& popup, const QPoint& screenPoint, CommandTarget* owner,
                   QWidget* parentWidget);

// --- test seam ------------------------------------------------------------------
// Replaces the interactive popup: gets the built menu and the point, and
// returns the identifier to choose (0 dismisses). An empty function restores it.
using PopupHandler = std::function<int(QMenu& menu, const QPoint& screenPoint)>;
void SetPopupHandler(PopupHandler handler);

}  // namespace morvex::tk
