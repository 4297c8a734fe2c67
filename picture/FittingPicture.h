// A picture opened to be fitted into faces. A face needs only the part of
// the picture its frame covers, at a few times its own resolution: a small
// picture is decoded whole and mapped as it is, a large one has just the
// frame's part decoded, reduced while it is read. The fitting dialog shows
// a preview of bounded size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "palettemap/PictureMapping.h"
#include "picture/PictureDecoder.h"

namespace morvex::picture {

// Pictures of up to this many pixels are decoded whole and mapped as they are.
inline constexpr int64_t kWholePixels = int64_t(16) << 20;
// A reduced decode keeps at least this many picture pixels across each face pixel.
inline constexpr int kOversample = 4;
// The preview's longest side at most.
inline constexpr int kPreviewSide = 1440;

// What a face of the size, its frame placed by options, needs decoded of
// the picture.
DecodeRequest FaceDecodeRequest(const PictureDecoder& decoder, FaceSize size, const FitOptions& options);
// The options that place the same frame on a decoded part of the picture:
// decoded (in the picture's pixels) came out reduced by reduce as a
// picture of width x height.
FitOptions PartOptions(const FitOptions& options, int pictureWidth, int pictureHeight, const PixelRect& decoded,
                       int reduce, int width, int height, FaceSize size);

class FittingPicture {
public:
    PictureDecoder& Decoder() { return m_decoder; }
    const PictureHeader& Header() const { return m_decoder.Header(); }
    int Width() const { return Header().Width(); }
    int Height() const { return Header().Height(); }
    const std::string& Format() const { return Header().format; }

    // Decodes the preview (and a small picture whole, kept for the faces).
    bool PreparePreview(DecodeFailure* failure);
    RgbaPicture Preview() const;
    // The options that place a face's frame on the preview as on the picture.
    FitOptions PreviewOptions(FaceSize size, const FitOptions& options) const;

    // The memory MapFace takes for the size and options.
    int64_t MapBytes(FaceSize size, const FitOptions& options) const;
    // The face image of the size, mapped from the picture's own pixels.
    bool MapFace(FaceSize size, const FitOptions& options, std::vector<uint8_t>* image, DecodeFailure* failure,
                 int64_t budget = kDecodeBudgetBytes) const;

private:
    PictureDecoder m_decoder;
    DecodedPicture m_whole;  // a small picture, once the preview is prepared
    DecodedPicture m_preview;  // a large picture's, reduced
    int m_previewReduce = 1;
};

}  // namespace morvex::picture
