#include "app/StatusReport.h"

#include <QDir>
#include <QStringList>

#include "app/PathText.h"
#include "platform/OsFile.h"
#include "res/CheckDetail.h"
#include "res/Strings.h"

namespace morvex {

namespace {
QString SizeWord(FaceSize size) { return text::SizeWord(SizeIndex(size)); }

// ", 另有 3 个未能写入" when some failed.
QString FailedTail(int failed, const char* what) {
    return failed > 0 ? QString::fromUtf8(",另有 %1 个%2").arg(failed).arg(QString::fromUtf8(what)) : QString();
}
}  // namespace

QString ShownFolder(const std::string& folder) {
    if (folder.empty()) return QDir::toNativeSeparators(QDir::currentPath() + QLatin1Char('/'));
    const QString shown = FromPathString(folder);
    if (!QDir::isRelativePath(shown)) return shown;
    // A relative folder resolves against the working directory.
    return QDir::toNativeSeparators(QDir::currentPath() + QLatin1Char('/')) + shown;
}

QString CheckMessage(const char* message, const CheckResult& check, const std::string& gameDir) {
    // The line mixes the path string with our texts, as the file layer's paths do.
    const std::string line = text::CheckDetailLine(ToPathString(ShownFolder(gameDir)), check.failure);
    return QString::fromUtf8(message) + QLatin1Char('\n') + FromPathString(line);
}

QString JournalMessage(const JournalOutcome& journal) {
    const QString path = FromPathString(journal.path);
    if (journal.problem != JournalProblem::Moved || journal.faceLabels.empty())
        return text::JournalText(int(journal.state)).arg(path);
    QStringList labels;
    for (int label : journal.faceLabels) labels << QStringLiteral("[%1]").arg(label, 3, 10, QLatin1Char('0'));
    return QString::fromUtf8(text::kJournalOfMovedFolder)
        .arg(path, FromPathString(journal.movedFrom), labels.join(QLatin1Char(' ')));
}

QString OpenedStatus(int baseFaces, int expansionFaces, const std::string& gameDir) {
    return QString::fromUtf8("已读取游戏目录 %1: %2 + %3 个头像").arg(ShownFolder(gameDir)).arg(baseFaces).arg(expansionFaces);
}

QString SavedStatus(int savedFaces, int failedFaces, const std::string& gameDir) {
    if (savedFaces == 0 && failedFaces == 0) return QString::fromUtf8("没有需要保存的修改。");
    return QString::fromUtf8("已保存 %1 个头像的修改到游戏目录 %2").arg(savedFaces).arg(ShownFolder(gameDir)) +
           FailedTail(failedFaces, "头像未能写入");
}

QString ExportedStatus(int written, int failed, FaceSize size, const std::string& folder) {
    return QString::fromUtf8("已导出 %1 个%2头像到 %3").arg(written).arg(SizeWord(size), ShownFolder(folder)) +
           FailedTail(failed, "未能导出");
}

QString ExportDeclinedStatus(const std::string& folder) {
    return QString::fromUtf8("没有导出头像: 不覆盖 %1 中已有的文件").arg(ShownFolder(folder));
}

QString ImportedStatus(int imported, int refused, FaceSize size, const std::string& folder) {
    return QString::fromUtf8("已从 %1 导入 %2 个%3头像").arg(ShownFolder(folder)).arg(imported).arg(SizeWord(size)) +
           FailedTail(refused, "图片格式不正确");
}

QString BackedUpStatus(int copied, int failed, const std::string& backupFolder) {
    return QString::fromUtf8("已备份 %1 个文件到 %2").arg(copied).arg(ShownFolder(backupFolder)) +
           FailedTail(failed, "文件未能备份");
}

QString RestoredStatus(int copied, int failed, const std::string& sourceFolder, const std::string& gameDir) {
    return QString::fromUtf8("已从 %1 还原 %2 个文件到游戏目录 %3")
               .arg(ShownFolder(sourceFolder))
               .arg(copied)
               .arg(ShownFolder(gameDir)) +
           FailedTail(failed, "文件未能还原");
}

QString OverwriteQuestion(int existing, int total, const std::string& folder) {
    return QString::fromUtf8("目录 %1 中已有 %2 个同名文件(共要导出 %3 个),要全部覆盖吗?\n"
                             "选择“否”则不导出任何文件。")
        .arg(ShownFolder(folder))
        .arg(existing)
        .arg(total);
}

}  // namespace morvex
