// The application object: the look, the settings, and the main window for
// the whole session.
#pragma once

#include <QApplication>

#include "app/Settings.h"

namespace morvex::app {

class EditorApplication : public QApplication {
    Q_OBJECT
public:
    EditorApplication(int& argc, char** argv);
    // The session: see RunEditorSession.
    int Run();
};

// Reads the settings, shows the main window and runs the event loop until it
// closes, and writes the settings back, however the window was closed.
// Returns what the settings held at the end.
AppSettings RunEditorSession();

}  // namespace morvex::app
