/*
 * Turns a face image of palette indices into PNG data through Qt, and reads such data back through
 * libpng. Decoding runs as a chain of gates: signature, chunks before the pixels, size, colour
 * type, colour table, pixels. Each gate that fails fills in the failure and frees libpng's
 * structures where they were created. The caller's image is replaced only after the last gate, so
 * a refused PNG leaves it untouched. The palette is the same for both directions, four bytes an
 * entry with blue first.
 */
#include "picture/IndexedPng.h"

#include <png.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "facedata/FaceFormat.h"

namespace morvex::picture {
namespace {

// The palette keeps blue first while qRgb takes red first, so the bytes are picked in reverse: for
// index 2 red is byte 10, green 9 and blue 8. The fourth byte is ignored, as qRgb makes the colour
// opaque.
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
    // Copied row by row because QImage pads each scan line to a multiple of four bytes: at a width
    // of 47 its rows lie 48 bytes apart, while the image's rows are packed.
    for (int y = 0; y < height; ++y) std::memcpy(indexed.scanLine(y), image + size_t(y) * size_t(width), size_t(width));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Returning here leaves *png as it was, since the data has gone only into the local array.
    if (!writer.write(indexed)) return false;
    png->assign(encoded.constData(), encoded.constData() + encoded.size());
    return true;
}

namespace {

// libpng's reading of PNG data in memory. Its errors come back through
// longjmp into the functions below, whose frames hold nothing with a
// destructor; its default handlers (which print "libpng error: ..." on the
// console) are never used.
struct PngMemory {
    const uint8_t* data;
    size_t size;
    // Bytes already handed out; it never passes size, so size - at cannot wrap round.
    size_t at = 0;
    char error[200] = {};
};

// Compares with what is left instead of adding to the position, which could overflow: with 100
// bytes, 90 of them read, a request for 20 exceeds the 10 left. png_error does not return, so
// nothing is copied then.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* in = static_cast<PngMemory*>(png_get_io_ptr(png));
    if (length > in->size - in->at) png_error(png, "the data ends early");
    std::memcpy(out, in->data + in->at, length);
    in->at += length;
}

// libpng requires that an error handler not return. The message is copied before the jump, as it
// may lie in a stack buffer of libpng's that the jump discards; snprintf cuts it to 199
// characters.
void OnError(png_structp png, png_const_charp message) {
    auto* in = static_cast<PngMemory*>(png_get_error_ptr(png));
    std::snprintf(in->error, sizeof in->error, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Reads the chunks up to the first pixel data, so the size, the colour table and its transparency
// are known afterwards.
bool ReadInfo(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Lets libpng report errors it can recover from as warnings, which OnWarning drops, so a
    // flawed side chunk need not refuse the picture.
    png_set_benign_errors(png, 1);
    png_read_info(png, info);
    return true;
}

// Sets its own jump target: the one ReadInfo set died with that function's frame. Each row pointer
// must have room for a byte per pixel of the width.
bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_packing(png);  // indices of fewer bits, one a byte
    // Has to follow png_set_packing, as it fixes the row layout that png_read_image then writes.
    png_read_update_info(png, info);
    png_read_image(png, rows);
    return true;
}

}  // namespace

bool DecodeIndexedPng(const uint8_t* data, size_t size, const uint8_t* palette, int width, int height,
                      std::vector<uint8_t>* image, IndexedPngFailure* failure) {
    *failure = IndexedPngFailure{};
    constexpr size_t kSignatureBytes = 8;
    if (!data || size < kSignatureBytes || png_sig_cmp(data, 0, kSignatureBytes) != 0) {
        failure->problem = IndexedPngProblem::NotPng;
        return false;
    }
    // Serves as both the read source and the error target, so it must outlive png.
    PngMemory in{data, size};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Every return after this point goes through done, which frees whichever of the two structures
    // exists.
    const auto done = [&](bool ok) {
        png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
        return ok;
    };
    if (!info) {
        failure->problem = IndexedPngProblem::Broken;
        failure->detail = "out of memory";
        return done(false);
    }
    png_set_read_fn(png, &in, ReadFromMemory);
    if (!ReadInfo(png, info)) {
        failure->problem = IndexedPngProblem::Broken;
        failure->detail = in.error;
        return done(false);
    }
    // The size is known from the header: nothing of another size is decoded.
    const int found = int(png_get_image_width(png, info)), foundHeight = int(png_get_image_height(png, info));
    if (found != width || foundHeight != height) {
        failure->problem = IndexedPngProblem::WrongSize;
        failure->width = found;
        failure->height = foundHeight;
        failure->expectedWidth = width;
        failure->expectedHeight = height;
        return done(false);
    }
    // Tests the colour type alone, so palette PNGs of 1, 2 or 4 bits pass too; ReadRows widens
    // their indices to bytes.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        failure->problem = IndexedPngProblem::NotIndexed;
        return done(false);
    }
    // Each colour listed must be the palette's of its index, and opaque.
    png_colorp colours = nullptr;
    int listed = 0;
    png_get_PLTE(png, info, &colours, &listed);
    png_bytep alpha = nullptr;
    int alphas = 0;
    // The transparency list may be shorter than the colour table, and entries beyond it are
    // opaque: with 3 alphas only indices 0 to 2 are checked for 0xFF. Without the chunk alphas
    // stays 0.
    png_get_tRNS(png, info, &alpha, &alphas, nullptr);
    listed = std::min(listed, kPaletteEntries);
    for (int i = 0; i < listed; ++i) {
        const uint8_t* entry = palette + 4 * i;  // blue, green, red, 0
        const bool same = colours[i].red == entry[2] && colours[i].green == entry[1] && colours[i].blue == entry[0] &&
                          (i >= alphas || alpha[i] == 0xFF);
        if (!same) {
            failure->problem = IndexedPngProblem::OtherPalette;
            failure->index = i;
            return done(false);
        }
    }
    // Allocated here and not in ReadRows, where a longjmp would skip the destructors.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = pixels.data() + size_t(y) * size_t(width);
    if (!ReadRows(png, info, rows.data())) {
        failure->problem = IndexedPngProblem::Broken;
        failure->detail = in.error;
        return done(false);
    }
    // A table may list fewer than 256 colours: with 16 listed, a pixel of 17 has no colour to
    // compare and is refused. The index reported is the first such pixel's, top row first.
    for (uint8_t index : pixels) {
        if (index >= listed) {
            failure->problem = IndexedPngProblem::OtherPalette;
            failure->index = index;
            return done(false);
        }
    }
    *image = std::move(pixels);
    return done(true);
}

std::string DescribeIndexedPngFailure(const IndexedPngFailure& failure) {
    // Without a default case, compilers can warn when a new problem has no text here.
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
