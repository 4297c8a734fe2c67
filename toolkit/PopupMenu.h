// Menus whose items are actions carrying the name of the command they run
// (QAction::data), and popup menus that answer the command chosen.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace morvex::tk {

// The command an action carries, or an empty name.
QString CommandOf(const QAction* action);
void SetCommandOf(QAction* action, const QString& name);
// Finds the action of that command among the menu's actions and sub-menus.
QAction* FindCommand(const QMenu* menu, const QString& name);
QAction* FindCommand(const QMenuBar* bar, const QString& name);

// Shows the menu at screenPoint (used unchanged) and returns the command of
// the item chosen; dismissing it, or choosing a disabled item, returns an
// empty name.
QString TrackPopupMenu(QMenu& menu, const QPoint& screenPoint);

// --- test seam ------------------------------------------------------------------
// Replaces the interactive popup: gets the built menu and the point, and
// returns the command to choose (empty dismisses). An empty function restores it.
using PopupHandler = std::function<QString(QMenu& menu, const QPoint& screenPoint)>;
void SetPopupHandler(PopupHandler handler);

}  // namespace morvex::tk
