// Batch export and import of the display size, and the export of the
// current face. The range is asked for first, the folder second; a folder
// the user confirms is remembered at once.
#include "app/BatchCommands.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <vector>

#include "app/EditorContext.h"
#include "app/ExportOverwrite.h"
#include "app/FolderChooser.h"
#include "app/PathText.h"
#include "app/PictureBatch.h"
#include "app/StatusReport.h"
#include "facedata/Batch.h"
#include "toolkit/DialogResult.h"
#include "res/Strings.h"
#include "toolkit/WaitCursor.h"
#include "ui/CRangeDlg.h"

namespace morvex::batch {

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

QStringList FileNames(const std::vector<int>& faces, FaceSize size) {
    QStringList names;
    for (int slot : faces) names << QString::fromStdString(BatchFileName(slot, size));
    return names;
}

// Each cause of failure gets its own paragraph, and a cause without faces is left out. The faces
// are listed by the file names they would have been exported under.
QString ExportFailureText(const ExportReport& report, FaceSize size, const std::string& folder) {
    QString text = Texts::tr("下列头像未能导出!");
    if (!report.unwritable.empty())
        text += QLatin1Char('\n') + Texts::tr("无法写入文件(目录: %1):\n%2")
                                       .arg(FromPathString(folder), JoinCapped(FileNames(report.unwritable, size)));
    if (!report.unreadable.empty())
        text += QLatin1Char('\n') +
                Texts::tr("游戏文件中的头像数据无法读取:\n%1").arg(JoinCapped(FileNames(report.unreadable, size)));
    if (!report.refused.empty())
        text += QLatin1Char('\n') + Texts::tr("同名的是链接、游戏文件或有多个名称的文件,没有覆盖:\n%1")
                                       .arg(JoinCapped(FileNames(report.refused, size)));
    return text;
}

// Asks for a range of the list's faces; false on cancel.
bool AskRange(EditorContext& c, RangeKind kind, int& from, int& to) {
    // Slots count from 0, so the last one offered is one less than the face count; callers rule
    // out an empty list first, which would make that limit -1.
    CRangeDlg range(0, c.FaceCount() - 1, c.DisplayMode(), &c.window, kind);
    if (range.DoModal() != IDOK) return false;
    // Reached only after OK, so a cancelled dialog leaves the caller's values as they were.
    range.GetRange(from, to);
    return true;
}

// Does the work for both export commands once range and folder are settled. Both ends are
// included, and the folder is taken from the settings, so the chooser must have run before.
void ExportRange(EditorContext& c, int first, int last) {
    const FaceSize size = c.DisplayMode();
    const std::string& folder = c.settings.recentExportPath;
    // Comes before any file is written, so declining leaves the folder as it was and only sets the
    // status line.
    if (!ConfirmExportOverwrite(&c.window, folder, size, first, last)) {
        c.ShowStatus(ExportDeclinedStatus(folder));
        return;
    }
    ExportReport report;
    {
        tk::WaitCursor wait;
        report = ExportFaces(c.document.Store(), folder, size, first, last);
    }
    // The status line lumps all failures together: with 8 faces written, 1 unreadable and 1
    // refused it is given 8 and 2. The message after it separates the causes.
    c.ShowStatus(ExportedStatus(report.written,
                                int(report.unreadable.size() + report.unwritable.size() + report.refused.size()), size,
                                folder));
    if (!report.Ok()) c.Tell(ExportFailureText(report, size, folder), tk::MessageIcon::Error);
}

}  // namespace

void ExportAll(EditorContext& c) {
    // With no faces the range would run from 0 to -1.
    if (c.FaceCount() <= 0) return;
    if (ChooseFolder(FolderPurpose::Export, c.settings.recentExportPath) != IDOK) return;
    ExportRange(c, 0, c.FaceCount() - 1);
}

void ExportRange(EditorContext& c) {
    if (c.FaceCount() <= 0) return;
    int from = 0, to = 0;
    if (!AskRange(c, RangeKind::Export, from, to)) return;
    if (ChooseFolder(FolderPurpose::Export, c.settings.recentExportPath) != IDOK) return;
    ExportRange(c, from, to);
}

void ImportBatch(EditorContext& c) {
    if (c.FaceCount() <= 0) return;
    int from = 0, to = 0;
    if (!AskRange(c, RangeKind::Import, from, to)) return;
    // File numbers are positions in a complete game; in one whose base set
    // is short they would land on expansion faces.
    const FaceStore& store = c.document.Store();
    // Asked before the folder chooser, so answering no changes neither a face nor the remembered
    // import folder.
    if (NumbersNameOtherFaces(store, from, to) &&
        c.Ask(text::ImportNumbersQuestion()
                  .arg(store.BaseCount())
                  .arg(store.ExpansionCount())
                  .arg(kBaseFaceCount)
                  .arg(kExpansionFaceCount),
              tk::MessageIcon::Question, tk::MessageButtons::YesNo) != tk::MessageResult::Yes)
        return;
    if (ChooseFolder(FolderPurpose::Import, c.settings.recentImportPath) != IDOK) return;
    const FaceSize size = c.DisplayMode();
    const picture::PictureImportReport report =
        ImportPicturesWithProgress(&c.window, c.document, c.settings.recentImportPath, size, from, to);
    c.ShowStatus(ImportedStatus(report.imported, int(report.refused.size()), size, c.settings.recentImportPath));
    // An empty text means there is nothing to tell, and the status line is then the only report.
    const QString problems = PictureImportFailureText(report, size, from, to);
    if (!problems.isEmpty()) c.Tell(problems, tk::MessageIcon::Warning);
}

// Writes what the current face's view of the display size shows, under the
// name a batch export gives that face.
void ExportCurrent(EditorContext& c) {
    const int slot = c.document.CurrentSlot();
    // There may be no valid current face; the command then ends before it asks for a folder.
    if (!c.document.IsValidSlot(slot)) return;
    const FaceSize size = c.DisplayMode();
    if (ChooseFolder(FolderPurpose::Export, c.settings.recentExportPath) != IDOK) return;
    const std::string& folder = c.settings.recentExportPath;
    // The same check as for a batch, with a range of one face: the slot is both first and last.
    if (!ConfirmExportOverwrite(&c.window, folder, size, slot, slot)) {
        c.ShowStatus(ExportDeclinedStatus(folder));
        return;
    }
    bool written = false;
    {
        tk::WaitCursor wait;
        // The image comes from the document's current view, where the batch export reads the
        // store. A picture that is shown but not yet replaced is therefore exported as seen.
        written = ExportImage(folder, slot, size, c.document.CurrentImage(size), c.document.Palette());
    }
    // One face is either written or failed, so the counts are 1 and 0 or 0 and 1.
    c.ShowStatus(ExportedStatus(written ? 1 : 0, written ? 0 : 1, size, folder));
    if (!written)
        c.Tell(Texts::tr("头像未能导出!\n无法写入文件: %1").arg(FromPathString(folder + BatchFileName(slot, size))),
               tk::MessageIcon::Error);
}

}  // namespace morvex::batch
