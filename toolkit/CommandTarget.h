// Whatever receives menu and view commands by their identifier.
#pragma once

namespace morvex::tk {

struct CommandTarget {
    virtual ~CommandTarget() = default;
    // Carries out the command; false when the target does not know it.
    virtual bool OnCommand(int id) = 0;
};

}  // namespace morvex::tk
