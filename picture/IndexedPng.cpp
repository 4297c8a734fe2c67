#include "picture/IndexedPng.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <cstring>

#include "facedata/FaceFormat.h"

namespace morvex::picture {
namespace {

QRgb PaletteColour(const uint8_t* palette, int index) {
    return qRgb(palette[4 * index + 2], palette[4 * index + 1], palette[4 * index]);
}

}  // namespace

bool EncodeIndexedPng(const uint8_t* image, const uint8_t* palette, int width, int height,
                      std::vector<uint8_t>* png) {
    QImage indexed(width, height, QImage::Format_Indexed8);
    if (indexed.isNull()) return false;
    QList<QRgb> colours;
    colours.reserve(kPaletteEntries);
    for (int i = 0; i < kPaletteEntries; ++i) colours.push_back(PaletteColour(palette, i));
    indexed.setColorTable(colours);
    for (int y = 0; y < height; ++y) std::memcpy(indexed.scanLine(y), image + size_t(y) * size_t(width), size_t(width));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(indexed)) return false;
    png->assign(encoded.constData(), encoded.constData() + encoded.size());
    return true;
}

bool DecodeIndexedPng(const uint8_t* data, size_t size, const uint8_t* palette, int width, int height,
                      std::vector<uint8_t>* image, IndexedPngFailure* failure) {
    *failure = IndexedPngFailure{};
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    if (size == 0 || !reader.canRead()) {
        failure->problem = IndexedPngProblem::NotPng;
        return false;
    }
    // The size is known from the header: nothing of another size is decoded.
    const QSize found = reader.size();
    if (!found.isValid()) {
        failure->problem = IndexedPngProblem::NotPng;
        return false;
    }
    if (found != QSize(width, height)) {
        failure->problem = IndexedPngProblem::WrongSize;
        failure->width = found.width();
        failure->height = found.height();
        failure->expectedWidth = width;
        failure->expectedHeight = height;
        return false;
    }
    QImage decoded;
    if (!reader.read(&decoded) || decoded.size() != QSize(width, height)) {
        failure->problem = IndexedPngProblem::Broken;
        failure->detail = reader.errorString().toStdString();
        return false;
    }
    if (decoded.format() != QImage::Format_Indexed8) {
        failure->problem = IndexedPngProblem::NotIndexed;
        return false;
    }
    const QList<QRgb> table = decoded.colorTable();
    const int listed = int(std::min<qsizetype>(table.size(), kPaletteEntries));
    for (int i = 0; i < listed; ++i) {
        if (table[i] != PaletteColour(palette, i)) {
            failure->problem = IndexedPngProblem::OtherPalette;
            failure->index = i;
            return false;
        }
    }
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar* row = decoded.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (row[x] >= listed) {
                failure->problem = IndexedPngProblem::OtherPalette;
                failure->index = row[x];
                return false;
            }
        }
        std::memcpy(pixels.data() + size_t(y) * size_t(width), row, size_t(width));
    }
    *image = std::move(pixels);
    return true;
}

std::string DescribeIndexedPngFailure(const IndexedPngFailure& failure) {
    switch (failure.problem) {
        case IndexedPngProblem::None: return "no problem";
        case IndexedPngProblem::NotPng: return "not a PNG picture";
        case IndexedPngProblem::WrongSize:
            return "a PNG of " + std::to_string(failure.width) + "x" + std::to_string(failure.height) + ", not " +
                   std::to_string(failure.expectedWidth) + "x" + std::to_string(failure.expectedHeight);
        case IndexedPngProblem::NotIndexed: return "not an 8-bit indexed PNG";
        case IndexedPngProblem::OtherPalette:
            return "a PNG whose color " + std::to_string(failure.index) + " is not the game palette's";
        case IndexedPngProblem::Broken:
            return "a truncated or corrupt PNG" + (failure.detail.empty() ? std::string() : " (" + failure.detail + ")");
    }
    return "unknown problem";
}

}  // namespace morvex::picture
