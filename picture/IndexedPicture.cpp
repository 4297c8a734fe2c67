/*
 * Uses a picture's stored palette indices directly, so that a face already in the game's colours
 * need not go through the colour mapping. The two readers fill an IndexedPicture, and
 * FaceImageOfIndexed decides whether its indices are the face as they stand, need renumbering, or
 * cannot be used. In that last case, OtherColours, *image is left alone.
 */
#include "picture/IndexedPicture.h"

#include <algorithm>

#include "facedata/Bitmap.h"
#include "facedata/BitmapHeader.h"
#include "picture/FaceMapping.h"
#include "picture/FormatReaders.h"
#include "picture/PictureDecoder.h"

namespace morvex::picture {

bool ReadIndexedBitmap(const uint8_t* bytes, size_t size, FaceSize face, IndexedPicture* out) {
    std::vector<uint8_t> indices(size_t(FacePixelBytes(face)));
    if (!BitmapBytesToImage(bytes, size, FaceWidth(face), FaceHeight(face), indices.data())) return false;
    const std::vector<uint8_t> table = BitmapColourTable(bytes, size);  // blue, green, red, 0
    out->colours.clear();
    // The table's fourth byte is filler, so opacity is set here; IsGameEntry accepts nothing but
    // 255.
    for (size_t i = 0; i + 3 < table.size(); i += 4) out->colours.push_back({table[i + 2], table[i + 1], table[i], 255});
    out->indices = std::move(indices);
    return true;
}

bool ReadIndexedPicture(const PictureDecoder& decoder, FaceSize face, IndexedPicture* out) {
    const PictureHeader& header = decoder.Header();
    // Indices come in stored order, so a picture that has to be turned for display is refused, as
    // is one of another size.
    if (header.Width() != FaceWidth(face) || header.Height() != FaceHeight(face) || header.orientation != 0) return false;
    IndexedPicture picture;
    const bool read = header.format == "png"   ? ReadPngIndices(decoder.Bytes(), &picture)
                      : header.format == "gif" ? ReadGifIndices(decoder.Bytes(), &picture)
                                               : false;
    if (!read || picture.indices.size() != size_t(FacePixelBytes(face))) return false;
    *out = std::move(picture);
    return true;
}

namespace {

bool IsGameEntry(const std::array<uint8_t, 4>& colour, int index) {
    // Four bytes an entry: index 3 starts at byte 12. The channels run the other way round from
    // those of colour.
    const uint8_t* game = BuiltInPalette() + 4 * index;  // blue, green, red, 0
    return colour[3] == 255 && colour[0] == game[2] && colour[1] == game[1] && colour[2] == game[0];
}

}  // namespace

IndexedColours FaceImageOfIndexed(IndexedPicture picture, std::vector<uint8_t>* image) {
    // A table of the game's colours throughout (as Morvex exports it) needs
    // no look at the pixels.
    bool wholeTable = picture.transparent < 0 && picture.colours.size() <= size_t(kPaletteEntries);
    // A shorter table passes too, as long as each entry it has matches the game's at the same
    // index.
    for (size_t i = 0; wholeTable && i < picture.colours.size(); ++i) wholeTable = IsGameEntry(picture.colours[i], int(i));
    if (wholeTable) {
        *image = std::move(picture.indices);
        return IndexedColours::GamePalette;
    }
    std::array<bool, kPaletteEntries> used{};
    // From here only the colours that pixels use count, so foreign colours in idle entries do not
    // spoil the result.
    for (const uint8_t index : picture.indices) used[index] = true;
    if (picture.transparent >= 0 && picture.transparent < kPaletteEntries && used[size_t(picture.transparent)])
        return IndexedColours::OtherColours;
    // The game's entry each used index stands for.
    std::array<uint8_t, kPaletteEntries> entry{};
    bool games = true;
    for (int i = 0; i < kPaletteEntries; ++i) {
        // Idle indices and those past the table's end stand for themselves.
        entry[size_t(i)] = uint8_t(i);
        if (!used[size_t(i)] || size_t(i) >= picture.colours.size()) continue;
        const std::array<uint8_t, 4>& c = picture.colours[size_t(i)];
        if (c[3] != 255) return IndexedColours::OtherColours;
        if (IsGameEntry(c, i)) continue;
        games = false;
        // The colour is the game's but sits at another index: if index 7 holds what KeptEntry
        // finds at 40, entry[7] becomes 40. One used colour without such an entry rules out the
        // whole picture.
        const int kept = GamePaletteMapper().KeptEntry(RgbColour{c[0], c[1], c[2]});
        if (kept < 0) return IndexedColours::OtherColours;
        entry[size_t(i)] = uint8_t(kept);
    }
    // Still true when each used colour sits at its own index and only idle entries differ, so the
    // indices can be moved over unchanged.
    if (games) {
        *image = std::move(picture.indices);
        return IndexedColours::GamePalette;
    }
    image->resize(picture.indices.size());
    std::transform(picture.indices.begin(), picture.indices.end(), image->begin(),
                   [&](uint8_t index) { return entry[index]; });
    return IndexedColours::GameColours;
}

}  // namespace morvex::picture
