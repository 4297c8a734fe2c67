// For the documentation: with MORVEX_SCREENSHOT set to a file name, the main
// window saves a picture of itself after its first paint and closes.
#pragma once

class QWidget;

namespace morvex {

void ArmScreenshot(QWidget& window);

}  // namespace morvex
