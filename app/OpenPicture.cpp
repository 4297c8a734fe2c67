// How a picture file goes into a face size: as it is for a 256-colour bitmap
// (or PNG or GIF of indices) of the size, through the fitting dialog for
// anything else. The open commands, the command that makes all three sizes
// and pictures dropped on the views use it (app/EditCommands.cpp).
#include "app/OpenPicture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <iterator>

#include "app/PathText.h"
#include "facedata/BitmapHeader.h"
#include "facedata/ImageEdits.h"
#include "picture/OpenFacePicture.h"
#include "res/Strings.h"
#include "toolkit/Prompts.h"
#include "toolkit/WaitCursor.h"
#include "ui/FitDialog.h"

namespace morvex::app {
namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(OpenPicture)
};

using picture::Cause;
using picture::Problem;

// The folder of the last picture opened, for the next open dialog of the session.
QString& LastOpenFolder() {
    static QString folder;
    return folder;
}

// The filters of PictureFilters() as the settings name them, in its order:
// a name holds across a change of language.
constexpr const char* kFilterNames[] = {"Pictures", "Bitmaps", "AllFiles"};

// The file name patterns of every kind of picture this build reads: PNG,
// JPEG, GIF and bitmaps always, the others where Qt has a reader for them.
QString PicturePatterns() {
    QStringList patterns{"*.png", "*.jpg", "*.jpeg", "*.gif", "*.bmp", "*.dib"};
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    const std::pair<const char*, QStringList> optional[] = {
        {"webp", {"*.webp"}}, {"tiff", {"*.tif", "*.tiff"}}, {"tga", {"*.tga"}}, {"ico", {"*.ico"}}};
    for (const auto& [format, names] : optional)
        if (readable.contains(QByteArray(format))) patterns << names;
    return patterns.join(QStringLiteral("; "));
}

QString Number(int64_t value) { return QString::number(value); }
QString Megabytes(int64_t bytes) { return Number((bytes + (int64_t(1) << 20) - 1) >> 20); }

// What a bitmap that could not be used says about itself, as a sentence.
QString BitmapSentence(const BitmapHeaderInfo& info) {
    const QString width = Number(info.width), height = Number(info.height), bits = Number(info.bitCount);
    if (info.compression == 0)
        return Texts::tr("找到的是%1×%2、%3位色、压缩方式 无 的位图。").arg(width, height, bits);
    return Texts::tr("找到的是%1×%2、%3位色、压缩方式 %4 的位图。")
        .arg(width, height, bits, QString::fromStdString(CompressionName(info.compression)));
}

// Why a file could not be read at all.
QString CannotReadSentence(const picture::DecodeFailure& failure) {
    switch (failure.cause) {
        case Cause::Folder: return Texts::tr("这是文件夹，不是文件。");
        case Cause::NotRegularFile: return Texts::tr("这是管道、设备或套接字，不是文件。");
        case Cause::NoSize: return Texts::tr("文件无法读取(无法取得文件的大小)。");
        case Cause::ShortRead: return Texts::tr("文件无法读取(未能读完整个文件)。");
        default: break;
    }
    switch (failure.openFailure) {
        case OpenFailure::NotAFile: return Texts::tr("这不是文件(是文件夹、管道或设备)。");
        case OpenFailure::Denied: return Texts::tr("文件无法读取(没有权限)。");
        case OpenFailure::Held: return Texts::tr("文件无法读取(已被其他程序占用)。");
        case OpenFailure::LinkLoop: return Texts::tr("文件无法读取(路径中的符号链接形成循环)。");
        case OpenFailure::NameTooLong: return Texts::tr("文件无法读取(路径超出系统允许的长度)。");
        default: return Texts::tr("文件无法读取(不存在、已被移走或无法打开)。");
    }
}

// What is wrong with the content of a picture a reader failed on.
QString BrokenSentence(const picture::DecodeFailure& failure) {
    switch (failure.cause) {
        case Cause::HeaderUnreadable: return Texts::tr("图片的文件头无法读取。");
        // A bitmap, a PNG or a JPEG, or a GIF whose pixel data stops short.
        case Cause::EndsInsidePixels:
        case Cause::EndsBeforePixels:
        case Cause::GifDataEndsEarly: return Texts::tr("文件在像素数据中途就结束了。");
        case Cause::SizeUnlikeHeader: return Texts::tr("读出的图片大小与文件头所写的不符。");
        case Cause::GifEndsInHeader: return Texts::tr("文件在文件头中途就结束了。");
        case Cause::GifEndsInColours: return Texts::tr("文件在颜色表中途就结束了。");
        case Cause::GifEndsBeforePicture: return Texts::tr("文件在图像开始之前就结束了。");
        case Cause::GifNoPicture: return Texts::tr("文件中没有图像。");
        case Cause::GifUnknownBlock: return Texts::tr("文件中有无法识别的数据块。");
        case Cause::GifEndsInBlock: return Texts::tr("文件在数据块中途就结束了。");
        case Cause::GifEndsInPictureHeader: return Texts::tr("文件在图像头中途就结束了。");
        case Cause::GifBadCodeSize: return Texts::tr("图像数据的压缩编码长度无效。");
        case Cause::GifBadCode: return Texts::tr("图像数据中有无效的压缩编码。");
        // Qt's reader words it in the language in use; the image libraries'
        // own messages are English only and stay out.
        case Cause::ReaderMessage:
            if (failure.detail.empty()) break;
            return Texts::tr("图片数据不完整或已损坏(%1)。").arg(QString::fromStdString(failure.detail));
        default: break;
    }
    return Texts::tr("图片数据不完整或已损坏。");
}

