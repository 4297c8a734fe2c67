// Turning a true-colour picture of any size into an image of palette
// indices: the part of the picture a frame (a source rectangle) covers,
// scaled to the image in linear light and mapped onto a palette it is given,
// with or without error diffusion. Pixels of an entry's own colour keep that
// entry (FixedPixels.h). It knows no game and no fitting rule: the palette,
// the entries it may choose and where the frame lies come from the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "palettemap/ColourSpace.h"

namespace morvex {

// A picture as 8-bit red, green, blue, alpha, rows top to bottom, nothing
// between rows (straight, not premultiplied, alpha).
struct RgbaPicture {
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;  // width * height * 4 bytes
};

enum class DitherMode { Nearest, Diffuse };

struct MappingOptions {
    DitherMode dither = DitherMode::Diffuse;
    // How far diffusion makes up each pixel's error through its neighbours,
    // from 0 (none: the nearest colours, as DitherMode::Nearest) to 1.
    double strength = 1.0;
    // Diffusion without the refinement that follows it: several times
    // faster and a little grainier, for a preview that follows a drag (the
    // full mapping is what is stored).
    bool draft = false;
    // Fills what the frame shows beyond the picture (the letterbox of a
    // picture fitted whole) and shows through transparent pixels.
    RgbColour background{0, 0, 0};
};

// Where the frame shows the picture 1:1 (its own pixels are the image's),
// a pixel within this many levels in each channel of an entry's colour is
// that entry (what an editor's rounding leaves of it), whichever entry it
// is: a face exported and touched up comes back as it was, its key colour
// too. A scaled picture's pixels are blends: only those of a choosable
// entry's very colour keep it, since a blend a level off an entry is just a
// colour near it, and a smooth gradient would turn to bands.
inline constexpr int kOwnPixelTolerance = 1;

// The part of the picture that becomes the image, in picture pixels (it may
// reach beyond the picture: that part shows the background). The frame
// {0, 0, width, height} of a picture of the image's own size shows it 1:1.
struct FitFrame {
    double x = 0, y = 0, width = 0, height = 0;
};
inline FitFrame WholeFrame(const RgbaPicture& picture) { return FitFrame{0, 0, double(picture.width), double(picture.height)}; }

// The frame's part of the picture as a true-colour image (red, green, blue
// per pixel), as the mapping sees it; for previews and for judging the
// mapping. Empty when the picture, the frame or the image is.
std::vector<uint8_t> FitPicture(const RgbaPicture& picture, const FitFrame& frame, int outWidth, int outHeight,
                                const MappingOptions& options);

namespace detail {
struct MappingPalette;
class EntryColours;
struct NearestTables;
struct DiffusionTables;
}  // namespace detail

// Maps pictures onto one palette. Its tables are built on first use and
// shared by every thread that maps through it.
class PaletteMapper {
public:
    // colours: the palette, at most 256 entries; only entries firstUsable to
    // lastUsable are ever chosen, and of several with the same colour only
    // the first.
    PaletteMapper(const std::vector<RgbColour>& colours, int firstUsable, int lastUsable);
    ~PaletteMapper();
    PaletteMapper(const PaletteMapper&) = delete;
    PaletteMapper& operator=(const PaletteMapper&) = delete;

    const std::vector<RgbColour>& Colours() const;

    // The frame's part of the picture as an image of outWidth x outHeight
    // palette indices; empty when the picture, the frame or the image is.
    // Pixels of an entry's colour keep it (see kOwnPixelTolerance); the
    // others are mapped.
    std::vector<uint8_t> MapPicture(const RgbaPicture& picture, const FitFrame& frame, int outWidth, int outHeight,
                                    const MappingOptions& options) const;

    // Maps true-colour pixels (red, green, blue) one by one onto the nearest
    // usable entry by CIEDE2000, without fitting or diffusion.
    void MapNearest(const uint8_t* rgb, size_t pixelCount, uint8_t* out) const;
    uint8_t Nearest(RgbColour colour) const;
    // The entry a picture's own pixel of the colour keeps (kOwnPixelTolerance),
    // or -1 when the colour is no entry's.
    int KeptEntry(RgbColour colour) const;

private:
    detail::NearestTables& Nearest() const;
    const detail::DiffusionTables& Diffusion() const;

    std::unique_ptr<detail::MappingPalette> m_palette;
    std::unique_ptr<detail::EntryColours> m_entryColours;
    mutable std::once_flag m_nearestBuilt, m_diffusionBuilt;
    mutable std::shared_ptr<detail::NearestTables> m_nearest;
    mutable std::shared_ptr<detail::DiffusionTables> m_diffusion;
};

}  // namespace morvex
