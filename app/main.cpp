// Morvex: editor for the face images of the game's face archives.
#include <QGuiApplication>

#include "app/CFaceEditApp.h"

int main(int argc, char** argv) {
    // Face pixels are shown in whole blocks on dense screens, never blurred.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    CFaceEditApp app(argc, argv);
    return app.Run();
}
