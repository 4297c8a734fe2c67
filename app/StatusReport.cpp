/*
 * Builds the sentences that report opening, saving, exporting, importing, backing up and
 * restoring, and the texts about a check of the game files and a journal. Each function takes
 * finished counts and paths and returns text, changing nothing. Failure counts choose between a
 * plain sentence and one that adds the failures; exports and imports take theirs from tables by
 * size through SizeText. Game, picture and backup folders pass through ShownFolder, so a relative
 * or empty one still shows where it lies.
 */
#include "app/StatusReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include "app/PathText.h"
#include "platform/OsFile.h"
#include "res/CheckDetail.h"
#include "res/Strings.h"

namespace morvex::app {

namespace {
// Whole sentences: each count, size and outcome has its own, so every
// language can word it as it needs (its plural forms included).
struct Texts {
    // The context must stay the same as the "StatusReport" written out in the tables and in the
    // translate calls, or the texts would be looked up in two places.
    Q_DECLARE_TR_FUNCTIONS(StatusReport)
};

// Folders go in with the other values in one pass, so a folder that holds
// "%2" stays as it is.
QString Number(int value) { return QString::number(value); }

// By size (large, small, tiny): all done, and some failed (%2 of them).
const char* const kExported[kFaceSizeCount][2] = {
    {QT_TRANSLATE_N_NOOP("StatusReport", "已导出 %n 个大头像到 %1"),
     QT_TRANSLATE_N_NOOP("StatusReport", "已导出 %n 个大头像到 %1，另有 %2 个未能导出")},
    {QT_TRANSLATE_N_NOOP("StatusReport", "已导出 %n 个小头像到 %1"),
     QT_TRANSLATE_N_NOOP("StatusReport", "已导出 %n 个小头像到 %1，另有 %2 个未能导出")},
    {QT_TRANSLATE_N_NOOP("StatusReport", "已导出 %n 个微头像到 %1"),
     QT_TRANSLATE_N_NOOP("StatusReport", "已导出 %n 个微头像到 %1，另有 %2 个未能导出")},
};
// %1 is the folder and %2 the failures, as in kExported, though the folder comes before the count
// here; SizeText relies on that numbering to serve both tables.
const char* const kImported[kFaceSizeCount][2] = {
    {QT_TRANSLATE_N_NOOP("StatusReport", "已从 %1 导入 %n 个大头像"),
     QT_TRANSLATE_N_NOOP("StatusReport", "已从 %1 导入 %n 个大头像，另有 %2 个图片格式不正确")},
    {QT_TRANSLATE_N_NOOP("StatusReport", "已从 %1 导入 %n 个小头像"),
     QT_TRANSLATE_N_NOOP("StatusReport", "已从 %1 导入 %n 个小头像，另有 %2 个图片格式不正确")},
    {QT_TRANSLATE_N_NOOP("StatusReport", "已从 %1 导入 %n 个微头像"),
     QT_TRANSLATE_N_NOOP("StatusReport", "已从 %1 导入 %n 个微头像，另有 %2 个图片格式不正确")},
};

// One text a size: a stopped import reports no failures, so these have no %2 and do not go through
// SizeText.
const char* const kImportStopped[kFaceSizeCount] = {
    QT_TRANSLATE_N_NOOP("StatusReport", "导入已取消：取消前已从 %1 导入 %n 个大头像"),
    QT_TRANSLATE_N_NOOP("StatusReport", "导入已取消：取消前已从 %1 导入 %n 个小头像"),
    QT_TRANSLATE_N_NOOP("StatusReport", "导入已取消：取消前已从 %1 导入 %n 个微头像"),
};

// The table's text for the size and outcome, with the count, the folder and the failures.
QString SizeText(const char* const (&table)[kFaceSizeCount][2], FaceSize size, int done, int failed,
                 const std::filesystem::path& folder) {
    // translate puts done in for %n and picks the plural form by it before the folder goes in, so
    // a folder name that holds "%n" is left alone.
    const QString text =
        QCoreApplication::translate("StatusReport", table[SizeIndex(size)][failed > 0 ? 1 : 0], nullptr, done);
    // The second value is passed only with the text that has a %2 to take it.
    return failed > 0 ? text.arg(ShownFolder(folder), Number(failed)) : text.arg(ShownFolder(folder));
}
}  // namespace

// With the working directory /home/games, an empty folder gives "/home/games/" and a relative one
// is put after that same prefix; an absolute one is shown as FolderQString gives it.
QString ShownFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return QDir::toNativeSeparators(QDir::currentPath() + QLatin1Char('/'));
    const QString shown = FolderQString(folder);
    if (!QDir::isRelativePath(shown)) return shown;
    // A relative folder resolves against the working directory.
    return QDir::toNativeSeparators(QDir::currentPath() + QLatin1Char('/')) + shown;
}

