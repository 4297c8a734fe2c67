#include "app/ExportFolder.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "app/EditorContext.h"
#include "app/PathText.h"
#include "platform/OsFile.h"

namespace morvex::app {

namespace {
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(BatchCommands)
};

std::string AsFolder(const QString& path) {
    std::string folder = ToPathString(path);
    if (!folder.empty() && folder.back() != '/' && folder.back() != kPathSeparator) folder += kPathSeparator;
    return folder;
}
}  // namespace

bool IsGameFolder(const EditorContext& c, const std::string& folder) {
    return IsSameFolder(folder, c.document.GameDir());
}

bool RefuseGameFolder(const EditorContext& c, const std::string& folder) {
    if (!IsGameFolder(c, folder)) return false;
    c.Tell(Texts::tr("不能导出到游戏目录！\n%1\n导出的图片会和游戏文件混在一起，请选择另一个目录。")
               .arg(FromPathString(folder)),
           tk::MessageIcon::Warning);
    return true;
}

bool RefuseFileInGameFolder(const EditorContext& c, const std::string& filePath) {
    const size_t at = filePath.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
    return RefuseGameFolder(c, at == std::string::npos ? std::string() : filePath.substr(0, at + 1));
}

std::string OutputStart(const EditorContext& c) {
    const std::string candidates[] = {
        c.settings.recentExportPath,
        AsFolder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)),
        AsFolder(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)),
    };
    for (const std::string& folder : candidates)
        if (!folder.empty() && IsDirectory(folder) && !IsGameFolder(c, folder)) return folder;
    return std::string();
}

}  // namespace morvex::app
