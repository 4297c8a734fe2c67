// The fitting dialog's choices as settings of group "Config": "FitMode"
// ("Cover" or "Contain"), "FitColours" ("Nearest" or "Diffuse"),
// "FitDitherStrength" (0 to 100, per cent) and "FitBackground" ("#rrggbb").
// A value missing or not of its form reads as the dialog's default.
#pragma once

#include "picture/FitGeometry.h"

class QSettings;

namespace morvex::app {

// From the group the store is in; the frame (zoom and offset) is never kept.
FitOptions ReadFitChoices(const QSettings& store);
void WriteFitChoices(QSettings& store, const FitOptions& choices);
// Whether the settings would keep the same choices for both.
bool SameFitChoices(const FitOptions& a, const FitOptions& b);

}  // namespace morvex::app