// Why the picture could not be used, as a sentence.
QString ReasonSentence(const picture::DecodeFailure& failure) {
    const QString width = Number(failure.width), height = Number(failure.height);
    switch (failure.problem) {
        case Problem::None: break;
        case Problem::CannotRead: return CannotReadSentence(failure);
        case Problem::NotPicture: return failure.bitmap ? Texts::tr("无法解码。") : Texts::tr("这不是可以识别的图片。");
        case Problem::NoReader: {
            const QString format = QString::fromStdString(failure.format).toUpper();
            if (failure.cause == Cause::OldTarga)
                return Texts::tr("这是旧版的%1图片；本程序只能读取第2版(以文件尾结束)的%1图片。").arg(format);
            return Texts::tr("这是%1图片，本程序在此系统上无法读取这种图片。").arg(format);
        }
        case Problem::Empty: return Texts::tr("图片是空的(没有像素)。");
        case Problem::TooLarge:
            if (failure.width <= 0) return Texts::tr("图片太大。");
            return Texts::tr("图片太大(%1×%2)；每边最多%3像素，共最多%4M像素。")
                .arg(width, height, Number(picture::kMaxSide), Number(picture::kMaxPixels >> 20));
        case Problem::OverBudget:
            return Texts::tr("图片(%1×%2)解码需要%3MB内存，超过本程序一次解码所用的%4MB。")
                .arg(width, height, Megabytes(failure.neededBytes), Number(failure.budgetBytes >> 20));
        case Problem::OutOfMemory:
            if (failure.width <= 0) return Texts::tr("内存不足，无法解码这张图片。");
            return Texts::tr("内存不足，无法解码这张图片(%1×%2)。").arg(width, height);
        case Problem::Broken: return BrokenSentence(failure);
    }
    return {};
}

}  // namespace

QStringList PictureFilters() {
    // The two after the first are the names the open dialog has always had.
    //: the file name patterns ("*.png; *.jpg; ...")
    return {Texts::tr("所有图片 (%1)").arg(PicturePatterns()),
            Texts::tr("Bitmap fils (*.bmp; *.dib)"), Texts::tr("All files (*.*)")};
}

std::optional<QString> AskPictureFile(QWidget* owner, std::string& filterName) {
    const QStringList filters = PictureFilters();
    const auto named = std::find(std::begin(kFilterNames), std::end(kFilterNames), filterName);
    QString filter = named == std::end(kFilterNames) ? filters.first() : filters.value(int(named - kFilterNames));
    std::optional<QString> chosen = tk::ChooseOpenFile(owner, filters, LastOpenFolder(), &filter);
    const qsizetype index = filters.indexOf(filter);
    if (index >= 0 && index < qsizetype(std::size(kFilterNames))) filterName = kFilterNames[index];
    if (chosen) LastOpenFolder() = QFileInfo(*chosen).absolutePath();
    return chosen;
}

QString PictureProblemText(const picture::DecodeFailure& failure) {
    const QString reason = ReasonSentence(failure);
    // A bitmap that no reader could decode says what it is first.
    const bool undecoded = failure.problem == Problem::NotPicture || failure.problem == Problem::Broken;
    if (!undecoded || !failure.bitmap) return reason;
    return BitmapSentence(failure.bitmapInfo) + QLatin1Char(' ') + reason;
}

// The size's own text first, then what is wrong with the file.
QString PictureRefusalText(FaceSize size, const QString& path, const QString& problem) {
    return text::WrongBitmapText(SizeIndex(size)) + QLatin1Char('\n') +
           Texts::tr("%1\n文件：%2", "why the picture cannot be used, then its path").arg(problem, path);
}

OpenedPicture OpenPictureForSizes(QWidget* owner, const QString& path, const std::vector<FaceSize>& sizes,
                                  const FitStart& start) {
    OpenedPicture opened;
    // A bitmap goes in as it is only for a single size.
    const std::optional<FaceSize> exact = sizes.size() == 1 ? std::optional<FaceSize>(sizes.front()) : std::nullopt;
    picture::OpenedFacePicture file = picture::OpenFacePicture(PathOf(path), exact);
    if (file.kind == picture::OpenedFacePicture::Kind::FaceBitmap) {
        opened.outcome = OpenedPicture::Outcome::Image;
        opened.images.push_back(std::move(file.image));
        opened.verbatim = !file.ownPalette;
        opened.byColour = file.ownPalette;
        return opened;
    }
    picture::DecodeFailure failure = file.failure;
    bool prepared = false;
    if (file.kind == picture::OpenedFacePicture::Kind::Picture) {
        tk::WaitCursor wait;
        prepared = file.picture->PreparePreview(&failure);
    }
    if (prepared) {
        const ui::FitSubject subject{start.faceLabel, QFileInfo(path).fileName()};
        ui::FitDialog dialog(*file.picture, sizes, subject, start.choices ? *start.choices : FitOptions{}, owner);
        if (dialog.exec() != QDialog::Accepted) {
            opened.outcome = OpenedPicture::Outcome::Cancelled;
            return opened;
        }
        if (start.choices) *start.choices = dialog.Choices();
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

}  // namespace morvex::app
