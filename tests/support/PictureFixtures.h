// Pictures huge in pixels but small on disk, written byte by byte with no
// library: PNG (8 or 16 bits a channel), GIF, JPEG, TIFF with Group 4
// compression and bitmaps with RLE8 compression, as a careless user's
// folder may hold them. Each is a pattern whose colours are known.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace morvex::test {

inline void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

inline uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// A PNG chunk: length, type, data, checksum.
inline void PutPngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBe32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(out.data() + start, out.size() - start));
}

// Deflate with the fixed Huffman codes: literals, and runs copied from the
// byte before.
class FixedDeflate {
public:
    void Literal(uint8_t v) {
        if (v < 144)
            Code(0x30 + v, 8);
        else
            Code(0x190 + (v - 144), 9);
        Adler(v);
    }
    // count copies of the byte before (the last literal).
    void Repeat(uint8_t v, int64_t count) {
        static const int kBase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        AdlerRun(v, count);
        while (count > 0) {
            if (count < 3) {
                for (; count > 0; --count) Code(v < 144 ? 0x30 + v : 0x190 + (v - 144), v < 144 ? 8 : 9);
                break;
            }
            const int length = int(std::min<int64_t>(count, 258));
            int i = 28;
            while (kBase[i] > length) --i;
            const int symbol = 257 + i;
            if (symbol < 280)
                Code(uint32_t(symbol - 256), 7);
            else
                Code(uint32_t(0xC0 + (symbol - 280)), 8);
            Bits(uint32_t(length - kBase[i]), kExtra[i]);
            Code(0, 5);  // distance 1
            count -= length;
        }
    }
    // The zlib stream: header, one final fixed block, end, checksum.
    std::vector<uint8_t> Finish() {
        Code(0, 7);  // end of block
        if (m_count > 0) m_out.push_back(uint8_t(m_bits));
        std::vector<uint8_t> out = {0x78, 0x01};
        out.insert(out.end(), m_out.begin(), m_out.end());
        PutBe32(out, (m_b << 16) | m_a);
        return out;
    }
    FixedDeflate() {
        Bits(1, 1);  // final block
        Bits(1, 2);  // fixed codes
    }

private:
    static constexpr uint32_t kAdler = 65521;
    // Huffman codes go most significant bit first.
    void Code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bits((code >> i) & 1, 1);
    }
    void Bits(uint32_t value, int count) {
        m_bits |= value << m_count;
        m_count += count;
        while (m_count >= 8) {
            m_out.push_back(uint8_t(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    void Adler(uint8_t v) {
        m_a = (m_a + v) % kAdler;
        m_b = (m_b + m_a) % kAdler;
    }
    void AdlerRun(uint8_t v, int64_t count) {
        // b gains a + v, a + 2v, ... a + count v.
        const uint64_t n = uint64_t(count) % kAdler, tri = (uint64_t(count) * uint64_t(count + 1) / 2) % kAdler;
        m_b = uint32_t((m_b + n * m_a + tri * v) % kAdler);
        m_a = uint32_t((m_a + n * v) % kAdler);
    }
    std::vector<uint8_t> m_out;
    uint32_t m_bits = 0;
    int m_count = 0;
    uint32_t m_a = 1, m_b = 0;
};

// A width x height PNG, RGB of 8 or 16 bits a channel, its columns in four
// bands of the colours given (8-bit values; 16-bit files repeat them).
inline std::vector<uint8_t> StripedPng(int width, int height, int bitDepth,
                                       const std::array<std::array<uint8_t, 3>, 4>& colours) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, uint32_t(width));
    PutBe32(header, uint32_t(height));
    header.insert(header.end(), {uint8_t(bitDepth), 2, 0, 0, 0});
    PutPngChunk(out, "IHDR", header);
    FixedDeflate deflate;
    // The first row filtered with none, every other with "up": a zero a byte.
    const int bytesPerPixel = 3 * bitDepth / 8;
    deflate.Literal(0);
    for (int x = 0; x < width; ++x) {
        const std::array<uint8_t, 3>& c = colours[size_t(std::min(3, x * 4 / width))];
        for (int k = 0; k < bytesPerPixel; ++k) deflate.Literal(c[size_t(k * 8 / bitDepth)]);
    }
    for (int y = 1; y < height; ++y) {
        deflate.Literal(2);
        deflate.Literal(0);
        deflate.Repeat(0, int64_t(width) * bytesPerPixel - 1);
    }
    PutPngChunk(out, "IDAT", deflate.Finish());
    PutPngChunk(out, "IEND", {});
    return out;
}

// A width x height GIF whose pixel (x, y) is colour pixel(x, y) of the
// table (at most 256 colours), its LZW codes made by a real encoder so that
// the file stays small.
template <typename Pixel>
std::vector<uint8_t> LzwGif(int width, int height, const std::vector<std::array<uint8_t, 3>>& colours, Pixel pixel) {
    int tableBits = 1;
    while ((size_t(1) << tableBits) < colours.size()) ++tableBits;
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe16(out, uint32_t(width));
    PutLe16(out, uint32_t(height));
    out.insert(out.end(), {uint8_t(0xF0 | (tableBits - 1)), 0, 0});
    for (size_t i = 0; i < (size_t(1) << tableBits); ++i)
        out.insert(out.end(), i < colours.size() ? colours[i].begin() : colours[0].begin(),
                   i < colours.size() ? colours[i].end() : colours[0].end());
    out.push_back(',');
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, uint32_t(width));
    PutLe16(out, uint32_t(height));
    out.push_back(0);
    const int minimum = std::max(2, tableBits), clear = 1 << minimum, end = clear + 1;
    const size_t symbols = size_t(1) << minimum;
    out.push_back(uint8_t(minimum));
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int count = 0, size = minimum + 1, next = end + 1;
    auto put = [&](int code) {
        bits |= uint32_t(code) << count;
        count += size;
        while (count >= 8) {
            data.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    std::vector<int16_t> table(size_t(4096) * symbols, -1);  // (prefix code, pixel) -> code
    put(clear);
    int prefix = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int p = int(pixel(x, y));
            if (prefix < 0) {
                prefix = p;
                continue;
            }
            const int16_t known = table[size_t(prefix) * symbols + size_t(p)];
            if (known >= 0) {
                prefix = known;
                continue;
            }
            put(prefix);
            if (next == 4096) {
                put(clear);
                std::fill(table.begin(), table.end(), int16_t(-1));
                next = end + 1;
                size = minimum + 1;
            } else {
                table[size_t(prefix) * symbols + size_t(p)] = int16_t(next);
                if (next == (1 << size) && size < 12) ++size;
                ++next;
            }
            prefix = p;
        }
    }
    put(prefix);
    put(end);
    if (count > 0) data.push_back(uint8_t(bits));
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
    }
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

