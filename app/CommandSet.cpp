/*
 * Turns the command table into Qt actions and arranges them in the menu bar and the context menus.
 * A triggered action and a context menu choice both end in Run, which goes through the window's
 * step runner, tests that the command applies, calls its handler and then refreshes the states.
 * The menu bar shows the shared actions held by id, so one refresh reaches menu and shortcut
 * alike, while a context menu gets throwaway copies. No command applies until SetAvailable(true),
 * and the actions show that change at the next UpdateStates.
 */
#include "app/CommandSet.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <vector>

#include "app/EditorContext.h"
#include "toolkit/PopupMenu.h"

namespace morvex::app {

namespace {
// The source of a sub-menu's title, kept on its menu action for retranslating.
constexpr const char* kTitleSource = "morvexTitleSource";

// One item of a menu: a command, or a sub-menu with its title.
struct MenuItem {
    Place place;
    const Command* command = nullptr;
    const SubMenu* subMenu = nullptr;
};

// The items point into the static command and menu tables, so they stay valid after this returns.
std::vector<MenuItem> ItemsOf(Menu which, bool withHelp) {
    std::vector<MenuItem> items;
    for (const Command& command : EditorCommands())
        for (const Place& place : command.places)
            if (place.menu == which) items.push_back(MenuItem{place, &command, nullptr});
    for (const SubMenu& subMenu : EditorMenus()) {
        if (subMenu.menu == Menu::Help && !withHelp) continue;
        for (const Place& place : subMenu.places)
            if (place.menu == which) items.push_back(MenuItem{place, nullptr, &subMenu});
    }
    // Commands and sub-menus share one numbering: in the file menu's group 4, batch import (1)
    // comes first, the export sub-menu (2) next and the palette export (3) last. Items with equal
    // numbers keep the order in which they were collected, commands before sub-menus.
    std::stable_sort(items.begin(), items.end(), [](const MenuItem& a, const MenuItem& b) {
        return a.place.group != b.place.group ? a.place.group < b.place.group : a.place.order < b.place.order;
    });
    return items;
}
}  // namespace

CommandSet::CommandSet(EditorContext& context, QWidget& window, StepRunner runStep)
    : m_context(context), m_runStep(std::move(runStep)) {
    for (const Command& command : EditorCommands()) {
        auto* action = new QAction(TranslatedText(command.text), &window);
        action->setShortcuts(QList<QKeySequence>(command.keys.begin(), command.keys.end()));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(bool(command.checked));
        const CommandId id = command.id;
        action->setObjectName(CommandName(id));
        tk::SetCommandOf(action, int(id));
        // The lambda holds this, so the set must live as long as the window's actions can fire.
        QObject::connect(action, &QAction::triggered, &window, [this, id] { Run(id); });
        // Adding the action to the window lets its keys work without the action standing in a
        // menu.
        window.addAction(action);
        m_actions[id] = action;
    }
}

QAction* CommandSet::Action(CommandId id) const { return m_actions.at(id); }

void CommandSet::SetAvailable(bool available) { m_available = available; }

bool CommandSet::Applies(const Command& command) const {
    return m_available && (!command.enabled || command.enabled(m_context));
}

void CommandSet::Run(CommandId id) {
    m_runStep([this, id] {
        const Command& command = FindCommand(id);
        // Tested again here because Run can be called without a click on an enabled action.
        // Clicking a checkable action also flips its mark, so choosing the zoom already in use
        // would clear it; the refresh that follows sets it back.
        if (Applies(command) && command.run) command.run(m_context);
        // The display mode, the zoom and the mask change no document: their marks follow here.
        UpdateStates();
    });
}

QString CommandSet::TextOf(const Command& command) const {
    const QString now = command.textNow ? command.textNow(m_context) : QString();
    return now.isEmpty() ? TranslatedText(command.text) : now;
}

QString CommandSet::TitleOf(const SubMenu& subMenu, const char* title) const {
    const QString now = subMenu.titleNow ? subMenu.titleNow(m_context) : QString();
    return now.isEmpty() ? TranslatedText(title) : now;
}

void CommandSet::UpdateStates() {
    ++m_stateUpdates;
    for (const Command& command : EditorCommands()) {
        QAction* action = m_actions.at(command.id);
        action->setEnabled(Applies(command));
        if (command.checked) action->setChecked(command.checked(m_context));
        if (command.textNow) action->setText(TextOf(command));
    }
    for (const auto& [menu, subMenu] : m_changingTitles) menu->setTitle(TitleOf(*subMenu, nullptr));
}

// Items of a group stand together; a separator goes between groups. The menu
// bar shows the shared actions; a context menu is made afresh each time, its
// items in the commands' present states.
void CommandSet::FillMenu(QWidget& menu, Menu which, bool shared, bool withHelp) {
    bool first = true;
    int group = 0;
    for (const MenuItem& item : ItemsOf(which, withHelp)) {
        // The first item never gets a separator, whatever its group number, so the starting value
        // of group does not matter.
        if (!first && item.place.group != group) {
            auto* separator = new QAction(&menu);
            separator->setSeparator(true);
            menu.addAction(separator);
        }
        first = false;
        group = item.place.group;
        if (item.subMenu) {
            auto* sub = new QMenu(TitleOf(*item.subMenu, item.place.text), &menu);
            sub->menuAction()->setProperty(kTitleSource, QByteArray(item.place.text));
            // Only the bar's sub-menus are remembered: a context menu is destroyed when Popup
            // returns, and a pointer to its sub-menu would dangle in UpdateStates.
            if (shared && item.subMenu->titleNow) m_changingTitles.emplace_back(sub, item.subMenu);
            FillMenu(*sub, item.subMenu->menu, shared, withHelp);
            menu.addAction(sub->menuAction());
            continue;
        }
        const Command& command = *item.command;
        if (shared) {
            menu.addAction(m_actions.at(command.id));
            continue;
        }
        auto* action = new QAction(item.place.text ? TranslatedText(item.place.text) : TextOf(command), &menu);
        // The copy has no handler connected; this id is what Popup gets back and passes to Run.
        tk::SetCommandOf(action, int(command.id));
        action->setEnabled(Applies(command));
        if (command.checked) {
            action->setCheckable(true);
            action->setChecked(command.checked(m_context));
        }
        menu.addAction(action);
    }
}

void CommandSet::FillMenuBar(QMenuBar& bar, bool withHelp) { FillMenu(bar, Menu::Bar, true, withHelp); }

namespace {
void RetranslateTitles(const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        // Plain commands are skipped, their texts having been set from the table by Retranslate.
        if (!action->menu()) continue;
        const QByteArray source = action->property(kTitleSource).toByteArray();
        if (!source.isEmpty()) action->setText(TranslatedText(source.constData()));
        RetranslateTitles(action->menu()->actions());
    }
}
}  // namespace

void CommandSet::Retranslate(QMenuBar& bar) {
    for (const Command& command : EditorCommands()) m_actions.at(command.id)->setText(TextOf(command));
    RetranslateTitles(bar.actions());
    // Must come last: the walk above gives every titled sub-menu its fixed title, and this puts
    // back the ones that follow the display size.
    UpdateStates();
}

void CommandSet::Popup(Menu which, const QPoint& screenPoint, QWidget* parent) {
    QMenu menu(parent);
    FillMenu(menu, which, false, true);
    if (const std::optional<int> chosen = tk::TrackPopupMenu(menu, screenPoint)) Run(CommandId(*chosen));
}

}  // namespace morvex::app
