#include "app/CFaceEditApp.h"

#include "toolkit/AppName.h"
#include "app/CFaceEditDlg.h"
#include "toolkit/Look.h"
#include "app/WindowPlace.h"
#include "app/Language.h"
#include "facedata/SaveJournal.h"

CFaceEditApp::CFaceEditApp(int& argc, char** argv) : QApplication(argc, argv) {
    morvex::tk::ApplyLook();
    setApplicationName(morvex::tk::ApplicationName());
}

int CFaceEditApp::Run() {
    // Parts of journals a cut-off save left, and journals set aside, go
    // once a week old or when their game directory is gone.
    morvex::RemoveJournalLeftovers();
    morvex::RunEditorSession();
    return 0;
}

namespace morvex {

AppSettings RunEditorSession() {
    AppSettings settings = ReadSettings();
    // Chosen before the window is built, so its texts are made in that language.
    UseLanguage(ChosenLanguage(settings.language));
    {
        CFaceEditDlg dialog(settings);
        RestoreWindowPlace(dialog, QString::fromStdString(settings.windowGeometry));
        dialog.exec();
        // The place is read while the window still exists; it is destroyed at the end of this
        // block.
        settings.windowGeometry = DescribeWindowPlace(dialog).toStdString();
    }
    // Every way out of the window comes here, so the folders are always kept.
    WriteSettings(settings);
    return settings;
}

}  // namespace morvex
