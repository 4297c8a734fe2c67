// Telling a picture's kind from its first bytes. Icons and Targa files have
// no signature; Qt's icon reader claims any file whose first bytes look like
// an icon directory, Targa headers among them, so both are told apart here
// by whether their headers hold together.
#include <cstring>

#include "facedata/BitmapHeader.h"
#include "picture/FormatReaders.h"

namespace morvex::picture {
namespace {

constexpr size_t kHead = 64;

unsigned Le16(const uint8_t* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return uint32_t(Le16(p)) | uint32_t(Le16(p + 2)) << 16; }

bool Starts(const uint8_t* head, size_t got, const char* signature, size_t length, size_t at = 0) {
    return got >= at + length && std::memcmp(head + at, signature, length) == 0;
}

// An icon or cursor directory whose first entry points inside the file at a
// bitmap header or a PNG.
bool IsIcon(const PictureBytes& bytes, const uint8_t* head, size_t got) {
    if (got < 22 || Le16(head) != 0 || (Le16(head + 2) != 1 && Le16(head + 2) != 2)) return false;
    const unsigned count = Le16(head + 4);
    if (count == 0 || count > 512) return false;
    const uint8_t* entry = head + 6;
    const uint32_t size = Le32(entry + 8), offset = Le32(entry + 12);
    if (entry[3] != 0 || size < 8 || offset < 6 + 16 * count || int64_t(offset) + size > bytes.Size()) return false;
    uint8_t image[8];
    if (bytes.ReadAt(offset, image, sizeof image) != int64_t(sizeof image)) return false;
    return Le32(image) == 40 || std::memcmp(image, "\x89PNG\r\n\x1a\n", 8) == 0;
}

// A Targa header whose fields are all ones the format allows, or the
// footer of a version 2 file.
bool IsTarga(const PictureBytes& bytes, const uint8_t* head, size_t got) {
    if (bytes.Size() >= 26) {
        char footer[18];
        if (bytes.ReadAt(bytes.Size() - 18, footer, sizeof footer) == 18 &&
            std::memcmp(footer, "TRUEVISION-XFILE.", 18) == 0)
            return true;
    }
    if (got < 18) return false;
    const unsigned mapType = head[1], type = head[2], mapLength = Le16(head + 5), mapBits = head[7];
    const unsigned width = Le16(head + 12), height = Le16(head + 14), depth = head[16], descriptor = head[17];
    if (mapType > 1 || width == 0 || height == 0 || (descriptor & 0xC0) != 0) return false;
    const bool mapped = type == 1 || type == 9, trueColour = type == 2 || type == 10, grey = type == 3 || type == 11;
    if (mapped && (mapType != 1 || depth != 8 || mapLength == 0)) return false;
    if (trueColour && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
    if (grey && depth != 8 && depth != 16) return false;
    if (!mapped && !trueColour && !grey) return false;
    if (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) return false;
    return bytes.Size() >= 18 + int64_t(head[0]) + int64_t(mapLength) * ((mapBits + 7) / 8);
}

}  // namespace

std::string SniffFormat(const PictureBytes& bytes) {
    uint8_t head[kHead] = {};
    const int64_t read = bytes.ReadAt(0, head, kHead);
    const size_t got = read > 0 ? size_t(read) : 0;
    if (Starts(head, got, "\x89PNG\r\n\x1a\n", 8)) return "png";
    if (Starts(head, got, "\xFF\xD8\xFF", 3)) return "jpeg";
    if (Starts(head, got, "GIF87a", 6) || Starts(head, got, "GIF89a", 6)) return "gif";
    BitmapHeaderInfo info;
    if (Starts(head, got, "BM", 2) && ParseBitmapHeader(head, got, &info)) return "bmp";
    if (Starts(head, got, "RIFF", 4) && Starts(head, got, "WEBP", 4, 8)) return "webp";
    if (Starts(head, got, "II*\0", 4) || Starts(head, got, "MM\0*", 4) || Starts(head, got, "II+\0", 4) ||
        Starts(head, got, "MM\0+", 4))
        return "tiff";
    if (IsIcon(bytes, head, got)) return "ico";
    if (IsTarga(bytes, head, got)) return "tga";
    return {};
}

}  // namespace morvex::picture
