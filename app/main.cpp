// Morvex: editor for the face images of the game's face archives.
#include <QGuiApplication>

#include "app/EditorApplication.h"

int main(int argc, char** argv) {
    // Face pixels are shown in whole blocks on dense screens, never blurred.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    morvex::app::EditorApplication app(argc, argv);
    return app.Run();
}
