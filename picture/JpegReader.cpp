// JPEG files through libjpeg: scaled by the decoder itself (1/2, 1/4, 1/8)
// when the picture is to be reduced, only the columns and rows asked for
// decoded, a row at a time. The orientation comes from the Exif block and
// the colour profile from the ICC blocks. libjpeg's errors return through
// longjmp, so every call into it happens in a function whose frame holds
// nothing with a destructor.
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include <QByteArray>
#include <QColorSpace>
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "picture/FormatReaders.h"

namespace morvex::picture {
namespace {

constexpr size_t kChunk = size_t(64) << 10;

struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool damaged = false;
    char damage[JMSG_LENGTH_MAX] = {};
};

void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    longjmp(errors->jump, 1);
}

// Warnings that mean pixels are missing or wrong; the others (stray bytes
// between segments, an unknown JFIF revision) do not.
void OnMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    switch (info->err->msg_code) {
        case JWRN_ARITH_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
            if (!errors->damaged) (*info->err->format_message)(info, errors->damage);
            errors->damaged = true;
            break;
        default: break;
    }
}

struct JpegSource {
    jpeg_source_mgr manager;
    const PictureBytes* bytes = nullptr;
    int64_t offset = 0;
    bool ended = false;
    JOCTET buffer[kChunk];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    const int64_t got = source->bytes->ReadAt(source->offset, source->buffer, kChunk);
    if (got <= 0) {
        // The file ends early: an end marker lets libjpeg finish, grey.
        source->ended = true;
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        source->manager.next_input_byte = source->buffer;
        source->manager.bytes_in_buffer = 2;
        return TRUE;
    }
    source->offset += got;
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = size_t(got);
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    if (count <= 0) return;
    if (size_t(count) <= source->manager.bytes_in_buffer) {
        source->manager.next_input_byte += count;
        source->manager.bytes_in_buffer -= size_t(count);
        return;
    }
    source->offset += int64_t(count) - int64_t(source->manager.bytes_in_buffer);
    source->manager.bytes_in_buffer = 0;
}

// One decompression: libjpeg's state, its error handler and the source.
class JpegRead {
public:
    explicit JpegRead(const PictureBytes& bytes) : m_source(std::make_unique<JpegSource>()) {
        m_source->bytes = &bytes;
        m_info.err = jpeg_std_error(&m_errors.manager);
        m_errors.manager.error_exit = OnError;
        m_errors.manager.emit_message = OnMessage;
    }
    ~JpegRead() {
        if (m_created) jpeg_destroy_decompress(&m_info);
    }
    JpegRead(const JpegRead&) = delete;
    JpegRead& operator=(const JpegRead&) = delete;

    jpeg_decompress_struct* Info() { return &m_info; }
    JpegErrors& Errors() { return m_errors; }
    JpegSource& Source() { return *m_source; }
    bool m_created = false;

private:
    jpeg_decompress_struct m_info{};
    JpegErrors m_errors;
    std::unique_ptr<JpegSource> m_source;
};

bool ReadHead(JpegRead& read) {
    jpeg_decompress_struct* info = read.Info();
    if (setjmp(read.Errors().jump)) return false;
    jpeg_create_decompress(info);
    read.m_created = true;
    info->mem->max_memory_to_use = long(kDecodeBudgetBytes);
    JpegSource& source = read.Source();
    source.manager.init_source = InitSource;
    source.manager.fill_input_buffer = FillInput;
    source.manager.skip_input_data = SkipInput;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = TermSource;
    info->src = &source.manager;
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(info, TRUE);
    return true;
}

// Starts decompressing at 1/scale, RGBA (or CMYK), and narrows the rows to
// the columns [*x, *x + *width) of the scaled picture (widened by libjpeg
// to whole blocks).
bool Start(JpegRead& read, int scale, JDIMENSION* x, JDIMENSION* width) {
    jpeg_decompress_struct* info = read.Info();
    if (setjmp(read.Errors().jump)) return false;
    info->scale_num = 1;
    info->scale_denom = unsigned(scale);
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    if (*x + *width > info->output_width) *width = info->output_width - std::min(*x, info->output_width);
    if (*width > 0 && *width < info->output_width) jpeg_crop_scanline(info, x, width);
    return true;
}

bool ReadRows(JpegRead& read, JDIMENSION x, unsigned top, unsigned bottom, uint8_t* row, PixelGrid* grid) {
    jpeg_decompress_struct* info = read.Info();
    if (setjmp(read.Errors().jump)) return false;
    if (top > 0) jpeg_skip_scanlines(info, top);
    const bool cmyk = info->out_color_space == JCS_CMYK;
    const bool inverted = info->saw_Adobe_marker;
    while (info->output_scanline < bottom && info->output_scanline < info->output_height) {
        const unsigned y = info->output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(info, rows, 1) != 1) break;
        if (cmyk) {
            // Adobe's CMYK is stored inverted: each byte is 255 less the ink.
            for (JDIMENSION i = 0; i < info->output_width; ++i) {
                uint8_t* p = row + size_t(i) * 4;
                const int c = inverted ? p[0] : 255 - p[0], m = inverted ? p[1] : 255 - p[1];
                const int yel = inverted ? p[2] : 255 - p[2], k = inverted ? p[3] : 255 - p[3];
                p[0] = uint8_t(c * k / 255);
                p[1] = uint8_t(m * k / 255);
                p[2] = uint8_t(yel * k / 255);
                p[3] = 255;
            }
        }
        grid->Add(int(y), int(x), 1, row, int(info->output_width));
    }
    jpeg_abort_decompress(info);
    return true;
}

