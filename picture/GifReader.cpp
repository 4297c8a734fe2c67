// GIF files by their own LZW decoder: the first picture of the file, on
// its logical screen (transparent where it does not reach), a row at a
// time, so that a GIF of the largest size takes no more than its reduced
// result.
#include <QColorSpace>
#include <algorithm>
#include <array>
#include <vector>

#include "picture/FormatReaders.h"
#include "picture/IndexedPicture.h"

namespace morvex::picture {
namespace {

// GIF codes are at most twelve bits wide, so no table needs more entries than this.
constexpr int kMaxCodes = 4096;

unsigned Le16(const uint8_t* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

// The first picture of a GIF file: where it sits, its colours, and the
// reader at its LZW data.
struct GifImage {
    int screenWidth = 0, screenHeight = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<uint8_t> colours;  // red, green, blue per entry
    // -1 while no colour is transparent; otherwise an index from 0 to 255.
    int transparent = -1;
};

bool ReadColours(ByteReader& in, uint8_t packed, std::vector<uint8_t>* colours) {
    // The top bit says whether a table follows; without one the colours stay as they were. The low
    // three bits give its size: 7 makes 3 << 8, or 768 bytes for 256 colours.
    if (!(packed & 0x80)) return true;
    colours->resize(size_t(3) << ((packed & 7) + 1));
    return in.Read(colours->data(), colours->size());
}

// Sub-blocks each start with their length, and a length of zero ends the chain.
bool SkipBlocks(ByteReader& in) {
    for (uint8_t size = 0;;) {
        if (!in.Byte(&size)) return false;
        if (size == 0) return true;
        if (!in.Skip(size)) return false;
    }
}

// Reads up to the first picture's LZW data; false with the reason.
bool FindImage(ByteReader& in, GifImage* image, Cause* problem) {
    // Signature and version fill the first six bytes, the screen's sides stand at 6 and 8, and the
    // flags for the shared colour table at 10.
    uint8_t head[13];
    if (!in.Read(head, sizeof head)) {
        *problem = Cause::GifEndsInHeader;
        return false;
    }
    image->screenWidth = int(Le16(head + 6));
    image->screenHeight = int(Le16(head + 8));
    if (!ReadColours(in, head[10], &image->colours)) {
        *problem = Cause::GifEndsInColours;
        return false;
    }
    for (;;) {
        uint8_t block = 0;
        if (!in.Byte(&block)) {
            *problem = Cause::GifEndsBeforePicture;
            return false;
        }
        // 0x2C starts a picture, 0x3B ends the file and 0x21 introduces an extension, which is
        // skipped unless it is the graphic control, 0xF9.
        if (block == 0x2C) break;
        if (block == 0x3B) {
            *problem = Cause::GifNoPicture;
            return false;
        }
        uint8_t label = 0;
        if (block != 0x21 || !in.Byte(&label)) {
            *problem = Cause::GifUnknownBlock;
            return false;
        }
        if (label == 0xF9) {
            uint8_t control[5];
            if (!in.Read(control, sizeof control)) {
                *problem = Cause::GifEndsInBlock;
                return false;
            }
            // control[0] is the sub-block's length, bit 0 of control[1] says whether a colour is
            // transparent, and control[4] is its index. A later control block replaces an earlier
            // one's answer.
            image->transparent = (control[0] >= 4 && (control[1] & 1)) ? control[4] : -1;
            if (control[0] > 4 && !in.Skip(control[0] - 4)) return false;
        }
        // After a control block of four bytes this reads just the closing zero; for other
        // extensions it passes over all their data.
        if (!SkipBlocks(in)) {
            *problem = Cause::GifEndsInBlock;
            return false;
        }
    }
    uint8_t descriptor[9];
    if (!in.Read(descriptor, sizeof descriptor)) {
        *problem = Cause::GifEndsInPictureHeader;
        return false;
    }
    image->left = int(Le16(descriptor));
    image->top = int(Le16(descriptor + 2));
    image->width = int(Le16(descriptor + 4));
    image->height = int(Le16(descriptor + 6));
    image->interlaced = descriptor[8] & 0x40;
    if (descriptor[8] & 0x80) {
        // The picture's own table replaces the shared one entirely, even where it is shorter.
        image->colours.clear();
        if (!ReadColours(in, descriptor[8], &image->colours)) {
            *problem = Cause::GifEndsInColours;
            return false;
        }
    }
    // A screen of no size is as large as its picture.
    if (image->screenWidth == 0 || image->screenHeight == 0) {
        image->screenWidth = image->left + image->width;
        image->screenHeight = image->top + image->height;
    }
    return true;
}

// The bytes of the LZW data, taken from its sub-blocks.
class BlockStream {
public:
    explicit BlockStream(ByteReader& in) : m_in(in) {}
    // False at the data's end (or the file's).
    bool Byte(uint8_t* out) {
        if (m_left == 0) {
            // m_done is tested first so that, once the closing zero has been read, further calls
            // take nothing more from the file.
            if (m_done || !m_in.Byte(&m_left) || m_left == 0) {
                m_done = true;
                return false;
            }
        }
        --m_left;
        return m_in.Byte(out);
    }

private:
    ByteReader& m_in;
    uint8_t m_left = 0;
    bool m_done = false;
};

// The index'th row of the data: interlaced pictures give every eighth row
// from 0, from 4, every fourth from 2, every second from 1.
int RowOf(const GifImage& image, int index) {
    if (!image.interlaced) return index;
    const int h = image.height;
    // Ten rows split into 2, 1, 2 and 5: rows 0 and 8, then 4, then 2 and 6, then the odd ones.
    // Index 3 therefore lands on row 2 and index 5 on row 1. The roundings also give a pass no
    // rows when the picture is too short for it.
    const int pass1 = (h + 7) / 8, pass2 = (h + 3) / 8, pass3 = (h + 1) / 4;
    if (index < pass1) return index * 8;
    index -= pass1;
    if (index < pass2) return 4 + index * 8;
    index -= pass2;
    if (index < pass3) return 2 + index * 4;
    return 1 + (index - pass3) * 2;
}

// Turns rows of colour indices into RGBA and hands them to the grid.
class RowSink {
public:
    RowSink(const GifImage& image, PixelGrid& grid) : m_image(image), m_grid(grid), m_row(size_t(image.width) * 4) {
        // The palette is filled to 256 entries so that every possible index byte has a colour;
        // those past the file's table become opaque black.
        for (size_t i = 0; i < m_palette.size(); ++i) {
            const size_t at = i * 3;
            const bool known = at + 2 < image.colours.size();
            m_palette[i] = {known ? image.colours[at] : uint8_t(0), known ? image.colours[at + 1] : uint8_t(0),
                            known ? image.colours[at + 2] : uint8_t(0), 255};
        }
        // This comes after the loop because it has to override the colour the table gave the
        // entry.
        if (image.transparent >= 0) m_palette[size_t(image.transparent)] = {0, 0, 0, 0};
    }
    void Put(const uint8_t* indices, int index) {
        for (int i = 0; i < m_image.width; ++i) {
            const std::array<uint8_t, 4>& c = m_palette[indices[i]];
            std::copy(c.begin(), c.end(), m_row.begin() + std::ptrdiff_t(i) * 4);
        }
        // Rows are placed by their position on the screen, not within the picture, since the
        // grid's region is in screen pixels.
        m_grid.Add(m_image.top + RowOf(m_image, index), m_image.left, 1, m_row.data(), m_image.width);
    }

private:
    const GifImage& m_image;
    PixelGrid& m_grid;
    std::vector<uint8_t> m_row;
    std::array<std::array<uint8_t, 4>, 256> m_palette{};
};

// Keeps rows of colour indices as they are.
class IndexSink {
public:
    IndexSink(const GifImage& image, std::vector<uint8_t>& indices) : m_image(image), m_indices(indices) {}
    void Put(const uint8_t* indices, int index) {
        // Needs room for width times height indices already made, as interlaced rows arrive out of
        // order.
        std::copy(indices, indices + m_image.width,
                  m_indices.begin() + std::ptrdiff_t(RowOf(m_image, index)) * m_image.width);
    }

private:
    const GifImage& m_image;
    std::vector<uint8_t>& m_indices;
};

// Decodes the LZW data into its first rows, handing each to the sink;
// false with the reason.
template <class Sink>
bool DecodeLzw(ByteReader& in, const GifImage& image, int rows, Sink& sink, Cause* problem) {
    uint8_t minimum = 0;
    // A minimum of 11 already makes the first codes twelve bits wide, the widest there are.
    if (!in.Byte(&minimum) || minimum < 1 || minimum > 11) {
        *problem = Cause::GifBadCodeSize;
        return false;
    }
    // For a minimum of 8, codes 0 to 255 are pixels, 256 clears, 257 ends, and new strings start
    // at 258 with nine-bit codes.
    const int clear = 1 << minimum, end = clear + 1;
    // A code's string is that of its prefix followed by its suffix. first keeps each string's
    // opening pixel, so it can be had without walking the chain.
    std::vector<uint16_t> prefix(kMaxCodes);
    std::vector<uint8_t> suffix(kMaxCodes), first(kMaxCodes), stack(kMaxCodes + 1);
    for (int i = 0; i < clear; ++i) suffix[size_t(i)] = first[size_t(i)] = uint8_t(i);
    std::vector<uint8_t> row(size_t(image.width));
    const int64_t total = int64_t(image.width) * rows;
    int64_t done = 0;
    int column = 0, rowIndex = 0;
    auto put = [&](const uint8_t* pixels, int count) {
        // A string may run past the last wanted pixel; the surplus is dropped here, which also
        // keeps the sink from getting a row too many.
        for (int i = 0; i < count && done < total; ++i, ++done) {
            row[size_t(column)] = pixels[i];
            if (++column == image.width) {
                // Rows are numbered in the order the data gives them; the sink turns that into a
                // place with RowOf.
                sink.Put(row.data(), rowIndex++);
                column = 0;
            }
        }
    };
    BlockStream data(in);
    int next = clear + 2, size = minimum + 1, previous = -1;
    uint32_t bits = 0;
    int count = 0;
    while (done < total) {
        // Codes are packed from the lowest bit up. At most 11 bits are waiting when a byte is
        // added, so the buffer never holds more than 19 of its 32.
        while (count < size) {
            uint8_t b = 0;
            if (!data.Byte(&b)) {
                *problem = Cause::GifDataEndsEarly;
                return false;
            }
            bits |= uint32_t(b) << count;
            count += 8;
        }
        const int code = int(bits & ((1u << size) - 1));
        bits >>= size;
        count -= size;
        if (code == clear) {
            // The tables need no wiping: codes from next upward are refused until their entries
            // are written again.
            next = clear + 2;
            size = minimum + 1;
            previous = -1;
            continue;
        }
        // Leaving early is settled after the loop, where missing pixels count as a failure.
        if (code == end) break;
        if (previous < 0) {
            // The first code after a clear has no string before it to extend, so it must be a
            // plain pixel and adds no entry.
            if (code >= clear) {
                *problem = Cause::GifBadCode;
                return false;
            }
            const uint8_t pixel = uint8_t(code);
            put(&pixel, 1);
            previous = code;
            continue;
        }
        int walk = code;
        int top = kMaxCodes + 1;
        // The code may name the very entry about to be made: the previous string plus its own
        // first pixel. With a minimum of 8, codes 5 and 258 give 5, then 5 5, before 258 is
        // stored.
        if (code == next && next < kMaxCodes) {
            stack[size_t(--top)] = first[size_t(previous)];
            walk = previous;
        } else if (code >= next) {
            *problem = Cause::GifBadCode;
            return false;
        }
        // The chain yields the last pixel first, so the stack is filled from its end downwards. It
        // always finishes, because a prefix is lower than the entry it belongs to.
        while (walk >= clear) {
            stack[size_t(--top)] = suffix[size_t(walk)];
            walk = prefix[size_t(walk)];
        }
        stack[size_t(--top)] = uint8_t(walk);
        put(stack.data() + top, kMaxCodes + 1 - top);
        // The new entry is the previous string plus the first pixel of this one, which walk now
        // holds. A full table stays as it is until the next clear.
        if (next < kMaxCodes) {
            prefix[size_t(next)] = uint16_t(previous);
            suffix[size_t(next)] = uint8_t(walk);
            first[size_t(next)] = first[size_t(previous)];
            ++next;
            // Once entry 511 is stored, next is 512 and codes grow to ten bits; at 4096 they stay
            // at twelve.
            if (next == (1 << size) && size < 12) ++size;
        }
        previous = code;
    }
    if (done < total) {
        *problem = Cause::GifDataEndsEarly;
        return false;
    }
    return true;
}

bool ReadHeader(const PictureBytes& bytes, PictureHeader* header, DecodeFailure* failure) {
    ByteReader in(bytes);
    GifImage image;
    Cause cause = Cause::None;
    if (!FindImage(in, &image, &cause)) {
        failure->problem = Problem::Broken;
        SetCause(failure, cause);
        return false;
    }
    header->storedWidth = image.screenWidth;
    header->storedHeight = image.screenHeight;
    // Five bytes per pixel cover a row's index and its RGBA form; six per code leave room for the
    // LZW tables and the stack.
    header->rowBytes = int64_t(image.width) * 5 + kMaxCodes * 6;
    return true;
}

bool Decode(const PictureBytes& bytes, const PictureHeader&, const PixelRect& region, int reduce, DecodedPicture* out,
            QColorSpace*, DecodeFailure* failure) {
    ByteReader in(bytes);
    GifImage image;
    // Set in advance for both failing returns below, and taken back only once all rows are
    // decoded.
    failure->problem = Problem::Broken;
    Cause cause = Cause::None;
    if (!FindImage(in, &image, &cause)) {
        SetCause(failure, cause);
        return false;
    }
    PixelGrid grid(region.x, region.y, region.width, region.height, reduce);
    RowSink sink(image, grid);
    // Rows below the region are not needed; interlaced pictures give rows of
    // every part till the last pass.
    const int rows = image.interlaced ? image.height : std::clamp(grid.Bottom() - image.top, 0, image.height);
    // A picture without pixels, or one not interlaced that starts below the region, adds no rows
    // and still succeeds.
    if (image.width > 0 && rows > 0 && !DecodeLzw(in, image, rows, sink, &cause)) {
        SetCause(failure, cause);
        return false;
    }
    failure->problem = Problem::None;
    *out = grid.Finish();
    return true;
}

}  // namespace

bool ReadGifIndices(const PictureBytes& bytes, IndexedPicture* out) {
    ByteReader in(bytes);
    GifImage image;
    Cause cause = Cause::None;
    // The sides are checked before the indices are sized by them, which bounds the memory a header
    // can ask for.
    if (!FindImage(in, &image, &cause) || image.left != 0 || image.top != 0 || image.width != image.screenWidth ||
        image.height != image.screenHeight || image.width <= 0 || image.height <= 0 ||
        image.width > kMaxSide || image.height > kMaxSide)
        return false;
    // Filled locally so that *out stays untouched when the data fails.
    IndexedPicture picture;
    picture.indices.resize(size_t(image.width) * size_t(image.height));
    IndexSink sink(image, picture.indices);
    if (!DecodeLzw(in, image, image.height, sink, &cause)) return false;
    for (size_t at = 0; at + 2 < image.colours.size(); at += 3)
        picture.colours.push_back({image.colours[at], image.colours[at + 1], image.colours[at + 2], 255});
    picture.transparent = image.transparent;
    *out = std::move(picture);
    return true;
}

const FormatReader kGifReader = {ReadHeader, Decode};

}  // namespace morvex::picture
