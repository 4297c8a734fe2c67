#include "app/Screenshot.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace morvex {

namespace {
constexpr const char* kScreenshotVariable = "MORVEX_SCREENSHOT";
// Time for the list's first thumbnails to be read and painted.
constexpr int kSettleMilliseconds = 500;
}  // namespace

void ArmScreenshot(QWidget& window) {
    const QString path = qEnvironmentVariable(kScreenshotVariable);
    if (path.isEmpty()) return;
    QWidget* target = &window;
    QTimer::singleShot(kSettleMilliseconds, target, [target, path] {
        target->grab().save(path);
        // Closing without a question: nothing has been changed.
        target->close();
    });
}

}  // namespace morvex
