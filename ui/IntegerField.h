// Reading whole numbers from the number dialogs' edits, with the messages
// the user sees when a text is not a number or out of bounds.
#pragma once

#include <QString>
#include <optional>

#include "facedata/FaceFormat.h"

class QLineEdit;
class QWidget;

namespace morvex {

// Leading white space, an optional sign and decimal digits; whatever follows
// is ignored. Nothing when no digit can be read; values beyond int clamp.
std::optional<int> ParseLeadingInteger(const QString& text);

// Reads the edit into value; on failure shows the message, puts the focus
// into the edit with its text selected, and returns false.
bool ReadIntegerField(QWidget* dialog, QLineEdit* edit, int& value);
// Checks value against the bounds; on failure shows the message, puts the
// focus into lastRead with its text selected, and returns false.
bool CheckIntegerRange(QWidget* dialog, QLineEdit* lastRead, int value, int lowest, int highest);

}  // namespace morvex
