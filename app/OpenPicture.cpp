// How a picture file goes into a face size: verbatim for a 256-colour bitmap
// of the size, through the fitting dialog for anything else. The open
// commands, the command that makes all three sizes and pictures dropped on
// the views use it (app/EditCommands.cpp).
#include "app/OpenPicture.h"

#include <QFileInfo>

#include "app/PathText.h"
#include "facedata/BitmapHeader.h"
#include "toolkit/Prompts.h"
#include "ui/CFitDlg.h"

namespace morvex {
namespace {

// The folder of the last picture opened, for the next open dialog.
QString& LastOpenFolder() {
    static QString folder;
    return folder;
}

QString BitmapDescription(const BitmapHeaderInfo& info) {
    return QStringLiteral("%1×%2、%3位色、压缩方式 %4 的位图")
        .arg(info.width)
        .arg(info.height)
        .arg(info.bitCount)
        .arg(info.compression == 0 ? QStringLiteral("无") : QString::fromStdString(CompressionName(info.compression)));
}

}  // namespace

QStringList PictureFilters() {
    return {QStringLiteral("Bitmap fils (*.bmp; *.dib)"), QStringLiteral("All files (*.*)"),
            QStringLiteral("图片 (*.png; *.jpg; *.jpeg; *.bmp; *.dib; *.gif; *.webp; *.tif; *.tiff)")};
}

std::optional<QString> AskPictureFile(QWidget* owner) {
    std::optional<QString> chosen = tk::ChooseOpenFile(owner, PictureFilters(), LastOpenFolder());
    if (chosen) LastOpenFolder() = QFileInfo(*chosen).absolutePath();
    return chosen;
}

QString PictureProblemText(const picture::DecodeFailure& failure, const std::vector<uint8_t>& bytes) {
    BitmapHeaderInfo info;
    const bool bitmap = ParseBitmapHeader(bytes.data(), bytes.size(), &info);
    const QString detail = failure.detail.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromStdString(failure.detail));
    switch (failure.problem) {
        case picture::Problem::None: break;
        case picture::Problem::CannotRead: return QStringLiteral("文件无法读取(不存在、已被移走或无法打开).");
        case picture::Problem::NotPicture:
            if (bitmap) return QStringLiteral("找到的是%1, 无法解码.").arg(BitmapDescription(info));
            return QStringLiteral("这不是可以识别的图片.");
        case picture::Problem::Empty: return QStringLiteral("图片是空的(没有像素).");
        case picture::Problem::TooLarge:
            if (failure.width > 0)
                return QStringLiteral("图片太大(%1×%2); 每边最多%3像素, 共最多%4M像素.")
                    .arg(failure.width)
                    .arg(failure.height)
                    .arg(picture::kMaxSide)
                    .arg(picture::kMaxPixels >> 20);
            return QStringLiteral("图片太大.");
        case picture::Problem::Broken:
            if (bitmap) return QStringLiteral("找到的是%1, 其数据不完整或已损坏%2.").arg(BitmapDescription(info), detail);
            return QStringLiteral("图片数据不完整或已损坏%1.").arg(detail);
    }
    return {};
}

QString PictureRefusalText(FaceSize size, const QString& path, const QString& problem) {
    return QStringLiteral("图片格式不正确!\n文件: %1\n%2\n请指定%3×%4的256色位图, 或PNG、JPEG等图片.")
        .arg(path, problem)
        .arg(FaceWidth(size))
        .arg(FaceHeight(size));
}

OpenedPicture OpenPictureForSizes(QWidget* owner, const QString& path, const std::vector<FaceSize>& sizes) {
    OpenedPicture opened;
    const std::string file = ToPathString(path);
    std::vector<uint8_t> bytes;
    picture::DecodeFailure failure;
    picture::DecodedPicture decoded;
    if (!picture::ReadPictureFile(file, &bytes, &failure)) {
        opened.error = PictureRefusalText(sizes.front(), path, PictureProblemText(failure, bytes));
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
        opened.error = PictureRefusalText(sizes.front(), path, PictureProblemText(failure, bytes));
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
