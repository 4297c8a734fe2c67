#include "picture/PictureFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtGlobal>
#include <cctype>
#include <cstring>
#include <mutex>

#include "facedata/BitmapHeader.h"
#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"

namespace morvex::picture {
namespace {

// A picture file's bytes are read whole before decoding, so a file that
// changes or vanishes meanwhile cannot leave a half-decoded picture.
constexpr int64_t kMaxFileBytes = int64_t(1) << 30;
// QImageReader's own guard, in megabytes: the largest picture allowed as
// 32-bit pixels.
constexpr int kAllocationLimitMb = int(kMaxPixels * 4 / (1024 * 1024));

// Image readers report some damage only as warnings (a JPEG file that ends
// early decodes with its rest grey). While a thread decodes, the warnings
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

    // The first warning that tells of missing or damaged data, or empty.
    std::string Damage() const {
        static const char* const kSigns[] = {"premature end", "corrupt", "truncated", "read error", "unexpected end",
                                             "invalid", "bad "};
        for (const std::string& warning : m_warnings) {
            std::string lower = warning;
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            for (const char* sign : kSigns)
                if (lower.find(sign) != std::string::npos) return warning;
        }
        return {};
    }

private:
    std::vector<std::string> m_warnings;
};

// An uncompressed bitmap whose file ends before its last row (Qt shows the
// missing rows black without a word).
bool IsShortBitmap(const std::vector<uint8_t>& bytes) {
    BitmapHeaderInfo info;
    if (!ParseBitmapHeader(bytes.data(), bytes.size(), &info)) return false;
    if (info.compression != 0 || info.width <= 0 || info.height <= 0 || info.bitCount <= 0) return false;
    // Larger ones are refused by their size before this matters (and would overflow the sums below).
    if (info.width > kMaxSide || info.height > kMaxSide || info.bitCount > 64) return false;
    const int64_t rowBytes = (int64_t(info.width) * info.bitCount + 31) / 32 * 4;
    return info.pixelOffset + rowBytes * info.height > int64_t(bytes.size());
}

// A GIF file ends with its trailer byte; one cut short shows only the rows
// it still holds.
bool IsShortGif(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF8", 4) == 0 && bytes.back() != 0x3B;
}

}  // namespace

bool ReadPictureFile(const std::string& path, std::vector<uint8_t>* bytes, DecodeFailure* failure) {
    OsFile file;
    if (!file.Open(path, OpenMode::ReadShared)) {
        failure->problem = Problem::CannotRead;
        failure->detail = "the file cannot be opened";
        failure->cause = Cause::CannotOpen;
        return false;
    }
    const int64_t size = file.Size();
    if (size < 0) {
        failure->problem = Problem::CannotRead;
        failure->detail = "the file's size cannot be taken";
        failure->cause = Cause::NoSize;
        return false;
    }
    if (size > kMaxFileBytes) {
        failure->problem = Problem::TooLarge;
        failure->detail = "the file is over 1 GB";
        failure->cause = Cause::FileTooLarge;
        return false;
    }
    bytes->resize(size_t(size));
    int64_t done = 0;
    while (done < size) {
        const int64_t got = file.ReadAt(done, bytes->data() + done, size_t(size - done));
        if (got <= 0) {
            failure->problem = Problem::CannotRead;
            failure->detail = "the file could not be read in full";
            failure->cause = Cause::ShortRead;
            return false;
        }
        done += got;
    }
    return true;
}

bool DecodePicture(const std::string& path, DecodedPicture* out, DecodeFailure* failure) {
    std::vector<uint8_t> bytes;
    *failure = DecodeFailure{};
    if (!ReadPictureFile(path, &bytes, failure)) return false;
    return DecodePictureBytes(bytes, out, failure);
}

