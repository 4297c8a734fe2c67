/*
 * Carries one frame, placed in the pixels of the full picture, into whichever pixels are at hand:
 * the picture itself, a reduced preview, or a part decoded for one face. PreparePreview fills
 * m_whole for a small picture, and MapFace then maps straight from it. While m_whole is empty,
 * each MapFace call decodes its own part and keeps nothing of it.
 */
#include "picture/FittingPicture.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "picture/FaceMapping.h"

namespace morvex::picture {
namespace {

// The product is taken in 64 bits so large sides cannot overflow it. A 4096 x 4096 picture is
// exactly at the limit and still small.
bool IsSmall(const PictureHeader& header) { return int64_t(header.Width()) * header.Height() <= kWholePixels; }

// Reduces a decoded picture by a whole factor.
DecodedPicture Reduced(const DecodedPicture& picture, int reduce) {
    PixelGrid grid(0, 0, picture.width, picture.height, reduce);
    const size_t rowBytes = size_t(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y) grid.Add(y, 0, 1, picture.rgba.data() + size_t(y) * rowBytes, picture.width);
    return grid.Finish();
}

}  // namespace

DecodeRequest FaceDecodeRequest(const PictureDecoder& decoder, FaceSize size, const FitFrame& frame) {
    const PictureHeader& header = decoder.Header();
    const int w = header.Width(), h = header.Height();
    if (IsSmall(header)) return DecodeRequest{PixelRect{0, 0, w, h}, 1};
    const int fw = FaceWidth(size), fh = FaceHeight(size);
    // The smaller of the two ratios is used so that neither axis drops under kOversample: 4000 x
    // 4800 picture pixels for a 100 x 120 face give 10 both ways. A tightly zoomed frame falls
    // back to 1.
    const int reduce = decoder.DecoderReduce(
        std::max(1, int(std::min(frame.width / (kOversample * fw), frame.height / (kOversample * fh)))), false);
    // A margin of two reduced pixels for the taps at the frame's edges.
    const int margin = 2 * reduce;
    const int x0 = std::clamp(int(std::floor(frame.x)) - margin, 0, w);
    const int y0 = std::clamp(int(std::floor(frame.y)) - margin, 0, h);
    // Taking x0 as the lower bound keeps the right edge from landing left of the left one.
    const int x1 = std::clamp(int(std::ceil(frame.x + frame.width)) + margin, x0, w);
    const int y1 = std::clamp(int(std::ceil(frame.y + frame.height)) + margin, y0, h);
    return DecodeRequest{PixelRect{x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)}, reduce};
}

FitFrame FrameInPart(const FitFrame& frame, const PixelRect& decoded, int reduce) {
    // With a reduce of 8, a frame at 1000 in a part starting at 960 lies at 5, and a width of 800
    // becomes 100.
    const double k = std::max(reduce, 1);
    return FitFrame{(frame.x - decoded.x) / k, (frame.y - decoded.y) / k, frame.width / k, frame.height / k};
}

bool FittingPicture::PreparePreview(DecodeFailure* failure) {
    const PictureHeader& header = Header();
    // The division rounds up to respect the preview's limit: a side of 5000 asks for 4 and gives
    // 1250, where rounding down to 3 would give about 1667.
    m_previewReduce =
        m_decoder.DecoderReduce((std::max(header.Width(), header.Height()) + kPreviewSide - 1) / kPreviewSide, true);
    try {
        if (IsSmall(header)) {
            if (!m_decoder.Decode(m_decoder.Whole(), &m_whole, failure)) return false;
            if (m_previewReduce > 1) m_preview = Reduced(m_whole, m_previewReduce);
        } else if (!m_decoder.Decode(DecodeRequest{m_decoder.Whole().region, m_previewReduce}, &m_preview, failure)) {
            return false;
        }
    } catch (const std::bad_alloc&) {
        *failure = m_decoder.Failure(Problem::OutOfMemory);
        return false;
    }
    return true;
}

// An empty m_preview beside a decoded small picture means it needed no reduction, so the whole
// picture is its own preview.
RgbaPicture FittingPicture::Preview() const { return (m_preview.rgba.empty() ? m_whole : m_preview).View(); }

FitFrame FittingPicture::Frame(FaceSize size, const FitOptions& options) const {
    return ComputeFitFrame(Width(), Height(), FaceWidth(size), FaceHeight(size), options);
}

FitFrame FittingPicture::PreviewFrame(FaceSize size, const FitOptions& options) const {
    const FitFrame frame = Frame(size, options);
    return m_previewReduce <= 1 ? frame : FrameInPart(frame, m_decoder.Whole().region, m_previewReduce);
}

int64_t FittingPicture::MapBytes(FaceSize size, const FitOptions& options) const {
    // Once the whole picture is held, no decode is counted.
    if (!m_whole.rgba.empty()) return int64_t(FacePixelBytes(size)) * 16;
    return m_decoder.DecodeBytes(FaceDecodeRequest(m_decoder, size, Frame(size, options))) +
           int64_t(FacePixelBytes(size)) * 16;
}

bool FittingPicture::MapFace(FaceSize size, const FitOptions& options, std::vector<uint8_t>* image,
                             DecodeFailure* failure, int64_t budget) const {
    try {
        const FitFrame frame = Frame(size, options);
        if (!m_whole.rgba.empty()) {
            *image = MapFacePicture(m_whole.View(), frame, size, options);
            return true;
        }
        const DecodeRequest request = FaceDecodeRequest(m_decoder, size, frame);
        DecodedPicture part;
        PixelRect decoded;
        // The frame is moved by the region the decoder reports back, not the one requested, so it
        // stays in place should the two differ.
        if (!m_decoder.Decode(request, &part, failure, budget, &decoded)) return false;
        *image = MapFacePicture(part.View(), FrameInPart(frame, decoded, request.reduce), size, options);
        return true;
    } catch (const std::bad_alloc&) {
        *failure = m_decoder.Failure(Problem::OutOfMemory);
        failure->neededBytes = MapBytes(size, options);
        return false;
    }
}

}  // namespace morvex::picture
