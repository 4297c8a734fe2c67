/*
 * Keeps output away from the open game's folder. The refusals and the choice of a starting folder
 * all rest on IsGameFolder, so they agree on what counts as that folder.
 */
#include "app/ExportFolder.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "app/EditorContext.h"
#include "app/PathText.h"
#include "platform/OsFile.h"

namespace morvex::app {

namespace {
struct Texts {
    // Translations are looked up under this context name; another name would miss them.
    Q_DECLARE_TR_FUNCTIONS(BatchCommands)
};
}  // namespace

bool IsGameFolder(const EditorContext& c, const std::filesystem::path& folder) {
    return IsSameFolder(folder, c.document.GameDir());
}

bool RefuseGameFolder(const EditorContext& c, const std::filesystem::path& folder) {
    if (!IsGameFolder(c, folder)) return false;
    c.Tell(Texts::tr("不能导出到游戏目录！\n%1\n导出的图片会和游戏文件混在一起，请选择另一个目录。")
               .arg(FolderQString(folder)),
           tk::MessageIcon::Warning);
    return true;
}

bool RefuseFileInGameFolder(const EditorContext& c, const std::filesystem::path& filePath) {
    // "out/a.png" is tested as "out", while "a.png" passes on an empty path.
    return RefuseGameFolder(c, filePath.parent_path());
}

std::filesystem::path OutputStart(const EditorContext& c) {
    const std::filesystem::path candidates[] = {
        c.settings.recentExportPath,
        PathOf(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)),
        PathOf(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)),
    };
    // The first usable candidate wins. A location Qt cannot determine is empty, and a remembered
    // folder may have been deleted since.
    for (const std::filesystem::path& folder : candidates)
        if (!folder.empty() && IsDirectory(folder) && !IsGameFolder(c, folder)) return folder;
    return std::filesystem::path();
}

}  // namespace morvex::app
