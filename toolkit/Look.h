// The one look of every window, chosen once before the first window exists.
#pragma once

namespace morvex::tk {

// The classic flat style: the same on every platform, and cheap to draw,
// which matters for a list that repaints a page of thumbnails per scroll step.
void ApplyLook();

}  // namespace morvex::tk
