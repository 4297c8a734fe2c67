// Batch export and import of the display size, the export of the faces
// selected in the list, and the export of the current face. The range is asked for first, the folder second; a folder
// the user confirms is remembered at once.
#include "app/BatchCommands.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <vector>

#include "app/EditorContext.h"
#include "app/ExportFolder.h"
#include "app/ExportOverwrite.h"
#include "app/FolderChooser.h"
#include "app/PathText.h"
#include "app/PictureBatch.h"
#include "app/StatusReport.h"
#include "facedata/Batch.h"
#include "picture/FaceExport.h"
#include "platform/OsFile.h"
#include "res/Strings.h"
#include "toolkit/WaitCursor.h"
#include "ui/FaceListView.h"
#include "ui/RangeDialog.h"

namespace morvex::app::batch {

namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(BatchCommands)
};

// A message names at most this many faces or files, then says how many in all.
constexpr int kListedItems = 12;

// Up to 12 items are joined in full. With 15, the first 12 are followed by a note that gives 15,
// the full count and not the 3 left out.
QString JoinCapped(const QStringList& items) {
    if (items.size() <= kListedItems) return items.join(QStringLiteral(" "));
    return items.mid(0, kListedItems).join(QStringLiteral(" ")) + QLatin1Char(' ') +
           Texts::tr("...(共%n个)", nullptr, int(items.size()));
}

constexpr const char* kPngSetting = "png";

QStringList FileNames(const std::vector<int>& faces, FaceSize size, const std::string& extension) {
    QStringList names;
    for (int slot : faces) names << QString::fromStdString(BatchFileName(slot, size, extension));
    return names;
}

// Where the import's folder browser starts: the last import folder, or
// where the faces were last exported to (the usual way round: export, touch
// up, import).
std::filesystem::path ImportStart(const EditorContext& c) {
    const std::filesystem::path& last = c.settings.recentImportPath;
    if (!last.empty() && IsDirectory(last)) return last;
    const std::filesystem::path& exported = c.settings.recentExportPath;
    if (!exported.empty() && IsDirectory(exported)) return exported;
    return last;
}

// Asks for the export's folder; the game folder is refused with a message.
// On OK the folder is remembered as the last export folder.
bool ChooseExportFolder(EditorContext& c) {
    const std::optional<std::filesystem::path> chosen =
        ChooseFolder(FolderPurpose::Export, OutputStart(c), c.DisplayMode());
    if (!chosen) return false;
    const std::filesystem::path& folder = *chosen;
    if (RefuseGameFolder(c, folder)) return false;
    // A folder typed that is not there yet is made, as the tool's export does.
    if (!IsDirectory(folder) && !CreateFolders(folder)) {
        c.Tell(Texts::tr("无法创建导出目录！\n%1").arg(FolderQString(folder)), tk::MessageIcon::Error);
        return false;
    }
    c.settings.recentExportPath = folder;
    return true;
}

}  // namespace

picture::ExportFormat ExportFormatInUse(const EditorContext& c) {
    return c.settings.exportFormat == kPngSetting ? picture::ExportFormat::Png : picture::ExportFormat::Bitmap;
}

void ExportFormatChoice::operator()(EditorContext& c) const {
    c.settings.exportFormat = format == picture::ExportFormat::Png ? kPngSetting : "bmp";
}