// Two lines: the caller's message, then the detail of the check, both translated in
// text::kCheckContext. The kind of problem decides how many values the detail takes.
QString CheckMessage(const char* message, const CheckResult& check, const std::filesystem::path& gameDir) {
    const CheckFailure& failure = check.failure;
    const QString line = QCoreApplication::translate(text::kCheckContext, text::CheckDetailFormat(failure));
    const QString folder = ShownFolder(gameDir);
    // The length is passed along, so the conversion does not depend on a terminating null after
    // the name.
    auto name = [](FaceFileId id) {
        return QString::fromLatin1(FaceFileName(id).data(), qsizetype(FaceFileName(id).size()));
    };
    // Without a problem there is no file to name, so the detail gets the folder alone.
    if (failure.problem == CheckProblem::None) return QCoreApplication::translate(text::kCheckContext, message) +
                                                      QLatin1Char('\n') + line.arg(folder);
    // SameFile concerns two files and names both, the second as %3; other problems name one.
    const QString filled = failure.problem == CheckProblem::SameFile
                               ? line.arg(folder, name(failure.file), name(failure.sameAs))
                               : line.arg(folder, name(failure.file));
    return QCoreApplication::translate(text::kCheckContext, message) + QLatin1Char('\n') + filled;
}

namespace {
// Labels are padded with zeros to three digits: 7 and 120 give "[007] [120]".
QString LabelList(const std::vector<int>& labels) {
    QStringList shown;
    for (int label : labels) shown << QStringLiteral("[%1]").arg(label, 3, 10, QLatin1Char('0'));
    return shown.join(QLatin1Char(' '));
}
}  // namespace

// The cases that need more than the journal's path come first; what is left is worded by its state
// alone. Order matters, since the last branch would accept the special cases too and lose the
// former folder or the other labels.
QString JournalMessage(const JournalOutcome& journal) {
    const QString path = QStringOf(journal.path);
    const QString movedFrom = QStringOf(journal.movedFrom);
    QString message;
    if (journal.state == JournalState::Completed && !journal.movedFrom.empty())
        message = text::JournalOfMovedFolderCompleted().arg(path, movedFrom);
    else if (journal.state == JournalState::NotApplied && !journal.movedFrom.empty())
        return text::JournalOfMovedFolder().arg(path, movedFrom, LabelList(journal.faceLabels));
    else if (journal.state == JournalState::SetAside && !journal.otherLabels.empty())
        message = text::JournalOfOtherFiles().arg(path, LabelList(journal.otherLabels));
    else
        message = text::JournalText(int(journal.state)).arg(path);
    // A completed journal lists no half-written faces, even when it carries labels.
    if (journal.state != JournalState::Completed && !journal.faceLabels.empty())
        message += QLatin1Char('\n') + text::JournalHalfWrittenFaces().arg(LabelList(journal.faceLabels));
    return message;
}

QString OpenedStatus(int baseFaces, int expansionFaces, const std::filesystem::path& gameDir) {
    return Texts::tr("已读取游戏目录 %1：%2 + %3 个头像")
        .arg(ShownFolder(gameDir), Number(baseFaces), Number(expansionFaces));
}

