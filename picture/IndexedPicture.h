// Pictures stored as indices into a colour table of their own, at a face's
// size: 256-colour bitmaps, PNGs of palette colours and GIFs. Their indices
// mean the game's colours only when their table is the game's palette (an
// export of Morvex, or a program that kept it); other programs reorder or
// rewrite the table when they save, and a pixel then means the colour its
// table gives it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "facedata/FaceFormat.h"

namespace morvex::picture {

class PictureDecoder;
class PictureBytes;

struct IndexedPicture {
    std::vector<uint8_t> indices;  // a byte a pixel, top row first
    // The table: red, green, blue, alpha a colour; it may list fewer than 256.
    std::vector<std::array<uint8_t, 4>> colours;
    int transparent = -1;  // an index that stands for no colour (a GIF's transparent one), or -1
};

// The pixels and table of an uncompressed 256-colour bitmap of the face's
// size, from the whole file's bytes; false for anything else, and for one
// that ends inside its pixels.
bool ReadIndexedBitmap(const uint8_t* bytes, size_t size, FaceSize face, IndexedPicture* out);
// The same of a PNG of palette colours or a GIF whose first picture covers
// its screen, the header read by the decoder; false for any other picture.
bool ReadIndexedPicture(const PictureDecoder& decoder, FaceSize face, IndexedPicture* out);

// What the picture's colours make of it as a face image.
enum class IndexedColours {
    GamePalette,   // every entry its pixels use is the game's: the indices as they are
    GameColours,   // another table, but each colour its pixels use is a game colour: those entries
    OtherColours,  // pixels of colours (or transparency) the game's palette lacks: a picture to map
};
// An index the table does not list stands for the game's entry of that
// index. *image gets the face image but for OtherColours.
IndexedColours FaceImageOfIndexed(IndexedPicture picture, std::vector<uint8_t>* image);

}  // namespace morvex::picture
