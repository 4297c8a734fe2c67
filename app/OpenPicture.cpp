// How a picture file goes into a face size: verbatim for a 256-colour bitmap
// of the size, through the fitting dialog for anything else. The open
// commands, the command that makes all three sizes and pictures dropped on
// the views use it (app/EditCommands.cpp).
#include "app/OpenPicture.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/PathText.h"
#include "facedata/BitmapHeader.h"
#include "toolkit/Prompts.h"
#include "ui/CFitDlg.h"

namespace morvex {
namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(OpenPicture)
};

// The folder of the last picture opened, for the next open dialog.
QString& LastOpenFolder() {
    static QString folder;
    return folder;
}

// What a bitmap that could not be used says about itself, as a sentence.
QString BitmapSentence(const BitmapHeaderInfo& info) {
    const QString width = QString::number(info.width), height = QString::number(info.height);
    const QString bits = QString::number(info.bitCount);
    if (info.compression == 0)
        return Texts::tr("找到的是%1×%2、%3位色、压缩方式 无 的位图.").arg(width, height, bits);
    return Texts::tr("找到的是%1×%2、%3位色、压缩方式 %4 的位图.")
        .arg(width, height, bits, QString::fromStdString(CompressionName(info.compression)));
}

// Why the picture could not be used, as a sentence.
QString ReasonSentence(const picture::DecodeFailure& failure) {
    switch (failure.problem) {
        case picture::Problem::None: break;
        case picture::Problem::CannotRead: return Texts::tr("文件无法读取(不存在、已被移走或无法打开).");
        case picture::Problem::NotPicture:
            return failure.bitmap ? Texts::tr("无法解码.") : Texts::tr("这不是可以识别的图片.");
        case picture::Problem::Empty: return Texts::tr("图片是空的(没有像素).");
        case picture::Problem::TooLarge:
            if (failure.width > 0)
                return Texts::tr("图片太大(%1×%2); 每边最多%3像素, 共最多%4M像素.")
                    .arg(QString::number(failure.width), QString::number(failure.height),
                         QString::number(picture::kMaxSide), QString::number(picture::kMaxPixels >> 20));
            if (failure.cause == picture::Cause::FileTooLarge) return Texts::tr("文件太大(超过1GB).");
            return Texts::tr("图片太大.");
        case picture::Problem::Broken:
            switch (failure.cause) {
                case picture::Cause::EndsInsidePixels: return Texts::tr("文件在像素数据中途就结束了.");
                case picture::Cause::EndsBeforeTrailer: return Texts::tr("文件在结束标记之前就结束了.");
                // Qt's reader words it in the language in use; the image
                // libraries' own warnings are English only and stay out.
                case picture::Cause::ReaderMessage:
                    if (failure.detail.empty()) break;
                    return Texts::tr("图片数据不完整或已损坏(%1).").arg(QString::fromStdString(failure.detail));
                default: break;
            }
            return Texts::tr("图片数据不完整或已损坏.");
    }
    return {};
}

}  // namespace

QStringList PictureFilters() {
    // The first two are the names the open dialog has always had.
    return {Texts::tr("Bitmap fils (*.bmp; *.dib)"), Texts::tr("All files (*.*)"),
            Texts::tr("图片 (*.png; *.jpg; *.jpeg; *.bmp; *.dib; *.gif; *.webp; *.tif; *.tiff)")};
}

std::optional<QString> AskPictureFile(QWidget* owner) {
    std::optional<QString> chosen = tk::ChooseOpenFile(owner, PictureFilters(), LastOpenFolder());
    if (chosen) LastOpenFolder() = QFileInfo(*chosen).absolutePath();
    return chosen;
}

QString PictureProblemText(const picture::DecodeFailure& failure) {
    const QString reason = ReasonSentence(failure);
    // A bitmap that no reader could decode says what it is first.
    const bool undecoded =
        failure.problem == picture::Problem::NotPicture || failure.problem == picture::Problem::Broken;
    if (!undecoded || !failure.bitmap) return reason;
    return BitmapSentence(*failure.bitmap) + QLatin1Char(' ') + reason;
}

QString PictureRefusalText(FaceSize size, const QString& path, const QString& problem) {
    return Texts::tr("图片格式不正确!\n文件: %1\n%2\n请指定%3×%4的256色位图, 或PNG、JPEG等图片.")
        .arg(path, problem, QString::number(FaceWidth(size)), QString::number(FaceHeight(size)));
}

OpenedPicture OpenPictureForSizes(QWidget* owner, const QString& path, const std::vector<FaceSize>& sizes) {
    OpenedPicture opened;
    const std::string file = ToPathString(path);
    std::vector<uint8_t> bytes;
    picture::DecodeFailure failure;
    picture::DecodedPicture decoded;
    if (!picture::ReadPictureFile(file, &bytes, &failure)) {
        opened.error = PictureRefusalText(sizes.front(), path, PictureProblemText(failure));
        return opened;
    }
    if (sizes.size() == 1) {
        std::vector<uint8_t> image(size_t(FacePixelBytes(sizes.front())));
        if (BitmapBytesToImage(bytes.data(), bytes.size(), FaceWidth(sizes.front()), FaceHeight(sizes.front()),
                               image.data())) {
            opened.outcome = OpenedPicture::Outcome::Image;
            opened.images.push_back(std::move(image));
            return opened;
        }
    }
    if (!picture::DecodePictureBytes(bytes, &decoded, &failure)) {
        opened.error = PictureRefusalText(sizes.front(), path, PictureProblemText(failure));
        return opened;
    }
    CFitDlg dialog(decoded.View(), sizes, owner);
    if (dialog.exec() != QDialog::Accepted) {
        opened.outcome = OpenedPicture::Outcome::Cancelled;
        return opened;
    }
    opened.outcome = OpenedPicture::Outcome::Image;
    for (FaceSize size : sizes) opened.images.push_back(dialog.Result(size));
    return opened;
}

}  // namespace morvex
