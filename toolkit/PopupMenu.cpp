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

void AddEntries(QWidget* menuOrBar, const std::vector<res::MenuEntry>& entries, CommandTarget* target,
                const ActionProvider* provider = nullptr);

QAction* AddEntry(QWidget* parent, const res::MenuEntry& entry, CommandTarget* target,
                  const ActionProvider* provider) {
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
        AddEntries(sub, entry.children, target, provider);
        parent->addAction(sub->menuAction());
        return sub->menuAction();
    }
    case Kind::Command:
        break;
    }
    if (provider) {
        QAction* given = (*provider)(entry);
        if (given) parent->addAction(given);
        return given;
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

void AddEntries(QWidget* menuOrBar, const std::vector<res::MenuEntry>& entries, CommandTarget* target,
                const ActionProvider* provider) {
    for (const res::MenuEntry& entry : entries) AddEntry(menuOrBar, entry, target, provider);
}

void UpdateStates(const QList<QAction*>& actions, CommandTarget* target) {
    for (QAction* action : actions) {
        if (action->menu()) UpdateStates(action->menu()->actions(), target);
        else if (!action->isSeparator() && CommandOf(action)) target->UpdateCommandState(CommandOf(action), *action);
    }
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

void FillMenuBar(QMenuBar* bar, const std::vector<res::MenuEntry>& entries, const ActionProvider& provider) {
    AddEntries(bar, entries, nullptr, &provider);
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
    if (owner) UpdateStates(menu.actions(), owner);
    int chosen = 0;
    if (PopupHandler& handler = CurrentPopupHandler()) {
        chosen = handler(menu, screenPoint);
        const QAction* action = chosen ? FindCommand(&menu, chosen) : nullptr;
        if (!action || !action->isEnabled()) chosen = 0;
    } else {
        chosen = CommandOf(menu.exec(screenPoint));
    }
    if (chosen && owner) owner->OnCommand(chosen);
    return chosen;
}

void SetPopupHandler(PopupHandler handler) { CurrentPopupHandler() = std::move(handler); }

}  // namespace morvex::tk
