// Every kind of picture but PNG, JPEG and GIF goes through Qt's image
// readers (BMP, WebP, TIFF, icons, and what else the plugins know): they
// decode a picture whole, so the header says beforehand what that takes,
// and the whole picture is then reduced in strips small enough for Qt to
// convert on the calling thread.
#include <QByteArray>
#include <QColorSpace>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "facedata/BitmapHeader.h"
#include "picture/FormatReaders.h"
#include "picture/TiffMessages.h"

namespace morvex::picture {
namespace {

// Strips this small are converted by Qt on the calling thread (see PixelGrid.cpp).
constexpr int kStripPixels = 65535;

// The file's bytes as a device for Qt's readers.
class PictureDevice : public QIODevice {
public:
    explicit PictureDevice(const PictureBytes& bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.Size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override { return m_bytes.ReadAt(pos(), data, size_t(maxSize)); }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const PictureBytes& m_bytes;
};

// Image readers report some damage only as warnings (a bitmap that ends
// early decodes with its rest black). While a thread decodes, the warnings
// it causes are caught here instead of going to the console.
thread_local std::vector<std::string>* t_decodeWarnings = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void CatchDecodeWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (t_decodeWarnings) {
        t_decodeWarnings->push_back(message.toStdString());
        return;
    }
    if (g_previousHandler) g_previousHandler(type, context, message);
}

// libtiff, inside Qt's TIFF reader, writes its warnings and errors straight
// to the console ("TIFFReadDirectory: Warning, ..."); they go with the other
// decode warnings instead (TiffMessages.h).
void KeepTiffMessage(const char* module, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (t_decodeWarnings) t_decodeWarnings->push_back((module ? std::string(module) + ": " : std::string()) + text);
}

void KeepTiffMessages() { KeepTiffMessagesWith(KeepTiffMessage); }

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class WarningCatcher {
public:
    WarningCatcher() {
        static std::once_flag installed;
        std::call_once(installed, [] { g_previousHandler = qInstallMessageHandler(CatchDecodeWarnings); });
        t_decodeWarnings = &m_warnings;
    }
    ~WarningCatcher() { t_decodeWarnings = nullptr; }
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;

    // The first warning that contains one of the signs, or empty.
    std::string Find(std::initializer_list<const char*> signs) const {
        for (const std::string& warning : m_warnings) {
            const std::string lower = Lower(warning);
            for (const char* sign : signs)
                if (lower.find(sign) != std::string::npos) return warning;
        }
        return {};
    }
    // A warning that tells of missing or damaged data.
    std::string Damage() const { return Find({"premature end", "corrupt", "truncated", "read error", "unexpected end"}); }

private:
    std::vector<std::string> m_warnings;
};

// Whether that much memory can be had now: tells a reader that failed for
// want of memory from one that failed on the content.
bool MemoryAvailable(int64_t bytes) {
    void* block = std::malloc(size_t(bytes));
    std::free(block);
    return block != nullptr;
}

void SetUp(QImageReader& reader, const std::string& format) {
    reader.setFormat(QByteArray::fromStdString(format));
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    // Qt counts four bytes a pixel against its limit whatever the format;
    // what a picture takes is judged beforehand from its header, so Qt's
    // own guard only backs that up.
    reader.setAllocationLimit(int((kMaxPixels * 4) >> 20));
}

bool Read(QImageReader& reader, const WarningCatcher& warnings, int64_t expected, QImage* image, DecodeFailure* failure) {
    const bool read = reader.read(image);
    if (!warnings.Find({"allocation limit"}).empty()) {
        failure->problem = Problem::TooLarge;
        return false;
    }
    if (!read) {
        failure->problem = expected > 0 && !MemoryAvailable(expected) ? Problem::OutOfMemory : Problem::Broken;
        SetMessage(failure, Cause::ReaderMessage, reader.errorString().toStdString());
        return false;
    }
    if (!warnings.Damage().empty()) {
        failure->problem = Problem::Broken;
        SetMessage(failure, Cause::LibraryMessage, warnings.Damage());
        return false;
    }
    return true;
}

// The compressions whose rows are stored whole, each as long as the next:
// none, and bit fields with or without alpha, which only say what the bits
// of a pixel mean (how most programs write 32-bit and 16-bit bitmaps).
bool RowsStoredWhole(uint32_t compression) {
    constexpr uint32_t kNone = 0, kBitFields = 3, kAlphaBitFields = 6;
    return compression == kNone || compression == kBitFields || compression == kAlphaBitFields;
}

// The bitmap's header, read once for the checks below; false where it
// cannot be parsed.
bool ReadBitmapInfo(const PictureBytes& bytes, BitmapHeaderInfo* info) {
    uint8_t head[64] = {};
    const int64_t got = bytes.ReadAt(0, head, sizeof head);
    return got > 0 && ParseBitmapHeader(head, size_t(got), info);
}

// A bitmap of whole rows whose file ends before its last row (Qt shows the
// missing rows black without a word).
bool IsShortBitmap(const PictureBytes& bytes, const BitmapHeaderInfo& info) {
    if (!RowsStoredWhole(info.compression) || info.width <= 0 || info.height <= 0 || info.bitCount <= 0) return false;
    // Larger ones are refused by their size before this matters (and would overflow the sums below).
    if (info.width > kMaxSide || info.height > kMaxSide || info.bitCount > 64) return false;
    const int64_t rowBytes = (int64_t(info.width) * info.bitCount + 31) / 32 * 4;
    return info.pixelOffset + rowBytes * info.height > bytes.Size();
}

// A bitmap header whose width or height is no size at all (Qt says only
// that it cannot read the pixels).
bool HasImpossibleSize(const BitmapHeaderInfo& info) { return info.width <= 0 || info.height <= 0; }

bool ReadHeader(const PictureBytes& bytes, PictureHeader* header, DecodeFailure* failure) {
    BitmapHeaderInfo bitmap;
    if (header->format == "bmp" && ReadBitmapInfo(bytes, &bitmap)) {
        if (HasImpossibleSize(bitmap)) {
            failure->problem = Problem::Broken;
            SetCause(failure, Cause::HeaderUnreadable);
            return false;
        }
        if (IsShortBitmap(bytes, bitmap)) {
            failure->problem = Problem::Broken;
            SetCause(failure, Cause::EndsInsidePixels);
            return false;
        }
    }
    WarningCatcher warnings;
    PictureDevice device(bytes);
    QImageReader reader(&device);
    SetUp(reader, header->format);
    const bool readable = reader.canRead();
    KeepTiffMessages();  // the reader's plugin is loaded now
    if (!readable) {
        // Qt's Targa reader takes only files with the footer of version 2.
        const bool oldTarga = header->format == "tga";
        failure->problem = oldTarga ? Problem::NoReader : Problem::Broken;
        SetCause(failure, oldTarga ? Cause::OldTarga : Cause::HeaderUnreadable);
        return false;
    }
    QSize size = reader.size();
    if (!size.isValid()) {
        // A reader that cannot say the size beforehand: the picture is read
        // to learn it, within the budget.
        reader.setAllocationLimit(int(kDecodeBudgetBytes >> 20));
        QImage image;
        if (!Read(reader, warnings, 0, &image, failure)) return false;
        size = image.size();
    }
    header->storedWidth = size.width();
    header->storedHeight = size.height();
    header->orientation = int(reader.transformation()) & (kMirror | kFlip | kRotate90);
    const QImage::Format format = reader.imageFormat();
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    header->fixedBytes = (int64_t(size.width()) * bits + 31) / 32 * 4 * size.height();
    // Bitmaps are read a row at a time; other readers may take the file whole.
    if (header->format != "bmp" && !bytes.Whole()) header->fixedBytes += bytes.Size();
    header->rowBytes = int64_t(size.width()) * 4;
    return true;
}

bool Decode(const PictureBytes& bytes, const PictureHeader& header, const PixelRect& region, int reduce,
            DecodedPicture* out, QColorSpace* space, DecodeFailure* failure) {
    WarningCatcher warnings;
    PictureDevice device(bytes);
    QImageReader reader(&device);
    SetUp(reader, header.format);
    KeepTiffMessages();
    QImage image;
    if (!Read(reader, warnings, header.fixedBytes, &image, failure)) return false;
    if (image.width() != header.storedWidth || image.height() != header.storedHeight) {
        failure->problem = Problem::Broken;
        SetCause(failure, Cause::SizeUnlikeHeader);
        return false;
    }
    *space = image.colorSpace();
    PixelGrid grid(region.x, region.y, region.width, region.height, reduce);
    const int rows = std::max(1, kStripPixels / std::max(region.width, 1));
    for (int y = region.y; y < region.y + region.height; y += rows) {
        const int count = std::min(rows, region.y + region.height - y);
        const QImage strip = image.copy(region.x, y, region.width, count).convertToFormat(QImage::Format_RGBA8888);
        if (strip.isNull()) {
            failure->problem = Problem::OutOfMemory;
            return false;
        }
        for (int r = 0; r < count; ++r) grid.Add(y + r, region.x, 1, strip.constScanLine(r), region.width);
    }
    image = QImage();
    *out = grid.Finish();
    return true;
}

}  // namespace

const FormatReader kQtReader = {ReadHeader, Decode};

bool QtReads(const std::string& format) {
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return formats.contains(QByteArray::fromStdString(format));
}

std::string QtContentFormat(const PictureBytes& bytes) {
    WarningCatcher warnings;
    PictureDevice device(bytes);
    QImageReader reader(&device);
    return reader.canRead() ? reader.format().toStdString() : std::string();
}

}  // namespace morvex::picture