// Four colours in bands of 64 x 64 pixels.
inline std::vector<uint8_t> BandedGif(int width, int height, const std::array<std::array<uint8_t, 3>, 4>& colours) {
    return LzwGif(width, height, {colours.begin(), colours.end()}, [](int x, int y) { return (x / 64 + y / 64) % 4; });
}

inline void PutJpegSegment(std::vector<uint8_t>& out, uint8_t marker, const std::vector<uint8_t>& data) {
    out.insert(out.end(), {0xFF, marker, uint8_t((data.size() + 2) >> 8), uint8_t(data.size() + 2)});
    out.insert(out.end(), data.begin(), data.end());
}

// A width x height baseline JPEG of one flat grey (128): every block has
// only its DC coefficient, of difference 0, two bits a block.
inline std::vector<uint8_t> FlatGreyJpeg(int width, int height) {
    std::vector<uint8_t> out = {0xFF, 0xD8};
    std::vector<uint8_t> quant = {0};
    quant.resize(65, 1);
    PutJpegSegment(out, 0xDB, quant);
    PutJpegSegment(out, 0xC0, {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), 1, 1, 0x11, 0});
    // One code of one bit in each table: DC difference class 0, AC end of block.
    std::vector<uint8_t> dc = {0x00, 1}, ac = {0x10, 1};
    dc.resize(17, 0);
    ac.resize(17, 0);
    dc.push_back(0);
    ac.push_back(0);
    PutJpegSegment(out, 0xC4, dc);
    PutJpegSegment(out, 0xC4, ac);
    PutJpegSegment(out, 0xDA, {1, 1, 0x00, 0, 63, 0});
    const int64_t blocks = int64_t((width + 7) / 8) * ((height + 7) / 8);
    const int64_t bits = blocks * 2;
    out.resize(out.size() + size_t(bits / 8), 0);
    if (bits % 8) out.push_back(uint8_t(0xFF >> (bits % 8)));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// A tag of a TIFF file: SHORT (3) or LONG (4) values.
