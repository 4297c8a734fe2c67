/*
 * Turns the document's reports about game files changed by another program into translated
 * sentences for the user. The functions keep no state and change nothing: a report goes in and a
 * string comes out. The list built by ChangedFileNames goes into each of these sentences, and a
 * refused save adds the reason and, where faces would move, their labels.
 */
#include "app/OutsideChangeTexts.h"

#include <QCoreApplication>
#include <QStringList>

#include "app/StatusReport.h"

namespace morvex::app {

namespace {
struct Texts {
    // The name given here is the translation context: renaming it cuts the texts off from their
    // existing translations.
    Q_DECLARE_TR_FUNCTIONS(OutsideChanges)
};

// Enough faces named for the user to find them; the rest are counted.
constexpr int kNamedFaces = 8;

QString FileName(FaceFileId id) {
    const std::string_view name = FaceFileName(id);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Ten faces give the first eight labels and then a tail with the number 10: the total, not the two
// left out. Eight or fewer get no tail.
QString FaceLabels(const FaceStore& store, const std::vector<int>& faces) {
    QStringList labels;
    for (size_t k = 0; k < faces.size() && k < size_t(kNamedFaces); ++k)
        labels << QString::fromLatin1(store.Label(faces[k]));
    QString text = labels.join(QLatin1Char(' '));
    if (faces.size() > size_t(kNamedFaces)) text += Texts::tr(" 等 %n 个头像", nullptr, int(faces.size()));
    return text;
}

// Why the files now there were not taken, as a sentence.
QString RefusalReason(const FaceStore& store, const ReopenReport& reopen) {
    // The new face counts and movedFaces are used for this refusal alone; any other is explained
    // by the file that failed the check.
    if (reopen.refusal == ReopenRefusal::FacesMoved)
        return Texts::tr("新的文件中共有 %1 + %2 个头像，有未保存修改的头像 %3 在其中将不在原处。")
            .arg(QString::number(reopen.open.baseFaces), QString::number(reopen.open.expansionFaces),
                 FaceLabels(store, reopen.movedFaces));
    return Texts::tr("新的文件无法打开(%1)。").arg(FileName(reopen.open.check.failure.file));
}
}  // namespace

QString ChangedFileNames(const GameFilesChange& change) {
    QStringList names;
    for (int i = 0; i < kFaceFileCount; ++i)
        if (change.files[size_t(i)] != FileChange::None) names << FileName(FaceFileId(i));
    return names.join(Texts::tr("、", "between file names in a list"));
}

QString ReloadedStatus(const ReloadReport& reload) {
    const QString files = ChangedFileNames(reload.reopen.files);
    if (reload.Reopened()) return Texts::tr("其它程序改动了游戏文件 %1，已重新读入。").arg(files);
    return Texts::tr("其它程序改动了游戏文件 %1，但新的文件现在无法打开，仍显示原来读入的头像。").arg(files);
}

QString ChangedWhilePendingStatus(const GameFilesChange& change) {
    return Texts::tr("其它程序改动了游戏文件 %1。这里的修改尚未保存：保存时会先读入新的文件，两边都改过的头像会先询问。")
        .arg(ChangedFileNames(change));
}

QString SaveRefusedText(const FaceStore& store, const SaveReport& report) {
    // An empty string means there is nothing to explain, because no reload took place or it
    // succeeded. The lines below rely on report.reload being set.
    if (!report.reload || report.reload->Reopened()) return QString();
    const ReopenReport& reopen = report.reload->reopen;
    return Texts::tr("没有保存：其它程序改动了游戏文件 %1。\n%2\n修改仍然保留。可以先导出这些头像，"
                     "或把游戏文件恢复原样后再保存。")
        .arg(ChangedFileNames(reopen.files), RefusalReason(store, reopen));
}

QString ReadAgainBeforeSaveStatus(const ReloadReport& reload) {
    return Texts::tr("已先读入其它程序改动的游戏文件 %1。").arg(ChangedFileNames(reload.reopen.files));
}

}  // namespace morvex::app
