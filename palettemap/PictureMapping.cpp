// Scaling a frame of a picture to an image size in linear light, and mapping
// it onto the palette: the nearest entry by CIEDE2000, or error diffusion
// (in its own file).
#include "palettemap/PictureMapping.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "palettemap/ColourSpace.h"
#include "palettemap/FixedPixels.h"
#include "palettemap/MappingTables.h"

namespace morvex {
namespace {

// The source pixels one output pixel of an axis takes, and their weights.
struct Taps {
    // Names a source pixel only while weights is not empty; callers must check that before using
    // it as an index.
    int first = 0;
    std::vector<float> weights;
};

// Divides the frame into outCount equal steps measured in source pixels and gives each output
// pixel its own taps. An output pixel wholly outside the picture ends up with empty weights.
// Shrinking 10 source pixels to 4 makes step 2.5: output 1 covers 2.5 to 5, so it takes pixels 2,
// 3 and 4 with weights 0.2, 0.4 and 0.4.
std::vector<Taps> AxisTaps(int outCount, double frameStart, double frameLength, int sourceCount) {
    std::vector<Taps> taps(static_cast<size_t>(outCount));
    const double step = frameLength / outCount;
    for (int o = 0; o < outCount; ++o) {
        const double a = frameStart + o * step, b = a + step;
        Taps& t = taps[size_t(o)];
        if (step >= 1.0) {
            // Shrinking: the average over the area the output pixel covers.
            const int lo = std::max(0, int(std::floor(a))), hi = std::min(sourceCount, int(std::ceil(b)));
            t.first = lo;
            for (int i = lo; i < hi; ++i) {
                // Dividing by step, not by the part inside the picture, lets the weights sum to
                // less than 1 at an edge; FitLinear fills the shortfall with background. With a
                // frame starting at -1 and step 2, output 0 takes pixel 0 at weight 0.5 only.
                const double overlap = std::min(b, double(i + 1)) - std::max(a, double(i));
                t.weights.push_back(float(std::max(0.0, overlap) / step));
            }
        } else {
            // Growing: between the two nearest source pixels.
            const double centre = 0.5 * (a + b);
            // Here the edge is hard: an output pixel whose centre lies off the picture gets no
            // taps at all and becomes pure background.
            if (centre < 0 || centre > sourceCount) continue;
            // Source pixel i has its centre at i + 0.5, hence the shift by a half. A centre at
            // 2.25 gives q 1.75, so pixels 1 and 2 weigh 0.25 and 0.75. The clamp repeats the
            // border pixel within half a pixel of the edge.
            const double q = std::clamp(centre - 0.5, 0.0, double(sourceCount - 1));
            const int i0 = int(std::floor(q));
            const float f = float(q - i0);
            t.first = i0;
            t.weights.push_back(1.0f - f);
            // On the last source pixel q is a whole number and f is 0, so leaving out the second
            // tap loses no weight.
            if (i0 + 1 < sourceCount) t.weights.push_back(f);
        }
    }
    return taps;
}

// The comparisons are exact on purpose: a frame shifted by any fraction of a pixel needs
// resampling and is not 1:1.
bool IsWholePicture(const FitFrame& frame, const RgbaPicture& picture, int outWidth, int outHeight) {
    return picture.width == outWidth && picture.height == outHeight && frame.x == 0 && frame.y == 0 &&
           frame.width == outWidth && frame.height == outHeight;
}

bool IsOpaque(const RgbaPicture& picture) {
    const size_t count = size_t(picture.width) * size_t(picture.height);
    // The alpha bytes of each pixel, ANDed together without a branch a pixel.
    uint8_t all = 255;
    // A single alpha below 255 clears at least one bit of the result, and no later pixel can set
    // it again.
    for (size_t i = 0; i < count; ++i) all &= picture.pixels[4 * i + 3];
    return all == 255;
}

// The fitted picture in linear light, composited over the background:
// red, green, blue floats per pixel.
std::vector<float> FitLinear(const RgbaPicture& picture, const FitFrame& frame, int outWidth, int outHeight,
                             const MappingOptions& options) {
    const std::array<float, 256>& toLinear = LinearLevels();
    const float background[3] = {toLinear[options.background.r], toLinear[options.background.g],
                                 toLinear[options.background.b]};
    std::vector<float> out(size_t(outWidth) * size_t(outHeight) * 3);
    // At 1:1 no pixels are blended with each other, so each is only composited by its own alpha.
    if (IsWholePicture(frame, picture, outWidth, outHeight)) {
        const size_t count = size_t(outWidth) * size_t(outHeight);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = picture.pixels + 4 * i;
            const float alpha = p[3] / 255.0f;
            for (int c = 0; c < 3; ++c)
                out[3 * i + size_t(c)] = toLinear[p[c]] * alpha + background[c] * (1.0f - alpha);
        }
        return out;
    }
    const std::vector<Taps> columns = AxisTaps(outWidth, frame.x, frame.width, picture.width);
    const std::vector<Taps> rows = AxisTaps(outHeight, frame.y, frame.height, picture.height);
    // The span of source columns that some output column uses; only these are converted for each
    // row. If no column has taps, colMin stays at the width and colMax at 0, which gives an empty
    // buffer and skips the row loop below.
    int colMin = picture.width, colMax = 0;
    for (const Taps& t : columns) {
        if (t.weights.empty()) continue;
        colMin = std::min(colMin, t.first);
        colMax = std::max(colMax, t.first + int(t.weights.size()));
    }
    // One source row at a time, premultiplied linear red, green, blue, alpha.
    std::vector<float> sourceRow(size_t(std::max(0, colMax - colMin)) * 4);
    std::vector<float> acc(size_t(outWidth) * 4);
    // The source row now held in sourceRow, -1 for none. Enlarging often asks for the same row for
    // several output rows, and it is converted again only when another row is needed.
    int rowInBuffer = -1;
    for (int oy = 0; oy < outHeight; ++oy) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const Taps& rowTaps = rows[size_t(oy)];
        for (size_t k = 0; k < rowTaps.weights.size() && colMin < colMax; ++k) {
            const int sy = rowTaps.first + int(k);
            const float wy = rowTaps.weights[k];
            // A zero weight, as when an enlarged row falls exactly on a source row, would convert
            // a row for nothing.
            if (wy <= 0) continue;
            if (sy != rowInBuffer) {
                const uint8_t* src = picture.pixels + (size_t(sy) * size_t(picture.width) + size_t(colMin)) * 4;
                for (int x = 0; x < colMax - colMin; ++x, src += 4) {
                    const float alpha = src[3] / 255.0f;
                    float* d = &sourceRow[size_t(x) * 4];
                    // Colour is multiplied by alpha before scaling; otherwise the hidden colour of
                    // transparent pixels would bleed into their neighbours.
                    d[0] = toLinear[src[0]] * alpha;
                    d[1] = toLinear[src[1]] * alpha;
                    d[2] = toLinear[src[2]] * alpha;
                    d[3] = alpha;
                }
                rowInBuffer = sy;
            }
            for (int ox = 0; ox < outWidth; ++ox) {
                const Taps& colTaps = columns[size_t(ox)];
                // A column beyond the picture takes nothing from it (its
                // first tap is no position within the row).
                if (colTaps.weights.empty()) continue;
                float sum[4] = {0, 0, 0, 0};
                const float* s = &sourceRow[size_t(colTaps.first - colMin) * 4];
                for (size_t j = 0; j < colTaps.weights.size(); ++j, s += 4) {
                    const float w = colTaps.weights[j];
                    sum[0] += s[0] * w;
                    sum[1] += s[1] * w;
                    sum[2] += s[2] * w;
                    sum[3] += s[3] * w;
                }
                float* a = &acc[size_t(ox) * 4];
                // Columns are summed first, then weighted by row, so a pixel costs its column taps
                // for each row tap and no full-size intermediate picture is needed.
                for (int c = 0; c < 4; ++c) a[c] += sum[c] * wy;
            }
        }
        for (int ox = 0; ox < outWidth; ++ox) {
            const float* a = &acc[size_t(ox) * 4];
            // The alpha sum falls short both for transparency and for area beyond the picture, so
            // one term covers both. A pixel half outside, with alpha 0.5 inside, sums to 0.25 and
            // takes 0.75 of the background. The clamp absorbs rounding in the weights.
            const float rest = std::clamp(1.0f - a[3], 0.0f, 1.0f);
            float* o = &out[(size_t(oy) * size_t(outWidth) + size_t(ox)) * 3];
            for (int c = 0; c < 3; ++c) o[c] = std::clamp(a[c] + background[c] * rest, 0.0f, 1.0f);
        }
    }
    return out;
}