bool DecodePictureBytes(const std::vector<uint8_t>& bytes, DecodedPicture* out, DecodeFailure* failure) {
    *failure = DecodeFailure{};
    BitmapHeaderInfo header;
    if (ParseBitmapHeader(bytes.data(), bytes.size(), &header)) failure->bitmap = header;
    WarningCatcher warnings;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMb);
    if (bytes.empty() || !reader.canRead()) {
        failure->problem = Problem::NotPicture;
        return false;
    }
    failure->format = reader.format().toStdString();
    const QSize size = reader.size();
    if (size.isValid()) {
        failure->width = size.width();
        failure->height = size.height();
        if (size.width() > kMaxSide || size.height() > kMaxSide ||
            int64_t(size.width()) * size.height() > kMaxPixels) {
            failure->problem = Problem::TooLarge;
            return false;
        }
        if (size.isEmpty()) {
            failure->problem = Problem::Empty;
            return false;
        }
    }
    if (IsShortBitmap(bytes)) {
        failure->problem = Problem::Broken;
        failure->detail = "the file ends inside its pixels";
        failure->cause = Cause::EndsInsidePixels;
        return false;
    }
    if (IsShortGif(bytes)) {
        failure->problem = Problem::Broken;
        failure->detail = "the file ends before its trailer";
        failure->cause = Cause::EndsBeforeTrailer;
        return false;
    }
    QImage image;
    const bool read = reader.read(&image);
    if (read && !warnings.Damage().empty()) {
        failure->problem = Problem::Broken;
        failure->detail = warnings.Damage();
        failure->cause = Cause::ReaderWarning;
        return false;
    }
    if (!read) {
        failure->detail = reader.errorString().toStdString();
        failure->cause = Cause::ReaderMessage;
        // A reader that could not say the size beforehand still refuses huge
        // pictures through the allocation limit.
        failure->problem = Problem::Broken;
        return false;
    }
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        failure->problem = Problem::Empty;
        return false;
    }
    if (image.width() > kMaxSide || image.height() > kMaxSide ||
        int64_t(image.width()) * image.height() > kMaxPixels) {
        failure->problem = Problem::TooLarge;
        failure->width = image.width();
        failure->height = image.height();
        return false;
    }
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) {
        failure->problem = Problem::TooLarge;
        failure->detail = "out of memory";
        failure->cause = Cause::OutOfMemory;
        return false;
    }
    DecodedPicture decoded;
    decoded.width = rgba.width();
    decoded.height = rgba.height();
    decoded.rgba.resize(size_t(decoded.width) * size_t(decoded.height) * 4);
    const size_t rowBytes = size_t(decoded.width) * 4;
    for (int y = 0; y < decoded.height; ++y)
        std::memcpy(decoded.rgba.data() + size_t(y) * rowBytes, rgba.constScanLine(y), rowBytes);
    *out = std::move(decoded);
    return true;
}

std::string DescribeFailure(const DecodeFailure& failure) {
    const std::string kind = failure.format.empty() ? std::string("picture") : failure.format + " picture";
    const std::string detail = failure.detail.empty() ? std::string() : " (" + failure.detail + ")";
    switch (failure.problem) {
        case Problem::None: return "no problem";
        case Problem::CannotRead: return "cannot be read" + detail;
        case Problem::NotPicture: return "not a picture Morvex can read";
        case Problem::Empty: return "an empty " + kind + " (no pixels)";
        case Problem::TooLarge:
            if (failure.width > 0)
                return "a " + kind + " of " + std::to_string(failure.width) + "x" + std::to_string(failure.height) +
                       " is too large (at most " + std::to_string(kMaxSide) + " pixels a side and " +
                       std::to_string(kMaxPixels >> 20) + " M pixels)";
            return "too large" + detail;
        case Problem::Broken: return "a truncated or corrupt " + kind + detail;
    }
    return "unknown problem";
}

bool WriteIndexedPng(const std::string& path, const uint8_t* image, const uint8_t* palette, int width, int height) {
    QImage indexed(width, height, QImage::Format_Indexed8);
    if (indexed.isNull()) return false;
    QList<QRgb> colours;
    colours.reserve(kPaletteEntries);
    for (int i = 0; i < kPaletteEntries; ++i)
        colours.push_back(qRgb(palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]));
    indexed.setColorTable(colours);
    for (int y = 0; y < height; ++y) std::memcpy(indexed.scanLine(y), image + size_t(y) * size_t(width), size_t(width));
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(indexed)) return false;
    }
    OsFile file;
    if (!file.Open(path, OpenMode::CreateWrite)) return false;
    if (!file.Append(encoded.constData(), size_t(encoded.size())) || !file.Flush()) {
        file.Close();
        RemoveFile(path);
        return false;
    }
    return true;
}

}  // namespace morvex::picture
