// Face packs in the editor. A pack is made from the store's faces (its
// unsaved changes included) against a base opened on its own, and written
// through the pack library's one way of writing output files. A pack to
// import is read and checked whole before anything else happens; its faces
// are compared with the store's, and the faces chosen become one step of
// the document: pending changes that Save writes.
#include "app/PackCommands.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <new>
#include <string>
#include <vector>

#include "app/EditorContext.h"
#include "app/ExportFolder.h"
#include "app/FaceNavigation.h"
#include "app/PackReading.h"
#include "app/PackTexts.h"
#include "app/PathText.h"
#include "app/RestoreChooser.h"
#include "app/StatusReport.h"
#include "facedata/GameDirectory.h"
#include "facepack/FaceDiff.h"
#include "facepack/FaceSource.h"
#include "facepack/PackApply.h"
#include "facepack/PackFormat.h"
#include "facepack/PackReader.h"
#include "facepack/PackWriter.h"
#include "platform/OsFile.h"
#include "res/CheckTexts.h"
#include "toolkit/Prompts.h"
#include "toolkit/WaitCursor.h"
#include "ui/FaceListView.h"
#include "ui/PackExportDialog.h"
#include "ui/PackImportDialog.h"

namespace morvex::app::pack {

namespace {

using tk::MessageIcon;

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(PackCommands)
};

// The step's name, kept in the sources' language (see FaceDocument).
const char* const kApplyStepName = QT_TRANSLATE_NOOP("Step", "导入头像包");
// What the save dialog gives a name typed without an extension.
constexpr const char* kPackSuffix = "mvxpack";

QString PackFilter() { return Texts::tr("头像包 (*.mvxpack)"); }

// A file name made from the pack's title: the characters no file name may
// hold become "_".
QString FileNameFor(const QString& title) {
    QString name = title.isEmpty() ? Texts::tr("头像包") : title;
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    return name + QString::fromLatin1(facepack::kPackExtension);
}

// Where the pack's save dialog starts: the folder the last pack was saved
// in, else the last export folder, else the user's documents folder; never
// the game folder.
std::filesystem::path PackSaveStart(const EditorContext& c) {
    for (const std::filesystem::path& folder : {c.settings.recentPackPath, c.settings.recentExportPath})
        if (!folder.empty() && IsDirectory(folder) && !IsGameFolder(c, folder)) return folder;
    const std::filesystem::path documents = PathOf(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!documents.empty() && IsDirectory(documents) && !IsGameFolder(c, documents)) return documents;
    return OutputStart(c);
}

// Where the pack's open dialog starts: where the last pack was saved, else
// the last import folder.
QString PackOpenStart(const EditorContext& c) {
    const std::filesystem::path& saved = c.settings.recentPackPath;
    return FolderQString(!saved.empty() && IsDirectory(saved) ? saved : c.settings.recentImportPath);
}

// The name without its folder and extension: the title of a pack given none.
std::string TitleFromPath(const QString& path) { return QFileInfo(path).completeBaseName().toStdString(); }

// Opens the base for reading its faces, as any game directory is opened;
// false, with the user told why, when it cannot be used.
bool OpenBase(EditorContext& c, FaceStore& store, const std::filesystem::path& base) {
    OpenReport opened;
    {
        tk::WaitCursor wait;
        if (!store.Initialize()) return false;
        opened = OpenGameDirectory(store, base);
    }
    const JournalOutcome& journal = opened.journal;
    if (journal.state != JournalState::None)
        c.Tell(JournalMessage(journal),
               journal.state == JournalState::Completed ? MessageIcon::Information : MessageIcon::Warning);
    // A journal that cannot be applied yet is never read past.
    if (journal.state == JournalState::NotApplied) return false;
    if (!opened.opened) {
        c.Tell(CheckMessage(text::kCannotOpenFiles, opened.check, base), MessageIcon::Error);
        return false;
    }
    return true;
}

// The faces a pack is to hold; unreadable gets the labels of images that
// could not be compared.
std::vector<facepack::PackChoice> ChooseFaces(const ui::PackExportDialog& dialog, const std::vector<int>& selected,
                                              const facepack::FaceSource& source, const facepack::FaceSource& base,
                                              std::vector<std::string>* unreadable) {
    if (dialog.SelectedFacesChosen()) return facepack::WholeFaces(selected, source, base);
    const facepack::DiffReport diff = facepack::DiffFaces(source, base, facepack::DiffOptions{});
    for (const facepack::UnreadableFace& face : diff.unreadable) unreadable->push_back(face.label);
    return facepack::ChangedFaces(diff);
}

// The base a pack starts with: the one picked last for this game while it
// is still there, else this game's oldest backup (never one made before a
// restore, never another installation's); none when there is neither.
std::filesystem::path DefaultBase(const EditorContext& c, const std::vector<ListedBackup>& listed) {
    const AppSettings& s = c.settings;
    if (!s.packBase.empty() && IsDirectory(s.packBase) && !s.packBaseGamePath.empty() &&
        IsSameFolder(s.packBaseGamePath, c.document.GameDir()) && !IsGameFolder(c, s.packBase))
        return s.packBase;
    return OldestBackupOf(listed).value_or(std::filesystem::path());
}

// Where a pack may not be written: under a game file's name or in a folder's place.
bool RefuseOutputPath(EditorContext& c, const std::filesystem::path& path) {
    if (IsGameFileName(path)) {
        c.Tell(Texts::tr("头像包不能用游戏文件的名字，没有写入：%1").arg(QStringOf(path)), MessageIcon::Error);
        return true;
    }
    if (IsDirectory(path)) {
        c.Tell(Texts::tr("这个名字是一个目录，没有写入头像包：%1").arg(QStringOf(path)), MessageIcon::Error);
        return true;
    }
    return false;
}

void TellLeftOut(EditorContext& c, const facepack::PackBuildReport& built, std::vector<std::string> unreadable) {
    unreadable.insert(unreadable.end(), built.unreadable.begin(), built.unreadable.end());
    QStringList lines;
    if (!built.notInBase.empty())
        lines << Texts::tr("比较基准中没有这些头像，没有放入头像包：%1").arg(LabelRanges(built.notInBase));
    if (!unreadable.empty())
        lines << Texts::tr("这些头像无法完整读取，没有放入头像包：%1").arg(LabelRanges(unreadable));
    if (!built.pointOutOfReach.empty())
        lines << Texts::tr("这些头像的脸部位置超出了大头像的范围(横向 0–%1，纵向 0–%2)，没有放入头像包：%3")
                     .arg(kFacePointMaxX)
                     .arg(kFacePointMaxY)
                     .arg(LabelRanges(built.pointOutOfReach));
    if (!lines.isEmpty()) c.Tell(lines.join(QLatin1Char('\n')), MessageIcon::Warning);
}

// The pack's faces as the document's parts: the plan points into the pack.
std::vector<FacePartValue> PartsOf(const facepack::ApplyPlan& plan) {
    std::vector<FacePartValue> parts;
    parts.reserve(plan.changes.size());
    for (const facepack::PackChange& change : plan.changes) {
        FacePartValue part;
        part.slot = change.slot;
        part.part = change.part;
        if (IsImage(change.part))
            part.pixels.assign(change.pixels, change.pixels + FacePixelBytes(PartSize(change.part)));
        else
            part.facePoint = change.facePoint;
        parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace

void ExportPack(EditorContext& c) {
    if (c.FaceCount() <= 0) return;
    const std::vector<std::filesystem::path> searched = BackupSearchFolders();
    const std::vector<ListedBackup> listed = ListBackups(FindBackupFolders(searched), c.document.GameDir());
    QStringList backups;
    for (const ListedBackup& backup : listed) backups << FolderQString(backup.folder);
    const std::vector<int> selected = c.list.SelectedItems();
    ui::PackExportDialog dialog(backups, FolderQString(searched.front()), int(selected.size()),
                                FolderQString(DefaultBase(c, listed)), &c.window);
    if (dialog.exec() != QDialog::Accepted) return;

    const std::filesystem::path base = PathOf(dialog.BaseFolder());
    c.settings.packBase = base;
    c.settings.packBaseGamePath = CanonicalFolder(c.document.GameDir());
    if (IsGameFolder(c, base)) {
        c.Tell(Texts::tr("比较基准就是打开的游戏目录，请选择一个备份或另一个游戏目录：%1").arg(ShownFolder(base)),
               MessageIcon::Warning);
        return;
    }
    const QString suggested = FolderQString(PackSaveStart(c)) + FileNameFor(dialog.Title());
    const std::optional<QString> chosen = tk::ChooseSaveFile(&c.window, Texts::tr("保存头像包"), PackFilter(), suggested,
                                                             QString::fromLatin1(kPackSuffix));
    if (!chosen || chosen->isEmpty()) return;
    std::filesystem::path path = PathOf(*chosen);
    if (!facepack::HasPackExtension(PathText(path))) path += facepack::kPackExtension;
    if (RefuseOutputPath(c, path) || RefuseFileInGameFolder(c, path)) return;

    FaceStore baseStore;
    if (!OpenBase(c, baseStore, base)) return;
    const facepack::StoreFaces source(c.document.Store()), baseFaces(baseStore);
    std::vector<std::string> unreadable;
    facepack::PackBuildReport built;
    {
        tk::WaitCursor wait;
        const std::vector<facepack::PackChoice> choices = ChooseFaces(dialog, selected, source, baseFaces, &unreadable);
        facepack::PackTexts texts{dialog.Title().toStdString(), dialog.Author().toStdString(), dialog.Note().toStdString()};
        if (texts.title.empty()) texts.title = TitleFromPath(QStringOf(path));
        if (!choices.empty()) built = facepack::BuildPack(source, baseFaces, choices, texts, facepack::CreationTimeNow());
    }
    if (built.pack.faces.empty()) {
        TellLeftOut(c, built, unreadable);
        c.Tell(Texts::tr("没有与比较基准不同的头像，没有写入头像包。\n比较基准：%1").arg(ShownFolder(base)),
               MessageIcon::Information);
        return;
    }
    std::string error;
    bool written = false;
    {
        tk::WaitCursor wait;
        written = facepack::WritePack(path, built.pack, &error);
    }
    if (!written) {
        c.Tell(Texts::tr("头像包未能写入：%1\n请确认该位置可以写入(磁盘空间、权限)。").arg(QStringOf(path)),
               MessageIcon::Error);
        return;
    }
    c.settings.recentPackPath = path.parent_path();
    std::vector<std::string> labels;
    for (const facepack::PackFace& face : built.pack.faces) labels.push_back(face.label);
    c.ShowStatus(Texts::tr("已导出头像包 %1：%n 个头像（%2）", nullptr, int(labels.size()))
                     .arg(QStringOf(path), LabelRanges(labels)));
    TellLeftOut(c, built, unreadable);
}

void ImportPack(EditorContext& c) {
    if (c.FaceCount() <= 0) return;
    const std::optional<QString> chosen =
        tk::ChooseOpenFile(&c.window, {PackFilter()}, PackOpenStart(c));
    if (chosen && !chosen->isEmpty()) ImportPackFile(c, *chosen);
}

void ImportPackFile(EditorContext& c, const QString& file) {
    if (c.FaceCount() <= 0) {
        c.Tell(Texts::tr("没有打开游戏目录，不能导入头像包。"), MessageIcon::Warning);
        return;
    }
    const QString shown = QDir::toNativeSeparators(file);
    const std::optional<facepack::PackReadResult> read = ReadPackWithProgress(c, file, shown);
    if (!read) {
        c.ShowStatus(Texts::tr("没有导入头像包：读取已取消。"));
        return;
    }
    if (!read->Ok()) {
        c.Tell(PackRefusalText(shown, read->problems.front()), MessageIcon::Error);
        return;
    }
    // Comparing and showing the pack's faces takes copies of them: memory
    // running short refuses the pack, and the work in the window stays.
    try {
        const facepack::FacePack& pack = read->pack;
        const std::vector<facepack::FaceStatus> statuses =
            facepack::ClassifyPack(pack, facepack::StoreFaces(c.document.Store()));
        ui::PackImportDialog dialog(pack, statuses, c.document, shown, &c.window);
        if (dialog.exec() != QDialog::Accepted) return;
        const facepack::ApplyPlan plan = facepack::PlanApply(pack, statuses, dialog.Choices());
        const int faces = int(plan.report.applied.size());
        if (!c.document.SetFaceParts(PartsOf(plan), QString::fromUtf8(kApplyStepName))) return;
        // The first face applied is shown, so the user sees what came in.
        int first = -1;
        for (const facepack::PackChange& change : plan.changes)
            if (first < 0 || change.slot < first) first = change.slot;
        if (c.document.IsValidSlot(first)) GoToFace(c, first);
        c.ShowStatus(Texts::tr("已从头像包 %1 应用 %n 个头像，保存后写入游戏文件", nullptr, faces).arg(shown));
    } catch (const std::bad_alloc&) {
        c.Tell(PackRefusalText(shown, {facepack::PackProblemKind::OutOfMemory, "there is not enough free memory"}),
               MessageIcon::Error);
    }
}

}  // namespace morvex::app::pack
