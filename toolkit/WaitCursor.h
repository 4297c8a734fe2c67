// Shows the busy cursor for the lifetime of the object.
#pragma once

namespace morvex::tk {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace morvex::tk
