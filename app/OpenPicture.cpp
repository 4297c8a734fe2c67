// How a picture file goes into a face size: verbatim for a 256-colour bitmap
// of the size, through the fitting dialog for anything else. The open
// commands, the command that makes all three sizes and pictures dropped on
// the views use it (app/EditCommands.cpp).
#include "app/OpenPicture.h"

#include <QFileInfo>

#include "app/PathText.h"
#include "facedata/BitmapHeader.h"
#include "facedata/ImageEdits.h"
#include "picture/OpenFacePicture.h"
#include "res/Strings.h"
#include "toolkit/Prompts.h"
#include "toolkit/WaitCursor.h"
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

QString PictureProblemText(const picture::DecodeFailure& failure) {
    const BitmapHeaderInfo& info = failure.bitmapInfo;
    const QString detail = failure.detail.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromStdString(failure.detail));
    const QString size = QStringLiteral("%1×%2").arg(failure.width).arg(failure.height);
    const QString megabytes = QString::number((failure.neededBytes + (int64_t(1) << 20) - 1) >> 20);
    switch (failure.problem) {
        case picture::Problem::None: break;
        case picture::Problem::CannotRead:
            switch (failure.openFailure) {
                case OpenFailure::NotAFile: return QStringLiteral("这不是文件(是文件夹、管道或设备).");
                case OpenFailure::Denied: return QStringLiteral("文件无法读取(没有权限).");
                case OpenFailure::Held: return QStringLiteral("文件无法读取(已被其他程序占用).");
                default: return QStringLiteral("文件无法读取(不存在、已被移走或无法打开).");
            }
        case picture::Problem::NotPicture:
            if (failure.bitmap) return QStringLiteral("找到的是%1, 无法解码.").arg(BitmapDescription(info));
            return QStringLiteral("这不是可以识别的图片.");
        case picture::Problem::NoReader:
            return QStringLiteral("这是%1图片, 本程序在此系统上无法读取这种图片.")
                .arg(QString::fromStdString(failure.format).toUpper());
        case picture::Problem::Empty: return QStringLiteral("图片是空的(没有像素).");
        case picture::Problem::TooLarge:
            return QStringLiteral("图片太大(%1); 每边最多%2像素, 共最多%3M像素.")
                .arg(size)
                .arg(picture::kMaxSide)
                .arg(picture::kMaxPixels >> 20);
        case picture::Problem::OverBudget:
            return QStringLiteral("图片(%1)解码需要%2MB内存, 超过本程序一次解码所用的%3MB.")
                .arg(size, megabytes)
                .arg(failure.budgetBytes >> 20);
        case picture::Problem::OutOfMemory:
            return QStringLiteral("内存不足, 无法解码这张图片(%1).").arg(size);
        case picture::Problem::Broken:
            if (failure.bitmap) return QStringLiteral("找到的是%1, 其数据不完整或已损坏%2.").arg(BitmapDescription(info), detail);
            return QStringLiteral("图片数据不完整或已损坏%1.").arg(detail);
    }
    return {};
}

// The size's own text first, then what is wrong with the file.
QString PictureRefusalText(FaceSize size, const QString& path, const QString& problem) {
    return text::WrongBitmapText(SizeIndex(size)) + QStringLiteral("\n%1\n文件: %2").arg(problem, path);
}

OpenedPicture OpenPictureForSizes(QWidget* owner, const QString& path, const std::vector<FaceSize>& sizes) {
    OpenedPicture opened;
    // A bitmap goes in as it is only for a single size.
    const std::optional<FaceSize> exact = sizes.size() == 1 ? std::optional<FaceSize>(sizes.front()) : std::nullopt;
    picture::OpenedFacePicture file = picture::OpenFacePicture(ToPathString(path), exact);
    if (file.kind == picture::OpenedFacePicture::Kind::FaceBitmap) {
        opened.outcome = OpenedPicture::Outcome::Image;
        opened.images.push_back(std::move(file.image));
        return opened;
    }
    picture::DecodeFailure failure = file.failure;
    bool prepared = false;
    if (file.kind == picture::OpenedFacePicture::Kind::Picture) {
        tk::WaitCursor wait;
        prepared = file.picture->PreparePreview(&failure);
    }
    if (prepared) {
        CFitDlg dialog(*file.picture, sizes, owner);
        if (dialog.exec() != QDialog::Accepted) {
            opened.outcome = OpenedPicture::Outcome::Cancelled;
            return opened;
        }
        tk::WaitCursor wait;
        for (FaceSize size : sizes) {
            opened.images.push_back(dialog.Result(size, &failure));
            if (opened.images.back().empty()) break;
        }
        if (opened.images.back().empty()) opened.images.clear();
        if (!opened.images.empty()) {
            opened.outcome = OpenedPicture::Outcome::Image;
            return opened;
        }
    }
    opened.error = PictureRefusalText(sizes.front(), path, PictureProblemText(failure));
    return opened;
}

}  // namespace morvex