// Nothing saved and nothing failed is told apart first, so a save with 0 written and 3 failed
// still reports its failures.
QString SavedStatus(int savedFaces, int failedFaces, const std::filesystem::path& gameDir) {
    if (savedFaces == 0 && failedFaces == 0) return Texts::tr("没有需要保存的修改。");
    if (failedFaces == 0)
        return Texts::tr("已保存 %n 个头像的修改到游戏目录 %1", nullptr, savedFaces).arg(ShownFolder(gameDir));
    return Texts::tr("已保存 %n 个头像的修改到游戏目录 %1，另有 %2 个头像未能写入", nullptr, savedFaces)
        .arg(ShownFolder(gameDir), Number(failedFaces));
}

QString ExportedStatus(int written, int failed, FaceSize size, const std::filesystem::path& folder) {
    return SizeText(kExported, size, written, failed, folder);
}

QString ExportDeclinedStatus(const std::filesystem::path& folder) {
    return Texts::tr("没有导出头像：不覆盖 %1 中已有的文件").arg(ShownFolder(folder));
}

// Refused pictures take the place of the failures; the text calls them wrongly formatted, so other
// kinds of failure do not belong in that count.
QString ImportedStatus(int imported, int refused, FaceSize size, const std::filesystem::path& folder) {
    return SizeText(kImported, size, imported, refused, folder);
}

QString ImportStoppedStatus(int imported, FaceSize size, const std::filesystem::path& folder) {
    return QCoreApplication::translate("StatusReport", kImportStopped[SizeIndex(size)], nullptr, imported)
        .arg(ShownFolder(folder));
}

QString BackedUpStatus(int copied, int failed, const std::filesystem::path& backupFolder) {
    if (failed == 0) return Texts::tr("已备份 %n 个文件到 %1", nullptr, copied).arg(ShownFolder(backupFolder));
    return Texts::tr("已备份 %n 个文件到 %1，另有 %2 个文件未能备份", nullptr, copied)
        .arg(ShownFolder(backupFolder), Number(failed));
}

// Four sentences, by whether a backup was made before the restore and whether files failed. An
// empty beforeRestoreBackup means there is none to mention.
QString RestoredStatus(int copied, int failed, const std::filesystem::path& sourceFolder, const std::filesystem::path& gameDir,
                       const std::filesystem::path& beforeRestoreBackup) {
    if (!beforeRestoreBackup.empty()) {
        if (failed == 0)
            return Texts::tr("已从 %1 还原 %n 个文件到游戏目录 %2；还原前的文件已备份到 %3", nullptr, copied)
                .arg(ShownFolder(sourceFolder), ShownFolder(gameDir), ShownFolder(beforeRestoreBackup));
        // The failure count takes %3 here and moves the backup folder to %4, so the values must be
        // passed in this order.
        return Texts::tr("已从 %1 还原 %n 个文件到游戏目录 %2，另有 %3 个文件未能还原；还原前的文件已备份到 %4",
                         nullptr, copied)
            .arg(ShownFolder(sourceFolder), ShownFolder(gameDir), Number(failed), ShownFolder(beforeRestoreBackup));
    }
    if (failed == 0)
        return Texts::tr("已从 %1 还原 %n 个文件到游戏目录 %2", nullptr, copied)
            .arg(ShownFolder(sourceFolder), ShownFolder(gameDir));
    return Texts::tr("已从 %1 还原 %n 个文件到游戏目录 %2，另有 %3 个文件未能还原", nullptr, copied)
        .arg(ShownFolder(sourceFolder), ShownFolder(gameDir), Number(failed));
}

// The existing files are %n and set the plural form, the whole export is %2: 5 of 20 asks about 5
// files in an export of 20. The text promises that "no" exports nothing, which the caller has to
// keep; ExportDeclinedStatus words that outcome.
QString OverwriteQuestion(int existing, int total, const std::filesystem::path& folder) {
    return Texts::tr("目录 %1 中已有 %n 个同名文件(共要导出 %2 个)，要全部覆盖吗？\n"
                     "选择“否”则不导出任何文件。",
                     nullptr, existing)
        .arg(ShownFolder(folder), Number(total));
}

}  // namespace morvex::app
