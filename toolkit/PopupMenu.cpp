/*
 * Ties menu items to command numbers and runs popups. A popup's choice comes either from the menu
 * itself or from the installed handler; both ways end in the same check that the item is enabled
 * and carries a number.
 */
#include "toolkit/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace morvex::tk {

namespace {
PopupHandler& CurrentPopupHandler() {
    static PopupHandler handler;
    return handler;
}

// Searches depth first, and the first match wins. An item that opens a sub-menu is never a match
// itself, only what lies inside it.
QAction* FindIn(const QList<QAction*>& actions, int command) {
    for (QAction* action : actions) {
        if (action->menu()) {
            if (QAction* found = FindIn(action->menu()->actions(), command)) return found;
        } else if (!action->isSeparator() && CommandOf(action) == command) {
            return action;
        }
    }
    return nullptr;
}
}  // namespace

std::optional<int> CommandOf(const QAction* action) {
    if (!action) return std::nullopt;
    // The flag tells a stored 0 from an action without a number, as toInt gives 0 for both.
    bool ok = false;
    const int command = action->data().toInt(&ok);
    return ok ? std::optional<int>(command) : std::nullopt;
}

void SetCommandOf(QAction* action, int command) { action->setData(command); }

QAction* FindCommand(const QMenu* menu, int command) { return FindIn(menu->actions(), command); }
QAction* FindCommand(const QMenuBar* bar, int command) { return FindIn(bar->actions(), command); }

std::optional<int> TrackPopupMenu(QMenu& menu, const QPoint& screenPoint) {
    const QAction* chosen = nullptr;
    if (PopupHandler& handler = CurrentPopupHandler()) {
        const std::optional<int> command = handler(menu, screenPoint);
        // A number that is not in the menu counts as a dismissal.
        chosen = command ? FindCommand(&menu, *command) : nullptr;
    } else {
        chosen = menu.exec(screenPoint);
    }
    return chosen && chosen->isEnabled() ? CommandOf(chosen) : std::nullopt;
}

void SetPopupHandler(PopupHandler handler) { CurrentPopupHandler() = std::move(handler); }

}  // namespace morvex::tk
