#include "app/FolderChooser.h"

#include <QCoreApplication>

#include "app/PathText.h"
#include "toolkit/Prompts.h"

namespace morvex::app {

namespace {
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(FolderChooser)
};
}  // namespace

QString FolderPrompt(FolderPurpose purpose) {
    switch (purpose) {
    case FolderPurpose::Game:
        return Texts::tr(
            "请选择游戏所在目录(修改器所需文件: \nG_FaceL.S9 G_FaceS.S9 G_FaceT.S9 D_FacPnt.S9\n"
            "G_FacLPK.S9 G_FacSPK.S9 G_FacTPK.S9 D_FcPtPK.S9)");
    case FolderPurpose::Import: return Texts::tr("请选择要导入的图片文件所在目录");
    case FolderPurpose::Export: return Texts::tr("请选择导出图片的存放目录");
    case FolderPurpose::Backup: return Texts::tr("请选择备份文件所在目录");
    }
    return QString();
}

std::optional<std::filesystem::path> ChooseFolder(FolderPurpose purpose, const std::filesystem::path& start) {
    // An export may go into a folder typed in the dialog that is not there yet.
    const std::optional<QString> chosen =
        tk::BrowseForFolder(FolderPrompt(purpose), QStringOf(start), purpose == FolderPurpose::Export);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    return PathOf(*chosen);
}

}  // namespace morvex::app
