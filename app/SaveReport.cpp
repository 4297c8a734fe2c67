#include "app/SaveReport.h"

#include <QStringList>

#include "app/PathText.h"
#include "res/Strings.h"

namespace morvex {

namespace {
// Enough lines to name what failed without a box taller than the screen.
constexpr size_t kMaxListedFaces = 12;

QString PartsOf(uint8_t bits) {
    static const char* const sizeWords[kFaceSizeCount] = {"大头像", "小头像", "微头像"};
    QStringList parts;
    for (FaceSize size : kAllFaceSizes)
        if (bits & DirtyBit(size)) parts << QString::fromUtf8(sizeWords[SizeIndex(size)]);
    if (bits & FACE_DIRTY_POINT) parts << QString::fromUtf8("脸部位置");
    return parts.join(QString::fromUtf8("、"));
}
}  // namespace

QString DescribeSaveFailures(const FaceStore& store, const SaveResult& result) {
    QString text = QString::fromUtf8("以下头像数据未能写入游戏文件,修改仍然保留:");
    for (size_t i = 0; i < result.failures.size() && i < kMaxListedFaces; ++i) {
        const SaveFailure& failure = result.failures[i];
        const char* label = store.Label(failure.slot);
        text += '\n';
        text += (label ? QString::fromLatin1(label) : QString::number(failure.slot)) + ' ' + PartsOf(failure.bits);
    }
    if (result.failures.size() > kMaxListedFaces)
        text += QString::fromUtf8("\n……共 %1 个头像").arg(result.failures.size());
    if (result.journalFailed)
        text += '\n' + QString::fromUtf8(text::kJournalNotWritten).arg(FromPathString(result.journalPath));
    else
        text += QString::fromUtf8("\n请确认游戏文件可以写入(磁盘空间、只读属性),然后再保存一次。");
    if (result.journalKept) text += '\n' + QString::fromUtf8(text::kJournalKept).arg(FromPathString(result.journalPath));
    return text;
}

}  // namespace morvex
