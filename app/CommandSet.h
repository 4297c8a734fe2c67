// The editor's commands in a window: one action per command (its text and
// keys, which work wherever the focus is in the window), the menu bar and
// the context menus arranged from the commands' places, and the commands'
// states (greyed, checked, named after the step) brought up to date.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "app/Command.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace morvex::app {

class CommandSet {
public:
    // Runs one step of the user's (a command) in the window's frame: what the
    // window does around every step (the status line, the settings).
    using StepRunner = std::function<void(const std::function<void()>& step)>;
    CommandSet(EditorContext& context, QWidget& window, StepRunner runStep);

    QAction* Action(CommandId id) const;
    // Runs the command when it applies now; one that does not apply does nothing.
    void Run(CommandId id);
    // While false (before the window is ready, once it is closing) no command applies.
    void SetAvailable(bool available);
    bool Applies(const Command& command) const;

    // Every action's state: enabled, checked and its text.
    void UpdateStates();
    // How many times the states were brought up to date.
    int StateUpdates() const { return m_stateUpdates; }

    // The menu bar's menus; the help menu only when asked for.
    void FillMenuBar(QMenuBar& bar, bool withHelp);
    // Every action's text and the bar's menu titles anew, in the language
    // now in use.
    void Retranslate(QMenuBar& bar);
    // Shows a context menu at screenPoint and runs the command chosen.
    void Popup(Menu menu, const QPoint& screenPoint, QWidget* parent);

private:
    QString TextOf(const Command& command) const;
    QString TitleOf(const SubMenu& subMenu, const char* title) const;
    void FillMenu(QWidget& menu, Menu which, bool shared, bool withHelp);

    EditorContext& m_context;
    StepRunner m_runStep;
    std::map<CommandId, QAction*> m_actions;
    // The menu bar's sub-menus whose titles follow things as they are.
    std::vector<std::pair<QMenu*, const SubMenu*>> m_changingTitles;
    bool m_available = false;
    int m_stateUpdates = 0;
};

}  // namespace morvex::app
