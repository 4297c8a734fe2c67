#include "app/PictureBatch.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QStringList>

#include "app/PathText.h"
#include "document/FaceDocument.h"

namespace morvex {
namespace {
// A message names at most this many files, then says how many in all.
constexpr int kListedFiles = 12;
// The progress dialog shows only for work that takes longer than this.
constexpr int kProgressDelayMs = 400;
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

QString PictureImportFailureText(const picture::PictureImportReport& report, FaceSize size) {
    QString text;
    if (report.cancelled) text = QStringLiteral("导入已取消; 取消前已导入%1个头像.").arg(report.imported);
    if (!report.refused.empty()) {
        QStringList lines;
        for (size_t i = 0; i < report.refused.size() && i < size_t(kListedFiles); ++i)
            lines << FromPathString(report.refused[i].name) + QStringLiteral(": ") +
                         QString::fromStdString(report.refused[i].reason);
        if (report.refused.size() > size_t(kListedFiles)) lines << QStringLiteral("...(共%1个)").arg(report.refused.size());
        if (!text.isEmpty()) text += QStringLiteral("\n");
        text += QStringLiteral("下列图片无法读取,未能导入!\n请指定%1×%2的256色位图, 或PNG、JPEG等图片:\n%3")
                    .arg(FaceWidth(size))
                    .arg(FaceHeight(size))
                    .arg(lines.join(QStringLiteral("\n")));
    }
    return text;
}

}  // namespace morvex
