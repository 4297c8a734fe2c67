#include "CFaceEditApp.h"

#include <QStyleFactory>

#include "AppName.h"
#include "CFaceEditDlg.h"
#include "Screenshot.h"

namespace {
// One look on every platform, chosen before any window exists.
constexpr const char* kStyle = "Fusion";
}  // namespace

CFaceEditApp::CFaceEditApp(int& argc, char** argv) : QApplication(argc, argv) {
    setStyle(QStyleFactory::create(QString::fromLatin1(kStyle)));
    setApplicationName(morvex::tk::ApplicationName());
}

int CFaceEditApp::Run() {
    morvex::RunEditorSession();
    return 0;
}

namespace morvex {

AppSettings RunEditorSession() {
    AppSettings settings = ReadSettings();
    {
        CFaceEditDlg dialog(settings);
        ArmScreenshot(dialog);
        dialog.exec();
    }
    // Every way out of the window comes here, so the folders are always kept.
    WriteSettings(settings);
    return settings;
}

}  // namespace morvex
