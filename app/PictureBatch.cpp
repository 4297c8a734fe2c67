/*
 * Runs a picture import behind a window-modal progress dialog and turns the report it returns into
 * text for the user. The import calls back with its counts after the dialog is set up, and the
 * callback's answer says whether to go on. The text builder then makes one line for each refused
 * or passed-over file and caps the two lists separately. Nothing is kept between the two calls, so
 * the size and the range have to be given to both.
 */
#include "app/PictureBatch.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QStringList>

#include "app/OpenPicture.h"
#include "app/PathText.h"
#include "document/FaceDocument.h"
#include "facedata/Batch.h"
#include "res/Strings.h"
#include "toolkit/Translation.h"

namespace morvex {
namespace {
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(PictureBatch)
};

// A message names at most this many files, then says how many in all.
constexpr int kListedFiles = 12;
// The progress dialog shows only for work that takes longer than this.
constexpr int kProgressDelayMs = 400;

// Why a file in the folder was not looked for or not used, as a whole
// sentence with its name.
QString PassedOverText(const picture::PassedOver& passed, FaceSize size, int first, int last) {
    const QString name = FromPathString(passed.name);
    switch (passed.why) {
        // Both reasons get the same sentence, which names the first and last file names of the
        // range. All values go in with one arg call, so a file name that holds "%2" is not filled
        // in again.
        case picture::PassedOver::Why::NotNamed:
        case picture::PassedOver::Why::NotPicturesToo:
            return Texts::tr("%1: 未被查找, 导入查找的文件名为 %2 至 %3 (或 .png、.jpg、.gif 等)")
                .arg(name, QString::fromStdString(BatchFileName(first, size)),
                     QString::fromStdString(BatchFileName(last, size)));
        case picture::PassedOver::Why::NoSuchFace:
            return Texts::tr("%1: 未被查找, 没有第%2号头像").arg(name, QString::number(passed.slot));
        case picture::PassedOver::Why::Duplicate:
            return Texts::tr("%1: 未使用, 第%2号头像已取 %3")
                .arg(name, QString::number(passed.slot), FromPathString(passed.taken));
    }
    // Reached only by a value outside the cases above; the bare name still says which file is
    // meant.
    return name;
}

// A refused file's line: its name, then why.
QString RefusedText(const picture::RefusedPicture& refused, FaceSize size) {
    const QString reason =
        refused.notFaceBitmap
            ? Texts::tr("不是%1×%2的256色位图.").arg(QString::number(FaceWidth(size)), QString::number(FaceHeight(size)))
            : PictureProblemText(refused.failure);
    return Texts::tr("%1: %2", "a file's name, then why it was refused").arg(FromPathString(refused.name), reason);
}

// The count at the end is of all lines, not of those left out: 13 lines give 12 names and then a
// line saying 13.
QStringList Capped(const QStringList& lines) {
    if (lines.size() <= kListedFiles) return lines;
    return lines.mid(0, kListedFiles) << Texts::tr("...(共%n个)", nullptr, int(lines.size()));
}

}  // namespace

picture::PictureImportReport ImportPicturesWithProgress(QWidget* owner, FaceDocument& document, const std::string& folder,
                                                        FaceSize size, int first, int last) {
    QProgressDialog progress(Texts::tr("正在导入头像..."), tk::StandardButtonText(QDialogButtonBox::Cancel), 0, 1,
                             owner);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    // Without these two the dialog would reset and hide itself as soon as the value reached the
    // maximum.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    picture::PictureImportOptions options;
    return document.ImportPictures(folder, size, first, last, options, [&](int done, int total) {
        // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least
        // 1.
        progress.setMaximum(std::max(total, 1));
        progress.setValue(done);
        // The import runs on the window's own thread; a click on Cancel is seen only if events are
        // handled here.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
}

QString PictureImportFailureText(const picture::PictureImportReport& report, FaceSize size, int first, int last) {
    QStringList parts;
    if (report.cancelled) parts << Texts::tr("导入已取消; 取消前已导入%n个头像.", nullptr, report.imported);
    if (!report.refused.empty()) {
        QStringList lines;
        for (const picture::RefusedPicture& refused : report.refused) lines << RefusedText(refused, size);
        parts << text::WrongBitmapText(SizeIndex(size)) + QLatin1Char('\n') +
                     Texts::tr("下列图片未能导入:\n%1").arg(Capped(lines).join(QLatin1Char('\n')));
    }
    if (!report.passedOver.empty()) {
        QStringList lines;
        for (const picture::PassedOver& passed : report.passedOver) lines << PassedOverText(passed, size, first, last);
        parts << Texts::tr("下列文件没有导入:\n%1").arg(Capped(lines).join(QLatin1Char('\n')));
    }
    // With no parts the join gives an empty string, which stands for nothing to tell.
    return parts.join(QStringLiteral("\n\n"));
}

}  // namespace morvex
