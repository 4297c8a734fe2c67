// PNG files through libpng, a row at a time (interlaced ones a pass row at
// a time), every kind turned into 8-bit RGBA by libpng's own transforms.
// libpng's warnings (an sRGB profile with an odd rendering intent, a bad
// ancillary chunk) are not errors: the picture is read without what it
// warned about. Its errors return through longjmp, so every call into
// libpng happens in a function whose frame holds nothing with a destructor.
#include <png.h>

#include <QByteArray>
#include <QColorSpace>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "picture/FormatReaders.h"
#include "picture/IndexedPicture.h"

namespace morvex::picture {
namespace {

struct PngInput {
    const PictureBytes* bytes = nullptr;
    int64_t offset = 0;
    bool ended = false;  // the file ended before libpng had what it needed
    char error[200] = {};
};

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    const int64_t got = in->bytes->ReadAt(in->offset, data, length);
    if (got != int64_t(length)) {
        in->ended = true;
        png_error(png, "the file ends early");
    }
    in->offset += got;
}

void OnError(png_structp png, png_const_charp message) {
    auto* in = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(in->error, sizeof in->error, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// One read of a file: libpng's two structures, destroyed at the end.
class PngRead {
public:
    explicit PngRead(const PictureBytes& bytes) {
        m_input.bytes = &bytes;
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_input, OnError, OnWarning);
        if (m_png) {
            png_set_read_fn(m_png, &m_input, ReadBytes);
            m_info = png_create_info_struct(m_png);
        }
    }
    ~PngRead() { png_destroy_read_struct(m_png ? &m_png : nullptr, m_info ? &m_info : nullptr, nullptr); }
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;

    bool Ready() const { return m_png && m_info; }
    png_structp Png() const { return m_png; }
    png_infop Info() const { return m_info; }
    const PngInput& Input() const { return m_input; }

private:
    PngInput m_input;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// Reads the chunks before the pixels and sets the transforms that give
// 8-bit RGBA rows.
bool ReadInfo(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    // The size is judged by the caller, so that one over the limits is
    // called too large, not broken.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    // Each chunk's own checksum covers its compressed bytes; the stream's
    // second checksum costs a tenth of a huge picture's time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_set_benign_errors(png, 1);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return true;
}

// Reads every row (or every pass row) into row and hands it to the grid.
bool ReadRows(png_structp png, png_infop info, uint8_t* row, PixelGrid* grid) {
    if (setjmp(png_jmpbuf(png))) return false;
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const png_uint_32 columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
        const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
        // libpng leaves out the passes that hold no pixel.
        if (columns == 0 || rows == 0) continue;
        const int x0 = interlaced ? int(PNG_COL_FROM_PASS_COL(0, pass)) : 0;
        const int step = interlaced ? int(PNG_PASS_COL_OFFSET(pass)) : 1;
        for (png_uint_32 r = 0; r < rows; ++r) {
            png_read_row(png, row, nullptr);
            const int y = interlaced ? int(PNG_ROW_FROM_PASS_ROW(r, pass)) : int(r);
            grid->Add(y, x0, step, row, int(columns));
            // Rows below the region are not needed; interlaced pictures
            // keep giving rows of every part till the last pass.
            if (!interlaced && y + 1 >= grid->Bottom()) return true;
        }
    }
    return true;
}

void Fail(const PngRead& read, DecodeFailure* failure) {
    const std::string message = read.Input().error;
    const bool memory = message.find("memory") != std::string::npos || message.find("Out of") != std::string::npos;
    failure->problem = memory ? Problem::OutOfMemory : Problem::Broken;
    SetMessage(failure, Cause::LibraryMessage, message);
}

// The reader made and the file's header read, or the failure said.
bool StartReading(PngRead& read, DecodeFailure* failure) {
    if (!read.Ready()) {
        failure->problem = Problem::OutOfMemory;
        return false;
    }
    if (!ReadInfo(read.Png(), read.Info())) {
        Fail(read, failure);
        return false;
    }
    return true;
}

bool ReadHeader(const PictureBytes& bytes, PictureHeader* header, DecodeFailure* failure) {
    PngRead read(bytes);
    if (!StartReading(read, failure)) return false;
    header->storedWidth = int(std::min<png_uint_32>(png_get_image_width(read.Png(), read.Info()), 0x7fffffff));
    header->storedHeight = int(std::min<png_uint_32>(png_get_image_height(read.Png(), read.Info()), 0x7fffffff));
    // libpng keeps two rows of the file's own width and depth, and a row of RGBA.
    header->rowBytes = int64_t(header->storedWidth) * 8 * 3;
    return true;
}

QColorSpace ProfileSpace(const PngRead& read) {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (!png_get_iCCP(read.Png(), read.Info(), &name, &compression, &profile, &length) || !profile) return {};
    return QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(profile), qsizetype(length)));
}

