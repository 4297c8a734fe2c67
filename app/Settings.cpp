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
constexpr const char* kExternalEditor = "ExternalEditor";
constexpr const char* kPackBase = "PackBase";
constexpr const char* kPackBaseGamePath = "PackBaseGamePath";

// The settings written only once they hold something, with their fields.
struct OptionalSetting {
    const char* name;
    std::string AppSettings::*field;
    bool path;  // a folder or file, in the file layer's encoding
};
constexpr OptionalSetting kOptionalSettings[] = {
    {kZoom, &AppSettings::zoom, false},
    {kThumbnailSize, &AppSettings::thumbnailSize, false},
    {kShowMask, &AppSettings::showMask, false},
    {kCurrentFace, &AppSettings::currentFace, false},
    {kCurrentFaceGamePath, &AppSettings::currentFaceGamePath, true},
    {kExportFormat, &AppSettings::exportFormat, false},
    {kOpenFilter, &AppSettings::openFilter, false},
    {kExternalEditor, &AppSettings::externalEditor, true},
    {kPackBase, &AppSettings::packBase, true},
    {kPackBaseGamePath, &AppSettings::packBaseGamePath, true},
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
    settings.gamePath = ToPathString(store.value(kGamePath).toString());
    settings.recentExportPath = ToPathString(store.value(kRecentExportPath).toString());
    settings.recentImportPath = ToPathString(store.value(kRecentImportPath).toString());
    settings.windowGeometry = store.value(kWindowGeometry).toString().toStdString();
    settings.language = store.value(kLanguage).toString().toStdString();
    settings.fitChoices = ReadFitChoices(store);
    for (const OptionalSetting& optional : kOptionalSettings) {
        const QString value = store.value(optional.name).toString();
        settings.*optional.field = optional.path ? ToPathString(value) : value.toStdString();
    }
    return settings;
}

void WriteSettings(const AppSettings& settings) {
    std::unique_ptr<QSettings> opened = OpenSettingsStore();
    QSettings& store = *opened;
    store.beginGroup(kGroup);
    store.setValue(kGamePath, FromPathString(settings.gamePath));
    store.setValue(kRecentExportPath, FromPathString(settings.recentExportPath));
    store.setValue(kRecentImportPath, FromPathString(settings.recentImportPath));
    if (!settings.windowGeometry.empty())
        store.setValue(kWindowGeometry, QString::fromStdString(settings.windowGeometry));
    if (!settings.language.empty()) store.setValue(kLanguage, QString::fromStdString(settings.language));
    WriteFitChoices(store, settings.fitChoices);
    for (const OptionalSetting& optional : kOptionalSettings) {
        const std::string& value = settings.*optional.field;
        if (!value.empty())
            store.setValue(optional.name, optional.path ? FromPathString(value) : QString::fromStdString(value));
    }
    store.endGroup();
    store.sync();
}

}  // namespace morvex::app
