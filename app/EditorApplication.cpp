#include "app/EditorApplication.h"

#include "toolkit/AppName.h"
#include "app/MainWindow.h"
#include "toolkit/Look.h"
#include "app/WindowPlace.h"
#include "app/Language.h"

namespace morvex::app {

EditorApplication::EditorApplication(int& argc, char** argv) : QApplication(argc, argv) {
    morvex::tk::ApplyLook();
    setApplicationName(morvex::tk::ApplicationName());
}

int EditorApplication::Run() {
    RunEditorSession();
    return 0;
}

AppSettings RunEditorSession() {
    AppSettings settings = ReadSettings();
    UseLanguage(ChosenLanguage(settings.language));
    {
        MainWindow window(settings);
        if (window.IsReady()) {
            RestoreWindowPlace(window, QString::fromStdString(settings.windowGeometry));
            window.show();
            QApplication::exec();
            settings.windowGeometry = DescribeWindowPlace(window).toStdString();
        }
    }
    // Every way out of the window comes here, so the folders are always kept.
    WriteSettings(settings);
    return settings;
}

}  // namespace morvex::app
