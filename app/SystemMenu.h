// The window's system menu, where the platform has one (Windows): the about
// item is appended to it, and choosing it arrives as a native message.
#pragma once

#include <QString>

class QWidget;

namespace morvex::app {

// The system menu takes its items by number: the about item's (the system
// keeps the low four bits of such numbers for itself).
inline constexpr int kAboutSystemCommand = 16;

// True where the system menu exists and the item was added.
bool AppendSystemMenuItem(QWidget* window, const QString& text, int id);
// Gives an item added before a new text (after the language changed).
void SetSystemMenuItemText(QWidget* window, const QString& text, int id);
// The identifier of a system-menu command carried by a native message, or 0.
int SystemMenuCommand(const QByteArray& eventType, void* message);

}  // namespace morvex::app