uint32_t Get(const uint8_t* p, int bytes, bool big) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(p[big ? i : bytes - 1 - i]) << (8 * (bytes - 1 - i));
    return v;
}

// The orientation of an Exif block, as Qt's readers give it.
int ExifOrientation(const jpeg_saved_marker_ptr marker) {
    const uint8_t* d = marker->data;
    const size_t n = marker->data_length;
    if (n < 14 || std::memcmp(d, "Exif\0\0", 6) != 0) return -1;
    const uint8_t* tiff = d + 6;
    const size_t size = n - 6;
    const bool big = tiff[0] == 'M';
    if ((tiff[0] != 'I' && tiff[0] != 'M') || Get(tiff + 2, 2, big) != 42) return -1;
    const uint64_t ifd = Get(tiff + 4, 4, big);
    if (ifd + 2 > size) return -1;
    const uint64_t count = Get(tiff + ifd, 2, big);
    for (uint64_t i = 0; i < count && ifd + 2 + 12 * (i + 1) <= size; ++i) {
        const uint8_t* entry = tiff + ifd + 2 + 12 * i;
        if (Get(entry, 2, big) != 0x0112) continue;
        switch (Get(entry + 8, 2, big)) {
            case 2: return kMirror;
            case 3: return kMirror | kFlip;
            case 4: return kFlip;
            case 5: return kFlip | kRotate90;
            case 6: return kRotate90;
            case 7: return kMirror | kRotate90;
            case 8: return kMirror | kFlip | kRotate90;
            default: return 0;
        }
    }
    return -1;
}

int Orientation(jpeg_decompress_struct* info) {
    for (jpeg_saved_marker_ptr m = info->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1) {
            const int orientation = ExifOrientation(m);
            if (orientation >= 0) return orientation;
        }
    return 0;
}

// The ICC profile, which may come in several numbered blocks.
QColorSpace ProfileSpace(jpeg_decompress_struct* info) {
    std::map<int, QByteArray> parts;
    for (jpeg_saved_marker_ptr m = info->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 2 && m->data_length > 14 && std::memcmp(m->data, "ICC_PROFILE\0", 12) == 0)
            parts[m->data[12]] = QByteArray(reinterpret_cast<const char*>(m->data + 14), qsizetype(m->data_length - 14));
    if (parts.empty()) return {};
    QByteArray profile;
    for (const auto& part : parts) profile += part.second;
    return QColorSpace::fromIccProfile(profile);
}

void Fail(JpegRead& read, DecodeFailure* failure) {
    const int code = read.Errors().manager.msg_code;
    failure->problem = code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? Problem::OutOfMemory : Problem::Broken;
    SetMessage(failure, Cause::LibraryMessage, read.Errors().message);
}

bool ReadHeader(const PictureBytes& bytes, PictureHeader* header, DecodeFailure* failure) {
    JpegRead read(bytes);
    if (!ReadHead(read)) {
        Fail(read, failure);
        return false;
    }
    jpeg_decompress_struct* info = read.Info();
    header->storedWidth = int(info->image_width);
    header->storedHeight = int(info->image_height);
    header->orientation = Orientation(info);
    // A progressive file keeps every coefficient of the picture while it is
    // decoded; a sequential one a row of blocks.
    int64_t coefficients = 0;
    for (int c = 0; c < info->num_components; ++c)
        coefficients += int64_t(info->comp_info[c].width_in_blocks) * info->comp_info[c].height_in_blocks * 64 * 2;
    header->fixedBytes = info->progressive_mode ? coefficients : 0;
    header->rowBytes = int64_t(info->image_width) * (int64_t(info->num_components) * 16 * 2 + 8);
    return true;
}

// The largest scale libjpeg decodes at that leaves at least two of its
// pixels across each cell: its scaled decoding averages the encoded levels,
// the cells average in linear light, which keeps fine bright detail as it is.
int DecoderScale(int reduce) {
    for (int scale : {8, 4, 2})
        if (reduce % (2 * scale) == 0) return scale;
    return 1;
}

bool Decode(const PictureBytes& bytes, const PictureHeader&, const PixelRect& region, int reduce, DecodedPicture* out,
            QColorSpace* space, DecodeFailure* failure) {
    JpegRead read(bytes);
    if (!ReadHead(read)) {
        Fail(read, failure);
        return false;
    }
    *space = ProfileSpace(read.Info());
    const int scale = DecoderScale(reduce);
    // The region in the scaled picture's pixels: its edges are multiples of
    // the scale but at the picture's right and bottom.
    const int left = region.x / scale, top = region.y / scale;
    const int right = (region.x + region.width + scale - 1) / scale;
    const int bottom = (region.y + region.height + scale - 1) / scale;
    JDIMENSION x = JDIMENSION(left), width = JDIMENSION(right - left);
    if (!Start(read, scale, &x, &width)) {
        Fail(read, failure);
        return false;
    }
    std::vector<uint8_t> row(size_t(read.Info()->output_width) * 4 + 16);
    PixelGrid grid(left, top, right - left, bottom - top, reduce / scale);
    if (!ReadRows(read, x, unsigned(top), unsigned(bottom), row.data(), &grid)) {
        Fail(read, failure);
        return false;
    }
    if (read.Errors().damaged) {
        failure->problem = Problem::Broken;
        if (read.Source().ended)
            SetCause(failure, Cause::EndsBeforePixels);
        else
            SetMessage(failure, Cause::LibraryMessage, read.Errors().damage);
        return false;
    }
    *out = grid.Finish();
    return true;
}

}  // namespace

const FormatReader kJpegReader = {ReadHeader, Decode};

}  // namespace morvex::picture