// The fitted picture as 8-bit values, channels (3 or 4) a pixel: red,
// green, blue and, with 4, a 0.
std::vector<uint8_t> FitBytes(const RgbaPicture& picture, const FitFrame& frame, int outWidth, int outHeight,
                              const MappingOptions& options, int channels) {
    const size_t count = size_t(outWidth) * size_t(outHeight);
    std::vector<uint8_t> out(count * size_t(channels), 0);
    // Copying the bytes spares the trip through linear light and back, and hands the keep rule the
    // picture's exact values.
    if (IsWholePicture(frame, picture, outWidth, outHeight) && IsOpaque(picture)) {
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c) out[i * size_t(channels) + size_t(c)] = picture.pixels[4 * i + size_t(c)];
        return out;
    }
    const std::vector<float> linear = FitLinear(picture, frame, outWidth, outHeight, options);
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) out[i * size_t(channels) + size_t(c)] = LinearToSrgbLevel(linear[3 * i + size_t(c)]);
    return out;
}

// Guards the divisions and indexing of the fitting; a NaN frame size fails the comparison too.
bool CanMap(const RgbaPicture& picture, const FitFrame& frame, int outWidth, int outHeight) {
    return picture.width > 0 && picture.height > 0 && picture.pixels && frame.width > 0 && frame.height > 0 &&
           outWidth > 0 && outHeight > 0;
}

}  // namespace

