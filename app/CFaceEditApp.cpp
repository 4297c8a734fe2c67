#include "CFaceEditApp.h"

#include <QStyle>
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
    m_settings = morvex::ReadSettings();
    {
        CFaceEditDlg dialog(m_settings);
        morvex::ArmScreenshot(dialog);
        dialog.exec();
    }
    // Every way out of the window comes here, so the folders are always kept.
    morvex::WriteSettings(m_settings);
    return 0;
}
