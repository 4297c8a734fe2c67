// Pixels of an entry's own colour keep that entry through every mapping,
// and the error of the pixels around them is not carried into them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "facedata/Bitmap.h"
#include "palettemap/FixedPixels.h"
#include "palettemap/PictureMapping.h"
#include "picture/FaceMapping.h"

namespace morvex {
namespace {

RgbColour EntryColour(int index) {
    const uint8_t* e = BuiltInPalette() + 4 * index;
    return RgbColour{e[2], e[1], e[0]};
}

// A face of the game's entries: runs and specks of every entry, the key
// colour (0) and the second white (255) among them.
std::vector<uint8_t> FaceOfEntries(int width, int height) {
    std::mt19937 random(7);
    std::vector<uint8_t> face(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            face[size_t(y * width + x)] = uint8_t(1 + ((x / 5) * 7 + (y / 3) * 13 + int(random() % 3)) % 254);
    face[0] = 0;
    face[face.size() / 2] = 255;
    face[face.size() - 1] = 0;
    return face;
}

// The face's colours as a picture, every channel moved by shift levels (as
// an editor's rounding might), and scaled up by a whole factor.
std::vector<uint8_t> PictureOf(const std::vector<uint8_t>& face, int width, int height, int shift = 0, int scale = 1) {
    std::vector<uint8_t> rgba(face.size() * size_t(scale * scale) * 4);
    const int w = width * scale;
    for (int y = 0; y < height * scale; ++y)
        for (int x = 0; x < w; ++x) {
            const RgbColour c = EntryColour(face[size_t((y / scale) * width + x / scale)]);
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(std::clamp(c.r + shift, 0, 255));
            p[1] = uint8_t(std::clamp(c.g + shift, 0, 255));
            p[2] = uint8_t(std::clamp(c.b + shift, 0, 255));
            p[3] = 255;
        }
    return rgba;
}

struct Box {
    int left, top, right, bottom;
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Every channel 4 levels off the palette's multiples of 8: no entry's
// colour, among the skin tones the palette holds most of.
constexpr RgbColour kBoxColour{180, 132, 100};

// Paints the box (in face pixels) of a picture scale times the face's size.
void PaintBox(std::vector<uint8_t>& rgba, int pictureWidth, const Box& box, int scale = 1) {
    for (int y = box.top * scale; y < box.bottom * scale; ++y)
        for (int x = box.left * scale; x < box.right * scale; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(pictureWidth) + size_t(x)) * 4];
            p[0] = kBoxColour.r;
            p[1] = kBoxColour.g;
            p[2] = kBoxColour.b;
        }
}

// The mean linear colour of an image's pixels in a box.
std::array<float, 3> MeanColour(const std::vector<uint8_t>& image, int width, const Box& box) {
    const std::array<float, 256>& toLinear = LinearLevels();
    std::array<float, 3> mean{};
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const RgbColour c = EntryColour(image[size_t(y * width + x)]);
            mean[0] += toLinear[c.r];
            mean[1] += toLinear[c.g];
            mean[2] += toLinear[c.b];
        }
    for (float& m : mean) m /= float((box.right - box.left) * (box.bottom - box.top));
    return mean;
}

TEST(FixedPixels, ATouchedUpFaceChangesOnlyWhereItWasTouched) {
    FitOptions diffuse, draft, half, nearest;
    draft.draft = true;
    half.strength = 0.5;
    nearest.dither = DitherMode::Nearest;
    const std::array<FitOptions, 4> mappings = {diffuse, draft, half, nearest};
    for (const FaceSize size : kAllFaceSizes) {
        const int w = FaceWidth(size), h = FaceHeight(size);
        const std::vector<uint8_t> face = FaceOfEntries(w, h);
        const Box box{w / 4, h / 3, w / 4 + w / 3, h / 3 + h / 4};
        for (const int shift : {0, 1, -1}) {
            std::vector<uint8_t> rgba = PictureOf(face, w, h, shift);
            PaintBox(rgba, w, box);
            for (size_t m = 0; m < mappings.size(); ++m) {
                const std::vector<uint8_t> mapped = MapFacePicture(RgbaPicture{w, h, rgba.data()}, size, mappings[m]);
                ASSERT_EQ(mapped.size(), face.size());
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const size_t i = size_t(y * w + x);
                        if (!box.Holds(x, y)) {
                            // The second white has the first one's colour.
                            ASSERT_EQ(int(mapped[i]), face[i] == 255 ? 254 : int(face[i]))
                                << w << "x" << h << " shift " << shift << " mapping " << m << " at " << x << "," << y;
                            continue;
                        }
                        ASSERT_TRUE(mapped[i] != 0 && mapped[i] != 255);
                    }
                // The box's error stays in the box: its mixture is what the
                // box's colour alone comes to.
                const int bw = box.right - box.left, bh = box.bottom - box.top;
                std::vector<uint8_t> alone(size_t(bw * bh) * 4, 255);
                for (size_t i = 0; i < alone.size(); i += 4) {
                    alone[i] = kBoxColour.r;
                    alone[i + 1] = kBoxColour.g;
                    alone[i + 2] = kBoxColour.b;
                }
                const std::array<float, 3> got = MeanColour(mapped, w, box);
                const std::array<float, 3> wanted =
                    MeanColour(GamePaletteMapper().MapPicture(RgbaPicture{bw, bh, alone.data()}, FitFrame{0, 0, double(bw), double(bh)}, bw, bh, mappings[m]), bw,
                               Box{0, 0, bw, bh});
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got[size_t(c)], wanted[size_t(c)], 0.05f * wanted[size_t(c)])
                        << w << " mapping " << m << " channel " << c;
            }
        }
    }
}