std::vector<uint8_t> FitPicture(const RgbaPicture& picture, const FitFrame& frame, int outWidth, int outHeight,
                                const MappingOptions& options) {
    if (!CanMap(picture, frame, outWidth, outHeight)) return {};
    return FitBytes(picture, frame, outWidth, outHeight, options, 3);
}

// Collects the choosable entries in ascending order, so the lowest index of a repeated colour
// wins: if usable entries 12 and 40 are equal, only 12 is listed. A twin below firstUsable does
// not count. m_entryColours is made last because it is built from the finished list.
PaletteMapper::PaletteMapper(const std::vector<RgbColour>& colours, int firstUsable, int lastUsable)
    : m_palette(std::make_unique<detail::MappingPalette>()) {
    m_palette->colours = colours;
    // An index must fit the uint8_t of the mapped image.
    m_palette->colours.resize(std::min<size_t>(colours.size(), 256));
    // An empty palette makes this -1, and the loop does not run.
    const int last = std::min(lastUsable, int(m_palette->colours.size()) - 1);
    for (int i = std::max(0, firstUsable); i <= last; ++i) {
        const RgbColour c = m_palette->colours[size_t(i)];
        bool repeat = false;
        for (const uint8_t j : m_palette->choosable) repeat = repeat || m_palette->colours[j] == c;
        if (!repeat) m_palette->choosable.push_back(uint8_t(i));
    }
    m_entryColours = std::make_unique<detail::EntryColours>(m_palette->colours, m_palette->choosable);
}

// Defined here because the header only forward-declares the types its unique_ptrs must delete.
PaletteMapper::~PaletteMapper() = default;

const std::vector<RgbColour>& PaletteMapper::Colours() const { return m_palette->colours; }

// Threads arriving together wait for one build, and a build that throws is tried again by the next
// caller. Each kind of table has its own flag, so a mapper that never diffuses never builds the
// diffusion tables.
detail::NearestTables& PaletteMapper::Nearest() const {
    std::call_once(m_nearestBuilt, [this] { m_nearest = detail::MakeNearestTables(*m_palette); });
    return *m_nearest;
}

const detail::DiffusionTables& PaletteMapper::Diffusion() const {
    std::call_once(m_diffusionBuilt, [this] { m_diffusion = detail::MakeDiffusionTables(*m_palette); });
    return *m_diffusion;
}

uint8_t PaletteMapper::Nearest(RgbColour colour) const {
    return detail::NearestEntry(Nearest(), colour.r, colour.g, colour.b);
}

// Uses the same rule as MapPicture does for a 1:1 picture, so both agree on which colours are
// kept.
int PaletteMapper::KeptEntry(RgbColour colour) const {
    return m_entryColours->Kept(colour.r, colour.g, colour.b, detail::KeepRule{kOwnPixelTolerance, true});
}

void PaletteMapper::MapNearest(const uint8_t* rgb, size_t pixelCount, uint8_t* out) const {
    detail::NearestEntries(Nearest(), rgb, pixelCount, out);
}

std::vector<uint8_t> PaletteMapper::MapPicture(const RgbaPicture& picture, const FitFrame& frame, int outWidth,
                                               int outHeight, const MappingOptions& options) const {
    if (!CanMap(picture, frame, outWidth, outHeight)) return {};
    std::vector<uint8_t> out(size_t(outWidth) * size_t(outHeight));
    const float strength = float(std::clamp(options.strength, 0.0, 1.0));
    const bool oneToOne = IsWholePicture(frame, picture, outWidth, outHeight);
    // The picture's own pixels keep any entry of their colour, a scaled
    // picture's only a choosable entry of its very colour (kOwnPixelTolerance).
    const detail::KeepRule keep = oneToOne ? detail::KeepRule{kOwnPixelTolerance, true} : detail::KeepRule{0, false};
    if (options.dither == DitherMode::Diffuse && strength > 0) {
        // An opaque picture of the image's own size, unmoved, is read as it is.
        const bool whole = oneToOne && IsOpaque(picture);
        // Stays empty when the picture is read directly; it is declared at this level so that rgbx
        // remains valid through the diffusion.
        const std::vector<uint8_t> fitted =
            whole ? std::vector<uint8_t>{} : FitBytes(picture, frame, outWidth, outHeight, options, 4);
        const uint8_t* rgbx = whole ? picture.pixels : fitted.data();
        // Fixed pixels must be known before diffusion starts, as it takes them into account; the
        // nearest mapping below can apply them afterwards.
        const detail::FixedPixels fixed(*m_entryColours, keep, rgbx, 4, out.size());
        detail::DiffuseOntoPalette(Diffusion(), rgbx, outWidth, outHeight, strength, !options.draft, fixed, out.data());
    } else {
        const std::vector<uint8_t> fitted = FitBytes(picture, frame, outWidth, outHeight, options, 3);
        MapNearest(fitted.data(), out.size(), out.data());
        // Must follow MapNearest, which maps the whole image and would overwrite the kept entries.
        detail::FixedPixels(*m_entryColours, keep, fitted.data(), 3, out.size()).Apply(out.data());
    }
    return out;
}

}  // namespace morvex
