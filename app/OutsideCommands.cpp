/*
 * Carries out two commands for work with other image programs: sending the current face's images
 * out for editing, and writing the built-in palette to a chosen file. The first picks the sizes
 * and hands over to OutsideEdits through the editor context. The second does its whole job here,
 * from the file dialog through the checks to the message about the result.
 */
#include "app/OutsideCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <vector>

#include "app/EditorContext.h"
#include "app/ExportFolder.h"
#include "app/OutsideEdits.h"
#include "app/PathText.h"
#include "facedata/Bitmap.h"
#include "facedata/PaletteFile.h"
#include "toolkit/Prompts.h"

namespace morvex::app::outside {

namespace {
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(OutsideCommands)
};

// The name the save dialog suggests, and the extension of a name typed without one.
constexpr const char* kPaletteFileName = "Morvex-palette.gpl";
constexpr const char* kPaletteSuffix = "gpl";

}  // namespace

void EditOutside::operator()(EditorContext& c) const {
    // Without an OutsideEdits object or a current face the command does nothing, so callers need
    // not check first.
    if (!c.outside || !c.document.HasCurrentFace()) return;
    if (size) c.outside->Edit({*size});
    else c.outside->Edit({kAllFaceSizes.begin(), kAllFaceSizes.end()});
}

void ExportPalette(EditorContext& c) {
    const QString suggested = FolderQString(OutputStart(c)) + QString::fromLatin1(kPaletteFileName);
    const std::optional<QString> chosen =
        tk::ChooseSaveFile(&c.window, Texts::tr("导出调色板"), Texts::tr("调色板 (*.gpl *.act *.pal)"), suggested,
                           QString::fromLatin1(kPaletteSuffix));
    if (!chosen || chosen->isEmpty()) return;
    const std::filesystem::path path = PathOf(*chosen);
    const QString shown = QDir::toNativeSeparators(*chosen);
    // The format comes from the name alone, so it is settled before the disk is touched; a name
    // that gives none ends here with nothing written.
    const std::optional<PaletteFileFormat> format = PaletteFormatOf(path);
    if (!format) {
        c.Tell(Texts::tr("没有写入调色板：%1\n文件名的扩展名要说明格式：.gpl (GIMP)、.act (Photoshop) 或 .pal (JASC)。").arg(shown),
               tk::MessageIcon::Warning);
        return;
    }
    if (RefuseFileInGameFolder(c, path)) return;
    switch (WritePaletteFile(path, BuiltInPalette(), *format)) {
        case WriteResult::Created:
        case WriteResult::Replaced: c.ShowStatus(Texts::tr("已导出游戏调色板：%1").arg(shown)); return;
        case WriteResult::Refused:
            c.Tell(Texts::tr("没有写入调色板 %1：这个名字是链接、游戏文件或有多个名称的文件。").arg(shown), tk::MessageIcon::Error);
            return;
        // Goes on to the message below the switch; the other results have returned by then.
        case WriteResult::Failed: break;
    }
    c.Tell(Texts::tr("调色板未能写入：%1\n请确认该位置可以写入(磁盘空间、权限)。").arg(shown), tk::MessageIcon::Error);
}

}  // namespace morvex::app::outside