bool Decode(const PictureBytes& bytes, const PictureHeader&, const PixelRect& region, int reduce, DecodedPicture* out,
            QColorSpace* space, DecodeFailure* failure) {
    PngRead read(bytes);
    if (!StartReading(read, failure)) return false;
    *space = ProfileSpace(read);
    std::vector<uint8_t> row(png_get_rowbytes(read.Png(), read.Info()) + 16);
    PixelGrid grid(region.x, region.y, region.width, region.height, reduce);
    if (!ReadRows(read.Png(), read.Info(), row.data(), &grid)) {
        Fail(read, failure);
        if (read.Input().ended) SetCause(failure, Cause::EndsBeforePixels);
        return false;
    }
    *out = grid.Finish();
    return true;
}

// Reads the rows of a PNG of palette colours, one index a pixel, into rows
// (height of them, width bytes each); false for any other PNG and on an
// error of libpng.
bool ReadPaletteRows(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    png_set_benign_errors(png, 1);
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_image_width(png, info) != width ||
        png_get_image_height(png, info) != height)
        return false;
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != width) return false;
    png_read_image(png, rows);
    return true;
}

}  // namespace

bool ReadPngIndices(const PictureBytes& bytes, IndexedPicture* out) {
    uint8_t head[24];
    if (bytes.ReadAt(0, head, sizeof head) != int64_t(sizeof head)) return false;
    // The size stands in the header chunk, first after the signature.
    const auto big32 = [](const uint8_t* p) { return png_uint_32(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; };
    const png_uint_32 width = big32(head + 16), height = big32(head + 20);
    if (width == 0 || height == 0 || width > png_uint_32(kMaxSide) || height > png_uint_32(kMaxSide)) return false;
    IndexedPicture picture;
    picture.indices.resize(size_t(width) * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = picture.indices.data() + size_t(y) * width;
    PngRead read(bytes);
    if (!read.Ready() || !ReadPaletteRows(read.Png(), read.Info(), width, height, rows.data())) return false;
    png_colorp palette = nullptr;
    int listed = 0;
    png_get_PLTE(read.Png(), read.Info(), &palette, &listed);
    png_bytep alpha = nullptr;
    int alphas = 0;
    png_get_tRNS(read.Png(), read.Info(), &alpha, &alphas, nullptr);
    DecodedPicture colours;
    colours.width = std::max(listed, 1);
    colours.height = 1;
    colours.rgba.assign(size_t(colours.width) * 4, 255);
    for (int i = 0; i < listed; ++i) {
        uint8_t* c = &colours.rgba[size_t(i) * 4];
        c[0] = palette[i].red;
        c[1] = palette[i].green;
        c[2] = palette[i].blue;
        c[3] = alpha && i < alphas ? alpha[i] : 255;
    }
    if (!ConvertToSrgb(colours, ProfileSpace(read))) return false;
    for (int i = 0; i < listed; ++i) {
        const uint8_t* c = &colours.rgba[size_t(i) * 4];
        picture.colours.push_back({c[0], c[1], c[2], c[3]});
    }
    *out = std::move(picture);
    return true;
}

const FormatReader kPngReader = {ReadHeader, Decode};

}  // namespace morvex::picture
