// The application object: the look, the settings, and the main window run
// modally for the whole session.
#pragma once

#include <QApplication>

#include "Settings.h"

class CFaceEditApp : public QApplication {
    Q_OBJECT
public:
    CFaceEditApp(int& argc, char** argv);
    // Reads the settings, runs the main window, writes the settings back.
    int Run();

    const morvex::AppSettings& Settings() const { return m_settings; }

private:
    morvex::AppSettings m_settings;
};
