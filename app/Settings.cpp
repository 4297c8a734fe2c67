#include "app/Settings.h"

#include <QSettings>
#include <memory>

#include "toolkit/AppName.h"
#include "app/FitSettings.h"
#include "app/PathText.h"

namespace morvex::app {

namespace {
constexpr const char* kGroup = "Config";

// Every setting kept as text, with its field: the three folders are written
// even when empty; the others only once they hold something.
struct TextSetting {
    const char* name;
    std::string AppSettings::*field;
    bool path;    // a folder or file, in the file layer's encoding
    bool always;  // written even when empty
};
constexpr TextSetting kTextSettings[] = {
    {"GamePath", &AppSettings::gamePath, true, true},
    {"RecentExportPath", &AppSettings::recentExportPath, true, true},
    {"RecentImportPath", &AppSettings::recentImportPath, true, true},
    {"WindowGeometry", &AppSettings::windowGeometry, false, false},
    {"Language", &AppSettings::language, false, false},
    // The view as it was left, the export's kind of file and the open dialog's filter.
    {"Zoom", &AppSettings::zoom, false, false},
    {"ThumbnailSize", &AppSettings::thumbnailSize, false, false},
    {"ShowMask", &AppSettings::showMask, false, false},
    {"CurrentFace", &AppSettings::currentFace, false, false},
    {"CurrentFaceGamePath", &AppSettings::currentFaceGamePath, true, false},
    {"ExportFormat", &AppSettings::exportFormat, false, false},
    {"OpenFilter", &AppSettings::openFilter, false, false},
    // Where the face pack dialogs start.
    {"RecentPackPath", &AppSettings::recentPackPath, true, false},
    // The outside editor, and the base a face pack was last made against.
    {"ExternalEditor", &AppSettings::externalEditor, true, false},
    {"PackBase", &AppSettings::packBase, true, false},
    {"PackBaseGamePath", &AppSettings::packBaseGamePath, true, false},
};

QString StoredText(const TextSetting& setting, const AppSettings& settings) {
    const std::string& value = settings.*setting.field;
    return setting.path ? FromPathString(value) : QString::fromStdString(value);
}

// The store opened at the settings' group.
std::unique_ptr<QSettings> OpenGroup() {
    std::unique_ptr<QSettings> store = OpenSettingsStore();
    store->beginGroup(kGroup);
    return store;
}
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
    const std::unique_ptr<QSettings> store = OpenGroup();
    AppSettings settings;
    for (const TextSetting& setting : kTextSettings) {
        const QString value = store->value(setting.name).toString();
        settings.*setting.field = setting.path ? ToPathString(value) : value.toStdString();
    }
    settings.fitChoices = ReadFitChoices(*store);
    return settings;
}

void WriteSettings(const AppSettings& settings) {
    const std::unique_ptr<QSettings> store = OpenGroup();
    for (const TextSetting& setting : kTextSettings)
        if (setting.always || !(settings.*setting.field).empty())
            store->setValue(setting.name, StoredText(setting, settings));
    WriteFitChoices(*store, settings.fitChoices);
    store->endGroup();
    store->sync();
}

bool WriteChangedSettings(const AppSettings& now, const AppSettings& before) {
    std::unique_ptr<QSettings> store;
    auto open = [&store]() -> QSettings& {
        if (!store) store = OpenGroup();
        return *store;
    };
    for (const TextSetting& setting : kTextSettings) {
        if (now.*setting.field == before.*setting.field) continue;
        if (setting.always || !(now.*setting.field).empty())
            open().setValue(setting.name, StoredText(setting, now));
        else
            open().remove(setting.name);
    }
    if (!SameFitChoices(now.fitChoices, before.fitChoices)) WriteFitChoices(open(), now.fitChoices);
    if (!store) return false;
    store->endGroup();
    store->sync();
    return true;
}

}  // namespace morvex::app
