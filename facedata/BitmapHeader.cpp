/*
 * Decodes bitmap files already held in memory, without touching the disk. ParseBitmapHeader turns
 * the fixed header fields into a BitmapHeaderInfo and judges only length and signature. The pixel
 * copy and the colour table both start from it and add their own limits on depth, size and
 * offsets, so a successful parse alone does not mean the picture can be used.
 */
#include "facedata/BitmapHeader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "facedata/Bitmap.h"
#include "facedata/ImageEdits.h"

namespace morvex {
namespace {

uint16_t Get16(const uint8_t* at) { return uint16_t(at[0] | (at[1] << 8)); }
uint32_t Get32(const uint8_t* at) {
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

}  // namespace

bool ParseBitmapHeader(const uint8_t* bytes, size_t size, BitmapHeaderInfo* info) {
    if (size < size_t(kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes)) return false;
    if (bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint8_t* header = bytes + kBitmapFileHeaderBytes;
    const int32_t width = int32_t(Get32(header + 4));
    const int32_t height = int32_t(Get32(header + 8));
    info->width = width;
    // The magnitude of -2147483648 is one more than an int holds, so it is capped at 2147483647.
    info->height = int(std::llabs(int64_t(height)) > INT32_MAX ? INT32_MAX : std::llabs(int64_t(height)));
    info->bottomUp = height > 0;
    info->bitCount = Get16(header + 14);
    info->compression = Get32(header + 16);
    info->pixelOffset = Get32(bytes + 10);
    return true;
}

bool BitmapBytesToImage(const uint8_t* bytes, size_t size, int width, int height, uint8_t* image) {
    BitmapHeaderInfo info;
    if (!ParseBitmapHeader(bytes, size, &info)) return false;
    if (info.bitCount != 8 || info.compression != 0 || info.width != width || info.height != height) return false;
    const size_t pixelBytes = size_t(width) * size_t(height);
    // Summed in 64 bits, so a large offset cannot wrap round and pass. This comes before the copy,
    // which keeps image untouched on refusal.
    if (info.pixelOffset < 0 || uint64_t(info.pixelOffset) + pixelBytes > size) return false;
    std::memcpy(image, bytes + info.pixelOffset, pixelBytes);
    if (info.bottomUp) FlipVertical(image, width, height);
    return true;
}

std::vector<uint8_t> BitmapColourTable(const uint8_t* bytes, size_t size) {
    BitmapHeaderInfo info;
    if (!ParseBitmapHeader(bytes, size, &info) || info.bitCount < 1 || info.bitCount > 8) return {};
    const uint8_t* header = bytes + kBitmapFileHeaderBytes;
    const uint32_t headerBytes = Get32(header);
    // A header shorter than the one of 40 bytes lists its colours in three bytes.
    if (headerBytes < uint32_t(kBitmapInfoHeaderBytes)) return {};
    const uint32_t listed = Get32(header + 32);
    const uint64_t most = uint64_t(1) << info.bitCount;
    // A 4-bit bitmap that lists 0 colours gets 16, and an 8-bit one that lists 300 gets 256.
    const uint64_t entries = listed == 0 || listed > most ? most : listed;
    const uint64_t start = uint64_t(kBitmapFileHeaderBytes) + headerBytes;
    // The table ends at whichever comes first: its last listed entry, the end of the file or the
    // pixels. With a 40-byte header and 256 entries it runs from 54 to 1078.
    const uint64_t end = std::min<uint64_t>({start + entries * 4, uint64_t(size),
                                             info.pixelOffset > 0 ? uint64_t(info.pixelOffset) : uint64_t(size)});
    if (end <= start) return {};
    // Rounds down to whole entries: 10 bytes before the pixels give two colours, 8 bytes.
    return std::vector<uint8_t>(bytes + start, bytes + start + (end - start) / 4 * 4);
}

std::string CompressionName(uint32_t compression) {
    switch (compression) {
        case 0: return "none";
        case 1: return "RLE8";
        case 2: return "RLE4";
        case 3: return "bit fields";
        case 4: return "JPEG";
        case 5: return "PNG";
        case 6: return "alpha bit fields";
        default: return "type " + std::to_string(compression);
    }
}

}  // namespace morvex
