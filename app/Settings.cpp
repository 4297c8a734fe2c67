#include "app/Settings.h"

#include <QSettings>
#include <memory>

#include "toolkit/AppName.h"
#include "app/FitSettings.h"
#include "app/PathText.h"

namespace morvex::app {

namespace {
constexpr const char* kGroup = "Config";
constexpr const char* kGamePath = "GamePath";
constexpr const char* kRecentExportPath = "RecentExportPath";
constexpr const char* kRecentImportPath = "RecentImportPath";
constexpr const char* kWindowGeometry = "WindowGeometry";
constexpr const char* kLanguage = "Language";
// The view as it was left, the export's kind of file and the open dialog's filter.
constexpr const char* kZoom = "Zoom";
constexpr const char* kThumbnailSize = "ThumbnailSize";
constexpr const char* kShowMask = "ShowMask";
constexpr const char* kCurrentFace = "CurrentFace";
constexpr const char* kCurrentFaceGamePath = "CurrentFaceGamePath";
constexpr const char* kExportFormat = "ExportFormat";
constexpr const char* kOpenFilter = "OpenFilter";

// The settings written only once they hold something, with their fields.
struct OptionalSetting {
    const char* name;
    std::string AppSettings::*field;
};
constexpr OptionalSetting kOptionalSettings[] = {
    {kZoom, &AppSettings::zoom},
    {kThumbnailSize, &AppSettings::thumbnailSize},
    {kShowMask, &AppSettings::showMask},
    {kCurrentFace, &AppSettings::currentFace},
    {kExportFormat, &AppSettings::exportFormat},
    {kOpenFilter, &AppSettings::openFilter},
};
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
    std::unique_ptr<QSettings> opened = OpenSettingsStore();
    QSettings& store = *opened;
    store.beginGroup(kGroup);
    AppSettings settings;
    settings.gamePath = PathOf(store.value(kGamePath).toString());
    settings.recentExportPath = PathOf(store.value(kRecentExportPath).toString());
    settings.recentImportPath = PathOf(store.value(kRecentImportPath).toString());
    settings.currentFaceGamePath = PathOf(store.value(kCurrentFaceGamePath).toString());
    settings.windowGeometry = store.value(kWindowGeometry).toString().toStdString();
    settings.language = store.value(kLanguage).toString().toStdString();
    settings.fitChoices = ReadFitChoices(store);
    for (const OptionalSetting& optional : kOptionalSettings) {
        const QString value = store.value(optional.name).toString();
        settings.*optional.field = value.toStdString();
    }
    return settings;
}

void WriteSettings(const AppSettings& settings) {
    std::unique_ptr<QSettings> opened = OpenSettingsStore();
    QSettings& store = *opened;
    store.beginGroup(kGroup);
    store.setValue(kGamePath, QStringOf(settings.gamePath));
    store.setValue(kRecentExportPath, QStringOf(settings.recentExportPath));
    store.setValue(kRecentImportPath, QStringOf(settings.recentImportPath));
    if (!settings.currentFaceGamePath.empty())
        store.setValue(kCurrentFaceGamePath, QStringOf(settings.currentFaceGamePath));
    if (!settings.windowGeometry.empty())
        store.setValue(kWindowGeometry, QString::fromStdString(settings.windowGeometry));
    if (!settings.language.empty()) store.setValue(kLanguage, QString::fromStdString(settings.language));
    WriteFitChoices(store, settings.fitChoices);
    for (const OptionalSetting& optional : kOptionalSettings) {
        const std::string& value = settings.*optional.field;
        if (!value.empty()) store.setValue(optional.name, QString::fromStdString(value));
    }
    store.endGroup();
    store.sync();
}

}  // namespace morvex::app
