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
struct PathSetting {
    const char* name;
    std::filesystem::path AppSettings::*field;
    bool always;  // written even when empty
};
constexpr PathSetting kPathSettings[] = {
    {"GamePath", &AppSettings::gamePath, true},
    {"RecentExportPath", &AppSettings::recentExportPath, true},
    {"RecentImportPath", &AppSettings::recentImportPath, true},
    {"CurrentFaceGamePath", &AppSettings::currentFaceGamePath, false},
    // Where the face pack dialogs start.
    {"RecentPackPath", &AppSettings::recentPackPath, false},
    // The outside editor, and the base a face pack was last made against.
    {"ExternalEditor", &AppSettings::externalEditor, false},
    {"PackBase", &AppSettings::packBase, false},
    {"PackBaseGamePath", &AppSettings::packBaseGamePath, false},
};
struct TextSetting {
    const char* name;
    std::string AppSettings::*field;
};
constexpr TextSetting kTextSettings[] = {
    {"WindowGeometry", &AppSettings::windowGeometry},
    {"Language", &AppSettings::language},
    // The view as it was left, the export's kind of file and the open dialog's filter.
    {"Zoom", &AppSettings::zoom},
    {"ThumbnailSize", &AppSettings::thumbnailSize},
    {"ShowMask", &AppSettings::showMask},
    {"CurrentFace", &AppSettings::currentFace},
    {"ExportFormat", &AppSettings::exportFormat},
    {"OpenFilter", &AppSettings::openFilter},
};

// Calls visit(name, field, always) for every setting kept as text.
template <typename Visit>
void ForEachSetting(Visit&& visit) {
    for (const PathSetting& setting : kPathSettings) visit(setting.name, setting.field, setting.always);
    for (const TextSetting& setting : kTextSettings) visit(setting.name, setting.field, false);
}

QString StoredText(const std::filesystem::path& value) { return QStringOf(value); }
QString StoredText(const std::string& value) { return QString::fromStdString(value); }
void TakeText(std::filesystem::path& field, const QString& value) { field = PathOf(value); }
void TakeText(std::string& field, const QString& value) { field = value.toStdString(); }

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
    ForEachSetting([&](const char* name, auto field, bool) { TakeText(settings.*field, store->value(name).toString()); });
    settings.fitChoices = ReadFitChoices(*store);
    return settings;
}

void WriteSettings(const AppSettings& settings) {
    const std::unique_ptr<QSettings> store = OpenGroup();
    ForEachSetting([&](const char* name, auto field, bool always) {
        if (always || !(settings.*field).empty()) store->setValue(name, StoredText(settings.*field));
    });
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
    ForEachSetting([&](const char* name, auto field, bool always) {
        if (now.*field == before.*field) return;
        if (always || !(now.*field).empty())
            open().setValue(name, StoredText(now.*field));
        else
            open().remove(name);
    });
    if (!SameFitChoices(now.fitChoices, before.fitChoices)) WriteFitChoices(open(), now.fitChoices);
    if (!store) return false;
    store->endGroup();
    store->sync();
    return true;
}

}  // namespace morvex::app