namespace {

QString ExportFailureText(const ExportReport& report, FaceSize size, const std::filesystem::path& folder,
                          const std::string& extension) {
    QString text = Texts::tr("下列头像未能导出！");
    if (!report.unwritable.empty())
        text += QLatin1Char('\n') + Texts::tr("无法写入文件(目录：%1)：\n%2")
                                       .arg(FolderQString(folder), JoinCapped(FileNames(report.unwritable, size, extension)));
    if (!report.unreadable.empty())
        text += QLatin1Char('\n') +
                Texts::tr("游戏文件中的头像数据无法读取：\n%1").arg(JoinCapped(FileNames(report.unreadable, size, extension)));
    if (!report.refused.empty())
        text += QLatin1Char('\n') + Texts::tr("同名的是链接、游戏文件或有多个名称的文件，没有覆盖：\n%1")
                                       .arg(JoinCapped(FileNames(report.refused, size, extension)));
    return text;
}

// Asks for a range of the list's faces; nothing on cancel.
std::optional<ui::FaceRange> AskRange(EditorContext& c, ui::RangeKind kind) {
    return ui::RangeDialog(ui::FaceLabels::Of(c.document, c.FaceCount()), c.DisplayMode(), &c.window, kind).Ask();
}

void ExportFaces(EditorContext& c, const std::vector<int>& faces) {
    const FaceSize size = c.DisplayMode();
    const std::filesystem::path& folder = c.settings.recentExportPath;
    const FaceFileFormat& format = picture::FilesOf(ExportFormatInUse(c));
    const std::string extension = format.Extension();
    if (!ConfirmExportOverwrite(&c.window, folder, size, faces, extension)) {
        c.ShowStatus(ExportDeclinedStatus(folder));
        return;
    }
    ExportReport report;
    {
        tk::WaitCursor wait;
        report = ExportFaces(c.document.Store(), folder, size, faces, format);
    }
    c.ShowStatus(ExportedStatus(report.written,
                                int(report.unreadable.size() + report.unwritable.size() + report.refused.size()), size,
                                folder));
    if (!report.Ok()) c.Tell(ExportFailureText(report, size, folder, extension), tk::MessageIcon::Error);
}

}  // namespace

void ExportAll(EditorContext& c) {
    if (c.FaceCount() <= 0) return;
    if (!ChooseExportFolder(c)) return;
    ExportFaces(c, SlotRange(0, c.FaceCount() - 1));
}

void ExportRange(EditorContext& c) {
    if (c.FaceCount() <= 0) return;
    const std::optional<ui::FaceRange> range = AskRange(c, ui::RangeKind::Export);
    if (!range) return;
    if (!ChooseExportFolder(c)) return;
    ExportFaces(c, SlotRange(range->from, range->to));
}

void ExportSelected(EditorContext& c) {
    const std::vector<int> faces = c.list.SelectedItems();
    if (faces.empty()) return;
    if (!ChooseExportFolder(c)) return;
    ExportFaces(c, faces);
}

void ImportBatch(EditorContext& c) {
    if (c.FaceCount() <= 0) return;
    const std::optional<ui::FaceRange> range = AskRange(c, ui::RangeKind::Import);
    if (!range) return;
    const auto [from, to] = *range;
    // File numbers are positions in a complete game; in one whose base set
    // is short they would land on expansion faces.
    const FaceStore& store = c.document.Store();
    if (NumbersNameOtherFaces(store, from, to) &&
        c.Ask(text::ImportNumbersQuestion()
                  .arg(store.BaseCount())
                  .arg(store.ExpansionCount())
                  .arg(kBaseFaceCount)
                  .arg(kExpansionFaceCount),
              tk::MessageIcon::Question, tk::MessageButtons::YesNo) != tk::MessageResult::Yes)
        return;
    const std::optional<std::filesystem::path> folder =
        ChooseFolder(FolderPurpose::Import, ImportStart(c), c.DisplayMode());
    if (!folder) return;
    c.settings.recentImportPath = *folder;
    RunPictureImport(c, *folder, c.DisplayMode(), from, to);
}

// Writes what the current face's view of the display size shows, under the
// name a batch export gives that face.
void ExportCurrent(EditorContext& c) {
    const int slot = c.document.CurrentSlot();
    if (!c.document.IsValidSlot(slot)) return;
    const FaceSize size = c.DisplayMode();
    if (!ChooseExportFolder(c)) return;
    const std::filesystem::path& folder = c.settings.recentExportPath;
    const FaceFileFormat& format = picture::FilesOf(ExportFormatInUse(c));
    const std::string extension = format.Extension();
    if (!ConfirmExportOverwrite(&c.window, folder, size, slot, slot, extension)) {
        c.ShowStatus(ExportDeclinedStatus(folder));
        return;
    }
    bool written = false;
    {
        tk::WaitCursor wait;
        written = Written(ExportImage(folder, slot, size, c.document.CurrentImage(size), c.document.Palette(), format));
    }
    c.ShowStatus(ExportedStatus(written ? 1 : 0, written ? 0 : 1, size, folder));
    if (!written)
        c.Tell(Texts::tr("头像未能导出！\n无法写入文件：%1").arg(QStringOf(folder / BatchFileName(slot, size, extension))),
               tk::MessageIcon::Error);
}

}  // namespace morvex::app::batch
