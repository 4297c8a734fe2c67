#include "app/PictureBatch.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QStringList>

#include "app/OpenPicture.h"
#include "app/PathText.h"
#include "document/FaceDocument.h"
#include "facedata/Batch.h"
#include "res/Strings.h"

namespace morvex {
namespace {
// A message names at most this many files, then says how many in all.
constexpr int kListedFiles = 12;
// The progress dialog shows only for work that takes longer than this.
constexpr int kProgressDelayMs = 400;

QString PassedOverText(const picture::PassedOver& passed, FaceSize size, int first, int last) {
    const QString name = FromPathString(passed.name);
    switch (passed.why) {
        case picture::PassedOver::Why::NotNamed:
        case picture::PassedOver::Why::NotPicturesToo:
            return QStringLiteral("%1: 未被查找, 导入查找的文件名为 %2 至 %3 (或 .png、.jpg、.gif 等)")
                .arg(name, QString::fromStdString(BatchFileName(first, size)),
                     QString::fromStdString(BatchFileName(last, size)));
        case picture::PassedOver::Why::NoSuchFace:
            return QStringLiteral("%1: 未被查找, 没有第%2号头像").arg(name).arg(passed.slot);
        case picture::PassedOver::Why::Duplicate:
            return QStringLiteral("%1: 未使用, 第%2号头像已取 %3").arg(name).arg(passed.slot).arg(FromPathString(passed.taken));
    }
    return name;
}

QStringList Capped(const QStringList& lines) {
    if (lines.size() <= kListedFiles) return lines;
    return lines.mid(0, kListedFiles) << QStringLiteral("...(共%1个)").arg(lines.size());
}

}  // namespace

picture::PictureImportReport ImportPicturesWithProgress(QWidget* owner, FaceDocument& document, const std::string& folder,
                                                        FaceSize size, int first, int last) {
    QProgressDialog progress(QStringLiteral("正在导入头像..."), QStringLiteral("取消"), 0, 1, owner);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    picture::PictureImportOptions options;
    return document.ImportPictures(folder, size, first, last, options, [&](int done, int total) {
        progress.setMaximum(std::max(total, 1));
        progress.setValue(done);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
}

QString PictureImportFailureText(const picture::PictureImportReport& report, FaceSize size, int first, int last) {
    QStringList parts;
    if (report.cancelled) parts << QStringLiteral("导入已取消; 取消前已导入%1个头像.").arg(report.imported);
    if (!report.refused.empty()) {
        QStringList lines;
        for (const picture::RefusedPicture& refused : report.refused)
            lines << FromPathString(refused.name) + QStringLiteral(": ") +
                         (refused.notFaceBitmap ? QStringLiteral("不是%1×%2的256色位图.").arg(FaceWidth(size)).arg(FaceHeight(size))
                                                : PictureProblemText(refused.failure));
        parts << text::WrongBitmapText(SizeIndex(size)) + QStringLiteral("\n下列图片未能导入:\n") +
                     Capped(lines).join(QStringLiteral("\n"));
    }
    if (!report.passedOver.empty()) {
        QStringList lines;
        for (const picture::PassedOver& passed : report.passedOver) lines << PassedOverText(passed, size, first, last);
        parts << QStringLiteral("下列文件没有导入:\n") + Capped(lines).join(QStringLiteral("\n"));
    }
    return parts.join(QStringLiteral("\n\n"));
}

}  // namespace morvex
