// The one look of every window, chosen once before the first window exists.
#pragma once

#include <QStringList>

namespace morvex::tk {

// The classic flat style: the same on every platform, and cheap to draw,
// which matters for a list that repaints a page of thumbnails per scroll step.
// On Windows also the user-interface font (UiFontFamilies).
void ApplyLook();

// The families of the user-interface font, of those installed: the first
// present of the Latin faces (Segoe UI, then the sans-serif faces older
// Windows and Wine carry), then the first present of the Chinese ones
// (Microsoft YaHei, then other sans-serif faces). Qt takes each character
// from the first family that has it, so neither Latin nor Chinese text
// falls back to a serif face. Empty when none is installed: the system's
// font stays.
QStringList UiFontFamilies(const QStringList& installed);

}  // namespace morvex::tk