struct TiffTag {
    uint16_t tag;
    uint16_t type;
    std::vector<uint32_t> values;
};

// A little-endian TIFF file of one strip: the tags (the strip's offset and
// byte count are added) and the strip's bytes. Values that do not fit in
// their entry follow the directory.
inline std::vector<uint8_t> OneStripTiff(std::vector<TiffTag> tags, const std::vector<uint8_t>& strip) {
    tags.push_back({273, 4, {0}});  // the strip's offset, filled below
    tags.push_back({279, 4, {uint32_t(strip.size())}});
    std::sort(tags.begin(), tags.end(), [](const TiffTag& a, const TiffTag& b) { return a.tag < b.tag; });
    auto bytes = [](const TiffTag& t) { return uint32_t(t.values.size()) * (t.type == 3 ? 2 : 4); };
    const uint32_t ifdEnd = 8 + 2 + uint32_t(tags.size()) * 12 + 4;
    uint32_t extra = 0;
    for (const TiffTag& t : tags)
        if (bytes(t) > 4) extra += bytes(t);
    const uint32_t stripOffset = ifdEnd + extra;
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    PutLe32(out, 8);
    PutLe16(out, uint32_t(tags.size()));
    std::vector<uint8_t> after;
    auto put = [](std::vector<uint8_t>& to, const TiffTag& t) {
        for (uint32_t v : t.values) t.type == 3 ? PutLe16(to, v) : PutLe32(to, v);
    };
    for (TiffTag& t : tags) {
        if (t.tag == 273) t.values = {stripOffset};
        PutLe16(out, t.tag);
        PutLe16(out, t.type);
        PutLe32(out, uint32_t(t.values.size()));
        if (bytes(t) > 4) {
            PutLe32(out, ifdEnd + uint32_t(after.size()));
            put(after, t);
        } else {
            std::vector<uint8_t> value;
            put(value, t);
            value.resize(4, 0);
            out.insert(out.end(), value.begin(), value.end());
        }
    }
    PutLe32(out, 0);
    out.insert(out.end(), after.begin(), after.end());
    out.insert(out.end(), strip.begin(), strip.end());
    return out;
}

// A width x height white page in a TIFF file with Group 4 compression: each
// row is coded as the same as the (white) row above, one bit a row.
inline std::vector<uint8_t> WhiteG4Tiff(int width, int height) {
    std::vector<uint8_t> codes;
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) {
            bits = (bits << 1) | ((value >> i) & 1);
            if (++count == 8) {
                codes.push_back(uint8_t(bits));
                bits = 0;
                count = 0;
            }
        }
    };
    for (int y = 0; y < height; ++y) put(1, 1);
    // End of facsimile block: two end-of-line codes.
    put(1, 12);
    put(1, 12);
    if (count) codes.push_back(uint8_t(bits << (8 - count)));
    return OneStripTiff({{256, 4, {uint32_t(width)}}, {257, 4, {uint32_t(height)}}, {258, 3, {1}}, {259, 3, {4}},
                         {262, 3, {0}}, {277, 3, {1}}, {278, 4, {uint32_t(height)}}},
                        codes);
}

// A width x height 256-colour bitmap with RLE8 compression: runs of 255
// pixels, the index changing every run, over a ramp of greys.
inline std::vector<uint8_t> RleBitmap(int width, int height) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 255) {
            pixels.push_back(uint8_t(std::min(255, width - x)));
            pixels.push_back(uint8_t((x / 255 + y / 255) % 256));
        }
        pixels.insert(pixels.end(), {0, 0});
    }
    pixels.back() = 1;  // the last end of line ends the bitmap
    std::vector<uint8_t> out = {'B', 'M'};
    const uint32_t offset = 14 + 40 + 1024;
    PutLe32(out, offset + uint32_t(pixels.size()));
    PutLe32(out, 0);
    PutLe32(out, offset);
    PutLe32(out, 40);
    PutLe32(out, uint32_t(width));
    PutLe32(out, uint32_t(height));
    PutLe16(out, 1);
    PutLe16(out, 8);
    PutLe32(out, 1);  // RLE8
    PutLe32(out, uint32_t(pixels.size()));
    PutLe32(out, 2835);
    PutLe32(out, 2835);
    PutLe32(out, 256);
    PutLe32(out, 0);
    for (int i = 0; i < 256; ++i) out.insert(out.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

}  // namespace morvex::test
