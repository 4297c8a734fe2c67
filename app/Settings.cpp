#include "Settings.h"

#include <QSettings>

#include "AppName.h"
#include "PathText.h"

namespace morvex {

// Per user, native format, under the executable's name with no company level.
namespace {
constexpr const char* kGroup = "Config";
constexpr const char* kGamePath = "GamePath";
constexpr const char* kRecentExportPath = "RecentExportPath";
constexpr const char* kRecentImportPath = "RecentImportPath";

}  // namespace

AppSettings ReadSettings() {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, tk::ApplicationName());
    store.beginGroup(kGroup);
    AppSettings settings;
    settings.gamePath = ToPathString(store.value(kGamePath).toString());
    settings.recentExportPath = ToPathString(store.value(kRecentExportPath).toString());
    settings.recentImportPath = ToPathString(store.value(kRecentImportPath).toString());
    return settings;
}

void WriteSettings(const AppSettings& settings) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, tk::ApplicationName());
    store.beginGroup(kGroup);
    store.setValue(kGamePath, FromPathString(settings.gamePath));
    store.setValue(kRecentExportPath, FromPathString(settings.recentExportPath));
    store.setValue(kRecentImportPath, FromPathString(settings.recentImportPath));
    store.endGroup();
    store.sync();
}

}  // namespace morvex
