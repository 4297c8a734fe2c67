// The application object: the look, the command line, the settings, and the
// main window for the whole session.
#pragma once

#include <QApplication>

#include "app/CommandLine.h"
#include "app/Settings.h"

namespace morvex::app {

class EditorApplication : public QApplication {
    Q_OBJECT
public:
    EditorApplication(int& argc, char** argv);
    // Takes the command line (--help and --version end here), then runs
    // the session: see RunEditorSession. Returns the exit code.
    int Run();
};

// Reads the settings, shows the main window on the game folder the options
// name (or the remembered one) and runs the event loop until it closes.
// Every setting is written as it changes, and all of them once more however
// the window was closed. Returns what the settings held at the end.
AppSettings RunEditorSession(const StartOptions& options = {});

}  // namespace morvex::app
