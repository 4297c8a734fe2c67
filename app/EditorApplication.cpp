#include "app/EditorApplication.h"

#include <QCommandLineParser>

#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/SettingsKeeper.h"
#include "app/Version.h"
#include "app/WindowPlace.h"
#include "facedata/SaveJournal.h"
#include "toolkit/AppName.h"
#include "toolkit/Look.h"
#include "toolkit/Prompts.h"

namespace morvex::app {

namespace {
// A command line the editor cannot take.
constexpr int kExitBadCommandLine = 2;
}  // namespace

EditorApplication::EditorApplication(int& argc, char** argv) : QApplication(argc, argv) {
    morvex::tk::ApplyLook();
    setApplicationName(morvex::tk::ApplicationName());
    setApplicationVersion(ProgramVersion());
}

int EditorApplication::Run() {
    // --help speaks the language the window would.
    UseLanguage(ChosenLanguage(ReadSettings().language));
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(*this);  // --help, --version and unknown options end the program here
    QString error;
    const std::optional<StartOptions> options = ParseCommandLine(arguments(), &error);
    if (!options) {
        tk::ShowMessage(nullptr, error, tk::MessageIcon::Error);
        return kExitBadCommandLine;
    }
    // Parts of journals a cut-off save left, and journals set aside, go
    // once a week old or when their game directory is gone.
    RemoveJournalLeftovers();
    RunEditorSession(*options);
    return 0;
}

AppSettings RunEditorSession(const StartOptions& options) {
    AppSettings settings = ReadSettings();
    SettingsKeeper keeper(settings, settings);
    if (options.gameDir) settings.gamePath = *options.gameDir;
    UseLanguage(ChosenLanguage(settings.language));
    {
        MainWindow window(settings);
        QObject::connect(&window, &MainWindow::settingsChanged, &keeper, &SettingsKeeper::Changed);
        keeper.Changed();  // what the window's start changed: a folder given, the view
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
