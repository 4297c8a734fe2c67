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

void AddEntries(QWidget* menuOrBar, const std::vector<res::MenuEntry>& entries, CommandTarget* target);

QAction* AddEntry(QWidget* parent, const res::MenuEntry& entry, CommandTarget* target) {
    using Kind = res::MenuEntry::Kind;
    switch (entry.kind) {
    case Kind::Separator: {
        auto* separator = new QAction(parent);
        separator->setSeparator(true);
        parent->addAction(separator);
        return separator;
    }
    case Kind::Popup: {
        auto* sub = new QMenu(entry.text, parent);
        AddEntries(sub, entry.children, target);
        parent->addAction(sub->menuAction());
        return sub->menuAction();
    }
    case Kind::Command:
        break;
    }
    auto* action = new QAction(entry.text, parent);
    action->setData(entry.id);
    if (target) {
        const int id = entry.id;
        QObject::connect(action, &QAction::triggered, parent, [target, id] { target->OnCommand(id); });
    }
    parent->addAction(action);
    return action;
}

void AddEntries(QWidget* menuOrBar, const std::vector<res::MenuEntry>& entries, CommandTarget* target) {
    for (const res::MenuEntry& entry : entries) AddEntry(menuOrBar, entry, target);
}

QAction* FindIn(const QList<QAction*>& actions, int id) {
    for (QAction* action : actions) {
        if (action->menu()) {
            if (QAction* found = FindIn(action->menu()->actions(), id)) return found;
        } else if (!action->isSeparator() && CommandOf(action) == id) {
            return action;
        }
    }
    return nullptr;
}
}  // namespace

void FillMenu(QMenu* menu, const std::vector<res::MenuEntry>& entries, CommandTarget* target) {
    AddEntries(menu, entries, target);
}

void FillMenuBar(QMenuBar* bar, const std::vector<res::MenuEntry>& entries, CommandTarget* target) {
    AddEntries(bar, entries, target);
}

int CommandOf(const QAction* action) { return action && action->data().isValid() ? action->data().toInt() : 0; }

QAction* FindCommand(const QMenu* menu, int id) { return FindIn(menu->actions(), id); }
QAction* FindCommand(const QMenuBar* bar, int id) { return FindIn(bar->actions(), id); }

int TrackPopupMenu(const res::MenuEntry& popup, const QPoint& screenPoint, CommandTarget* owner,
                   QWidget* parentWidget) {
    // Commands are sent once the menu is closed, not from inside it, so the
    // actions get no target of their own.
    QMenu menu(parentWidget);
    FillMenu(&menu, popup.children, nullptr);
    int chosen = 0;
    if (PopupHandler& handler = CurrentPopupHandler()) {
        chosen = handler(menu, screenPoint);
        if (chosen && !FindCommand(&menu, chosen)) chosen = 0;
    } else {
        chosen = CommandOf(menu.exec(screenPoint));
    }
    if (chosen && owner) owner->OnCommand(chosen);
    return chosen;
}

void SetPopupHandler(PopupHandler handler) { CurrentPopupHandler() = std::move(handler); }

}  // namespace morvex::tk
