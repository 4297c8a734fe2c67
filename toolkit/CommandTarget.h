// Whatever receives menu and view commands by their identifier.
#pragma once

class QAction;

namespace morvex::tk {

struct CommandTarget {
    virtual ~CommandTarget() = default;
    // Carries out the command; false when the target does not know it.
    virtual bool OnCommand(int id) = 0;
    // Gives a menu item of the command its present state (enabled, checked)
    // before a popup shows it.
    virtual void UpdateCommandState(int /*id*/, QAction& /*action*/) {}
};

}  // namespace morvex::tk
