/*
 * Picks a prompt from the purpose and, for imports and exports, the image size, then runs the
 * folder browser with it and turns the answer into a path. Cancelling and an empty answer both
 * come back as nothing.
 */
#include "app/FolderChooser.h"

#include <QCoreApplication>

#include "app/PathText.h"
#include "toolkit/Prompts.h"

namespace morvex::app {

namespace {
struct Texts {
    // Gives the free functions here a tr() whose translation context is "FolderChooser";
    // translations are looked up under that name.
    Q_DECLARE_TR_FUNCTIONS(FolderChooser)
};
}  // namespace

QString FolderPrompt(FolderPurpose purpose, std::optional<FaceSize> size) {
    if (size && purpose == FolderPurpose::Import) {
        switch (*size) {
        case FaceSize::Large: return Texts::tr("请选择要导入的大头像图片所在目录");
        case FaceSize::Small: return Texts::tr("请选择要导入的小头像图片所在目录");
        case FaceSize::Tiny: return Texts::tr("请选择要导入的微头像图片所在目录");
        }
    }
    if (size && purpose == FolderPurpose::Export) {
        switch (*size) {
        case FaceSize::Large: return Texts::tr("请选择导出大头像图片的存放目录");
        case FaceSize::Small: return Texts::tr("请选择导出小头像图片的存放目录");
        case FaceSize::Tiny: return Texts::tr("请选择导出微头像图片的存放目录");
        }
    }
    // Reached without a size, and also when a size comes with Game or Backup, whose prompts ignore
    // it.
    switch (purpose) {
    case FolderPurpose::Game:
        return Texts::tr(
            "请选择游戏所在目录(修改器所需文件：\nG_FaceL.S9 G_FaceS.S9 G_FaceT.S9 D_FacPnt.S9\n"
            "G_FacLPK.S9 G_FacSPK.S9 G_FacTPK.S9 D_FcPtPK.S9)");
    case FolderPurpose::Import: return Texts::tr("请选择要导入的图片文件所在目录");
    case FolderPurpose::Export: return Texts::tr("请选择导出图片的存放目录");
    case FolderPurpose::Backup: return Texts::tr("请选择备份文件所在目录");
    }
    return QString();
}

std::optional<std::filesystem::path> ChooseFolder(FolderPurpose purpose, const std::filesystem::path& start,
                                                  std::optional<FaceSize> size) {
    // An export may go into a folder typed in the dialog that is not there yet.
    const std::optional<QString> chosen =
        tk::BrowseForFolder(FolderPrompt(purpose, size), QStringOf(start), purpose == FolderPurpose::Export);
    // An empty path must not get through: as the game directory it would stand for the working
    // folder.
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    return PathOf(*chosen);
}

}  // namespace morvex::app
