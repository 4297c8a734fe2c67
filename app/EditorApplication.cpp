#include "app/EditorApplication.h"

#include "toolkit/AppName.h"
#include "app/MainWindow.h"
#include "toolkit/Look.h"
#include "app/WindowPlace.h"
#include "app/Language.h"
#include "facedata/SaveJournal.h"

namespace morvex::app {

EditorApplication::EditorApplication(int& argc, char** argv) : QApplication(argc, argv) {
    morvex::tk::ApplyLook();
    setApplicationName(morvex::tk::ApplicationName());
}

int EditorApplication::Run() {
    // Parts of journals a cut-off save left, and journals set aside, go
    // once a week old or when their game directory is gone.
    RemoveJournalLeftovers();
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
