// A picture opened to be fitted into faces. A face needs only the part of
// the picture its frame covers, at a few times its own resolution: a small
// picture is decoded whole and mapped as it is, a large one has just the
// frame's part decoded, reduced while it is read. The frame is placed once,
// on the picture (FitGeometry.h), and carried into the pixels of a decoded
// part as it is. The fitting dialog shows a preview of bounded size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "palettemap/PictureMapping.h"
#include "picture/FitGeometry.h"
#include "picture/PictureDecoder.h"

namespace morvex::picture {

// Pictures of up to this many pixels are decoded whole and mapped as they are.
inline constexpr int64_t kWholePixels = int64_t(16) << 20;
// A reduced decode keeps at least this many picture pixels across each face pixel.
inline constexpr int kOversample = 4;
// The preview's longest side at most.
inline constexpr int kPreviewSide = 1440;

// What a face of the size needs decoded of the picture for its frame (in
// the picture's pixels).
DecodeRequest FaceDecodeRequest(const PictureDecoder& decoder, FaceSize size, const FitFrame& frame);
// The same frame in the pixels of a part of the picture: decoded (in the
// picture's pixels) came out reduced by reduce.
FitFrame FrameInPart(const FitFrame& frame, const PixelRect& decoded, int reduce);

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
    // The frame the options place on the picture for a face of the size.
    FitFrame Frame(FaceSize size, const FitOptions& options) const;
    // That frame in the preview's pixels.
    FitFrame PreviewFrame(FaceSize size, const FitOptions& options) const;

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
