#include "toolkit/AppName.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace morvex::tk {

QString ApplicationName() {
    // Only the extension goes: "Morvex.exe" and "Morvex" both give "Morvex".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

}  // namespace morvex::tk
