/*
 * Words the message for a save that left something unwritten: a line for each listed face with its
 * failed parts, then notes on replaced files and the journal.
 */
#include "app/SaveReport.h"

#include <QCoreApplication>
#include <QStringList>

#include "app/PathText.h"
#include "res/Strings.h"

namespace morvex::app {

namespace {
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(SaveReport)
};

// Enough lines to name what failed without a box taller than the screen.
constexpr size_t kMaxListedFaces = 12;

QString PartName(FaceSize size) {
    switch (size) {
    case FaceSize::Large: return Texts::tr("大头像");
    case FaceSize::Small: return Texts::tr("小头像");
    case FaceSize::Tiny: return Texts::tr("微头像");
    }
    return QString();
}

}  // namespace

// Parts come in the order of kAllFaceSizes with the position last; with no bit set the text is
// empty.
QString FacePartsText(FaceParts parts) {
    QStringList names;
    for (FaceSize size : kAllFaceSizes)
        if (parts & ImageBit(size)) names << PartName(size);
    if (parts & kPointBit) names << Texts::tr("脸部位置");
    return names.join(Texts::tr("、", "between the parts of a face in a list"));
}

QString DescribeSaveFailures(const FaceStore& store, const SaveResult& result) {
    QString text = Texts::tr("以下头像数据未能写入游戏文件，修改仍然保留：");
    for (size_t i = 0; i < result.failures.size() && i < kMaxListedFaces; ++i) {
        const SaveFailure& failure = result.failures[i];
        // A face without a label is shown by its slot number.
        const char* label = store.Label(failure.slot);
        text += '\n';
        text += (label ? QString::fromLatin1(label) : QString::number(failure.slot)) + ' ' + FacePartsText(failure.parts);
    }
    // %n counts all failures, not just those left out: 15 failures give 12 lines and a total of
    // 15.
    if (result.failures.size() > kMaxListedFaces)
        text += '\n' + Texts::tr("……共 %n 个头像", nullptr, int(result.failures.size()));
    if (result.fileReplaced) text += '\n' + Texts::tr("有游戏文件在保存时被其它程序替换或移走，没有写入其中。");
    // A journal that could not be written takes the place of the advice to check the disk and save
    // again.
    if (result.journalFailed)
        text += '\n' + text::JournalNotWritten().arg(QStringOf(result.journalPath));
    else
        text += '\n' + Texts::tr("请确认游戏文件可以写入(磁盘空间、只读属性)，然后再保存一次。");
    if (result.journalKept) text += '\n' + text::JournalKept().arg(QStringOf(result.journalPath));
    return text;
}

}  // namespace morvex::app
