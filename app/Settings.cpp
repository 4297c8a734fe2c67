/*
 * Loads and stores the application's settings as text values in one group of a per-user QSettings
 * store. Reading and writing each open the store anew and share the key names below, so a renamed
 * key would lose what users have stored. Folder paths pass through the path conversions in both
 * directions, while the window's place and the language are plain UTF-8 strings.
 */
#include "app/Settings.h"

#include <QSettings>
#include <memory>

#include "toolkit/AppName.h"
#include "app/PathText.h"

namespace morvex {

namespace {
constexpr const char* kGroup = "Config";
constexpr const char* kGamePath = "GamePath";
constexpr const char* kRecentExportPath = "RecentExportPath";
constexpr const char* kRecentImportPath = "RecentImportPath";
constexpr const char* kWindowGeometry = "WindowGeometry";
constexpr const char* kLanguage = "Language";
}  // namespace

std::unique_ptr<QSettings> OpenSettingsStore() {
#ifdef _WIN32
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + tk::ApplicationName(),
                                       QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvex"));
#endif
}

AppSettings ReadSettings() {
    // Owns the store for the rest of the function; the reference below is valid only as long as it
    // lives.
    std::unique_ptr<QSettings> opened = OpenSettingsStore();
    QSettings& store = *opened;
    store.beginGroup(kGroup);
    AppSettings settings;
    // A key that is missing yields an empty string, so a first start gives empty settings and no
    // error.
    settings.gamePath = ToPathString(store.value(kGamePath).toString());
    settings.recentExportPath = ToPathString(store.value(kRecentExportPath).toString());
    settings.recentImportPath = ToPathString(store.value(kRecentImportPath).toString());
    settings.windowGeometry = store.value(kWindowGeometry).toString().toStdString();
    settings.language = store.value(kLanguage).toString().toStdString();
    return settings;
}

void WriteSettings(const AppSettings& settings) {
    std::unique_ptr<QSettings> opened = OpenSettingsStore();
    QSettings& store = *opened;
    store.beginGroup(kGroup);
    store.setValue(kGamePath, FromPathString(settings.gamePath));
    store.setValue(kRecentExportPath, FromPathString(settings.recentExportPath));
    store.setValue(kRecentImportPath, FromPathString(settings.recentImportPath));
    // An empty place or language is not written, and the stored value stays; the paths above are
    // written even when empty.
    if (!settings.windowGeometry.empty())
        store.setValue(kWindowGeometry, QString::fromStdString(settings.windowGeometry));
    if (!settings.language.empty()) store.setValue(kLanguage, QString::fromStdString(settings.language));
    store.endGroup();
    // Writes the changes out now rather than at some later time.
    store.sync();
}

}  // namespace morvex
