// Batch export and import of the display size, and the export of the
// current face. The range is asked for first, the folder second; a folder
// the user confirms is remembered at once.
#include <QString>
#include <QStringList>
#include <vector>

#include "facedata/Batch.h"
#include "app/CFaceEditDlg.h"
#include "ui/CRangeDlg.h"
#include "app/FolderChooser.h"
#include "app/PictureBatch.h"
#include "app/PathText.h"
#include "app/ExportOverwrite.h"
#include "app/StatusReport.h"
#include "toolkit/Prompts.h"
#include "toolkit/WaitCursor.h"
#include "res/resource.h"

using morvex::FaceSize;

namespace {

// A message names at most this many faces or files, then says how many in all.
constexpr int kListedItems = 12;

QString JoinCapped(const QStringList& items) {
    if (items.size() <= kListedItems) return items.join(QStringLiteral(" "));
    return items.mid(0, kListedItems).join(QStringLiteral(" ")) +
           QStringLiteral(" ...(共%1个)").arg(items.size());
}

QStringList FileNames(const std::vector<int>& faces, FaceSize size) {
    QStringList names;
    for (int slot : faces) names << QString::fromStdString(morvex::BatchFileName(slot, size));
    return names;
}

QString ExportFailureText(const morvex::ExportReport& report, FaceSize size, const std::string& folder) {
    QString text = QStringLiteral("下列头像未能导出!");
    if (!report.unwritable.empty())
        text += QStringLiteral("\n无法写入文件(目录: %1):\n%2")
                    .arg(morvex::FromPathString(folder), JoinCapped(FileNames(report.unwritable, size)));
    if (!report.unreadable.empty())
        text += QStringLiteral("\n游戏文件中的头像数据无法读取:\n%1").arg(JoinCapped(FileNames(report.unreadable, size)));
    return text;
}

// Asks for a range of the list's faces; false on cancel.
bool AskRange(CFaceEditDlg& dlg, RangeKind kind, int& from, int& to) {
    CRangeDlg range(0, dlg.ItemCount() - 1, dlg.DisplayMode(), &dlg, kind);
    if (range.DoModal() != morvex::IDOK) return false;
    range.GetRange(from, to);
    return true;
}

}  // namespace

void CFaceEditDlg::ExportRange(int first, int last) {
    if (!morvex::ConfirmExportOverwrite(this, m_settings.recentExportPath, m_displayMode, first, last)) {
        ShowStatus(morvex::ExportDeclinedStatus(m_settings.recentExportPath));
        return;
    }
    morvex::ExportReport report;
    {
        morvex::tk::WaitCursor wait;
        report = morvex::ExportFaces(m_store, m_settings.recentExportPath, m_displayMode, first, last);
    }
    ShowStatus(morvex::ExportedStatus(report.written, int(report.unreadable.size() + report.unwritable.size()),
                                      m_displayMode, m_settings.recentExportPath));
    if (!report.Ok())
        morvex::tk::ShowMessage(this, ExportFailureText(report, m_displayMode, m_settings.recentExportPath),
                                morvex::tk::MessageIcon::Error);
}

void CFaceEditDlg::OnExportAll() {
    if (ItemCount() <= 0) return;
    if (morvex::ChooseFolder(IDS_CHOOSE_EXPORT_DIR, m_settings.recentExportPath) != morvex::IDOK) return;
    ExportRange(0, ItemCount() - 1);
}

void CFaceEditDlg::OnExportRange() {
    if (ItemCount() <= 0) return;
    int from = 0, to = 0;
    if (!AskRange(*this, RangeKind::Export, from, to)) return;
    if (morvex::ChooseFolder(IDS_CHOOSE_EXPORT_DIR, m_settings.recentExportPath) != morvex::IDOK) return;
    ExportRange(from, to);
}

void CFaceEditDlg::OnImportBatch() {
    if (ItemCount() <= 0) return;
    int from = 0, to = 0;
    if (!AskRange(*this, RangeKind::Import, from, to)) return;
    if (morvex::ChooseFolder(IDS_CHOOSE_IMPORT_DIR, m_settings.recentImportPath) != morvex::IDOK) return;
    const morvex::picture::PictureImportReport report =
        morvex::ImportPicturesWithProgress(this, m_document, m_settings.recentImportPath, m_displayMode, from, to);
    ShowStatus(morvex::ImportedStatus(report.imported, int(report.refused.size()), m_displayMode,
                                      m_settings.recentImportPath));
    const QString problems = morvex::PictureImportFailureText(report, m_displayMode, from, to);
    if (!problems.isEmpty()) morvex::tk::ShowMessage(this, problems, morvex::tk::MessageIcon::Warning);
}

// Writes what the current face's view of the display size shows, under the
// name a batch export gives that face.
void CFaceEditDlg::OnExportCurrent() {
    const int slot = m_store.CurrentSlot();
    if (!m_store.IsValidSlot(slot)) return;
    if (morvex::ChooseFolder(IDS_CHOOSE_EXPORT_DIR, m_settings.recentExportPath) != morvex::IDOK) return;
    if (!morvex::ConfirmExportOverwrite(this, m_settings.recentExportPath, m_displayMode, slot, slot)) {
        ShowStatus(morvex::ExportDeclinedStatus(m_settings.recentExportPath));
        return;
    }
    bool written = false;
    {
        morvex::tk::WaitCursor wait;
        written = morvex::ExportImage(m_settings.recentExportPath, slot, m_displayMode,
                                      m_document.CurrentImage(m_displayMode), m_document.Palette());
    }
    ShowStatus(morvex::ExportedStatus(written ? 1 : 0, written ? 0 : 1, m_displayMode, m_settings.recentExportPath));
    if (!written)
        morvex::tk::ShowMessage(
            this,
            QStringLiteral("头像未能导出!\n无法写入文件: %1")
                .arg(morvex::FromPathString(
                    (m_settings.recentExportPath + morvex::BatchFileName(slot, m_displayMode)))),
            morvex::tk::MessageIcon::Error);
}
