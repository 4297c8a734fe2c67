// The readers of each kind of picture behind PictureDecoder: PNG through
// libpng, JPEG through libjpeg, GIF by its own LZW decoder, each a row at a
// time; every other kind through Qt's image readers.
#pragma once

#include <string>

#include "picture/PictureDecoder.h"

class QColorSpace;

namespace morvex::picture {

struct FormatReader {
    // Reads the header into *header (the format is set already); false with the failure.
    bool (*readHeader)(const PictureBytes& bytes, PictureHeader* header, DecodeFailure* failure);
    // Decodes the stored pixels of region (whole cells of reduce pixels but
    // at the picture's right and bottom edges) into cells of reduce x reduce,
    // as stored; *space is the colour space the picture is tagged with.
    bool (*decode)(const PictureBytes& bytes, const PictureHeader& header, const PixelRect& region, int reduce,
                   DecodedPicture* out, QColorSpace* space, DecodeFailure* failure);
};

extern const FormatReader kPngReader;
extern const FormatReader kJpegReader;
extern const FormatReader kGifReader;
extern const FormatReader kQtReader;  // the format named in the header

struct IndexedPicture;
// The indices and table of a PNG of palette colours (8 bits a pixel or
// fewer), its colours converted to sRGB from the profile it is tagged with;
// false for any other PNG.
bool ReadPngIndices(const PictureBytes& bytes, IndexedPicture* out);
// The indices, table and transparent index of a GIF's first picture where
// it covers the whole screen; false otherwise.
bool ReadGifIndices(const PictureBytes& bytes, IndexedPicture* out);

// What the first bytes say the file is: "png", "jpeg", "gif", "bmp",
// "webp", "tiff", "ico" (icons and cursors whose directory holds up),
// "tga", or empty.
std::string SniffFormat(const PictureBytes& bytes);
// Whether this build's Qt has a reader for the format.
bool QtReads(const std::string& format);
// The format Qt's readers find in content nothing above recognised, or empty.
std::string QtContentFormat(const PictureBytes& bytes);

}  // namespace morvex::picture
