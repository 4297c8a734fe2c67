#include "app/PictureBatch.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QStringList>

#include "app/OpenPicture.h"
#include "app/PathText.h"
#include "document/FaceDocument.h"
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
}  // namespace

picture::PictureImportReport ImportPicturesWithProgress(QWidget* owner, FaceDocument& document, const std::string& folder,
                                                        FaceSize size, int first, int last) {
    QProgressDialog progress(Texts::tr("正在导入头像..."), tk::StandardButtonText(QDialogButtonBox::Cancel), 0, 1,
                             owner);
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
    if (report.cancelled) text = Texts::tr("导入已取消; 取消前已导入%n个头像.", nullptr, report.imported);
    if (!report.refused.empty()) {
        QStringList lines;
        for (size_t i = 0; i < report.refused.size() && i < size_t(kListedFiles); ++i)
            lines << Texts::tr("%1: %2", "a file's name, then why it was refused")
                         .arg(FromPathString(report.refused[i].name), PictureProblemText(report.refused[i].failure));
        if (report.refused.size() > size_t(kListedFiles))
            lines << Texts::tr("...(共%n个)", nullptr, int(report.refused.size()));
        if (!text.isEmpty()) text += QStringLiteral("\n");
        text += Texts::tr("下列图片无法读取,未能导入!\n请指定%1×%2的256色位图, 或PNG、JPEG等图片:\n%3")
                    .arg(QString::number(FaceWidth(size)), QString::number(FaceHeight(size)),
                         lines.join(QStringLiteral("\n")));
    }
    return text;
}

}  // namespace morvex
