// Reading face labels from the number dialogs' edits, with the messages the
// user sees when a text is not a number or names no face.
#pragma once

#include <QString>
#include <optional>

#include "facedata/FaceFormat.h"

class QLineEdit;
class QWidget;

namespace morvex::ui {

class FaceLabels;

// Leading white space, an optional sign and decimal digits; whatever follows
// is ignored. Nothing when no digit can be read; values beyond int clamp.
std::optional<int> ParseLeadingInteger(const QString& text);

// The label's number in the edit (ParseFaceLabel); when there is none, shows
// the message and puts the focus into the edit with its text selected.
std::optional<int> ReadLabelField(QWidget* dialog, QLineEdit* edit);
// The position of the face labelled number; when there is none, shows which
// labels there are and puts the focus into lastRead with its text selected.
std::optional<int> FindLabelledFace(QWidget* dialog, QLineEdit* lastRead, const FaceLabels& labels, int number);

// The message for a number no face is labelled with.
QString NoSuchFaceText(const FaceLabels& labels, int number);
// The rule shown under the edits: what may be typed, and the labels there are.
QString LabelRuleText(const FaceLabels& labels);

}  // namespace morvex::ui
