/*
 * Stores a command name in a QAction's data and finds the action again by that name, searching
 * sub-menus too. TrackPopupMenu gets its action from the menu itself or, when a handler is set, by
 * looking up the name the handler returns.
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

QAction* FindIn(const QList<QAction*>& actions, const QString& name) {
    for (QAction* action : actions) {
        // An action that opens a sub-menu is searched through, never matched itself; the first
        // match in menu order wins.
        if (action->menu()) {
            if (QAction* found = FindIn(action->menu()->actions(), name)) return found;
        } else if (!action->isSeparator() && CommandOf(action) == name) {
            return action;
        }
    }
    return nullptr;
}
}  // namespace

QString CommandOf(const QAction* action) { return action ? action->data().toString() : QString(); }
void SetCommandOf(QAction* action, const QString& name) { action->setData(name); }

QAction* FindCommand(const QMenu* menu, const QString& name) { return FindIn(menu->actions(), name); }
QAction* FindCommand(const QMenuBar* bar, const QString& name) { return FindIn(bar->actions(), name); }

QString TrackPopupMenu(QMenu& menu, const QPoint& screenPoint) {
    const QAction* chosen = nullptr;
    if (PopupHandler& handler = CurrentPopupHandler()) {
        const QString name = handler(menu, screenPoint);
        // An empty name must not reach FindCommand, where it would match an item that carries no
        // command.
        chosen = name.isEmpty() ? nullptr : FindCommand(&menu, name);
    } else {
        chosen = menu.exec(screenPoint);
    }
    return chosen && chosen->isEnabled() ? CommandOf(chosen) : QString();
}

void SetPopupHandler(PopupHandler handler) { CurrentPopupHandler() = std::move(handler); }

}  // namespace morvex::tk