// A scaled picture's pixels keep a choosable entry where they come out at
// its very colour: a face scaled up twice and touched up comes back from its
// fitting as it was but for the box.
TEST(FixedPixels, AScaledPictureKeepsItsExactColours) {
    for (const FaceSize size : kAllFaceSizes) {
        const int w = FaceWidth(size), h = FaceHeight(size);
        std::vector<uint8_t> face = FaceOfEntries(w, h);
        for (uint8_t& index : face) index = index == 0 || index == 255 ? 1 : index;
        std::vector<uint8_t> twice = PictureOf(face, w, h, 0, 2);
        const Box box{w / 2, h / 2, w / 2 + 6, h / 2 + 5};
        PaintBox(twice, 2 * w, box, 2);
        for (const DitherMode dither : {DitherMode::Diffuse, DitherMode::Nearest}) {
            FitOptions options;
            options.dither = dither;
            const std::vector<uint8_t> mapped = MapFacePicture(RgbaPicture{2 * w, 2 * h, twice.data()}, size, options);
            ASSERT_EQ(mapped.size(), face.size());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (!box.Holds(x, y)) {
                        ASSERT_EQ(mapped[size_t(y * w + x)], face[size_t(y * w + x)]) << w << " at " << x << "," << y;
                    }
        }
    }
}

// The entry a picture's own pixel keeps: the nearest within a level in
// each channel, of equal colours the first, the key colour too.
TEST(FixedPixels, TheEntryAPixelKeeps) {
    struct Case {
        RgbColour colour;
        int kept;
    };
    const RgbColour white = EntryColour(254);
    const RgbColour some = EntryColour(100);
    const Case cases[] = {
        {some, 100},
        {RgbColour{uint8_t(some.r + 1), uint8_t(some.g - 1), uint8_t(some.b + 1)}, 100},
        {RgbColour{uint8_t(some.r + 2), some.g, some.b}, -1},
        {white, 254},
        {RgbColour{0, 0xF8, 0}, 0},
        {RgbColour{255, 255, 255}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GamePaletteMapper().KeptEntry(c.colour), c.kept) << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
    // Of two entries within the tolerance, the nearer.
    const PaletteMapper close({{10, 10, 10}, {11, 11, 11}, {12, 12, 12}}, 0, 2);
    EXPECT_EQ(close.KeptEntry(RgbColour{12, 12, 13}), 2);
    EXPECT_EQ(close.KeptEntry(RgbColour{10, 11, 10}), 0);
}

// A scaled picture's pixel keeps only an entry of its very colour: of
// several the lowest, of the choosable ones only, or of any entry where
// the rule says so.
TEST(FixedPixels, TheEntryOfAnExactColour) {
    const std::vector<RgbColour> colours = {{5, 5, 5}, {9, 9, 9}, {5, 5, 5}, {9, 9, 9}, {40, 41, 42}, {40, 41, 42}};
    const detail::EntryColours entries(colours, {1, 2, 5});
    struct Case {
        RgbColour colour;
        int choosable, any;
    };
    const Case cases[] = {
        {{5, 5, 5}, 2, 0}, {{9, 9, 9}, 1, 1}, {{40, 41, 42}, 5, 4}, {{40, 41, 43}, -1, -1}, {{6, 5, 5}, -1, -1},
        {{0, 0, 0}, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entries.Kept(c.colour.r, c.colour.g, c.colour.b, detail::KeepRule{0, false}), c.choosable)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
        EXPECT_EQ(entries.Kept(c.colour.r, c.colour.g, c.colour.b, detail::KeepRule{0, true}), c.any)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
    }
    // Every colour of the game's palette, as the tolerance's own search finds it.
    std::vector<RgbColour> game(256);
    std::vector<uint8_t> usable;
    for (int i = 0; i < 256; ++i) game[size_t(i)] = EntryColour(i);
    for (int i = 1; i < 255; ++i) usable.push_back(uint8_t(i));
    const detail::EntryColours gameEntries(game, usable);
    for (int i = 0; i < 256; ++i) {
        const RgbColour c = game[size_t(i)];
        int lowest = -1;
        for (int j = 0; j < 256 && lowest < 0; ++j)
            if (game[size_t(j)] == c && j >= 1 && j < 255) lowest = j;
        EXPECT_EQ(gameEntries.Kept(c.r, c.g, c.b, detail::KeepRule{0, false}), lowest) << i;
    }
}

}  // namespace
}  // namespace morvex
