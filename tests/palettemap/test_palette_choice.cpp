// The diffusion's choice of an entry: CIEDE2000 in floats, four pairs at
// once, candidates passed over only where none of them can be nearest, and
// the grid the diffusion chooses by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "facedata/Bitmap.h"
#include "palettemap/ColourSpace.h"
#include "palettemap/FloatCiede2000.h"
#include "palettemap/MappingTables.h"
#include "palettemap/PaletteChoice.h"

namespace morvex::detail {
namespace {

MappingPalette GamePalette() {
    MappingPalette palette;
    const uint8_t* e = BuiltInPalette();
    for (int i = 0; i < 256; ++i) palette.colours.push_back(RgbColour{e[4 * i + 2], e[4 * i + 1], e[4 * i]});
    for (int i = 1; i <= 254; ++i)
        if (std::find_if(palette.choosable.begin(), palette.choosable.end(),
                         [&](uint8_t j) { return palette.colours[j] == palette.colours[size_t(i)]; }) ==
            palette.choosable.end())
            palette.choosable.push_back(uint8_t(i));
    return palette;
}

// Linear colours all over the cube: a third near grey, a third saturated,
// the rest anywhere, each near a corner of its cell as often as not.
std::vector<Float4> Targets(int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Float4> targets;
    for (int k = 0; k < count; ++k) {
        Float4 c{unit(random), unit(random), unit(random), 0};
        if (k % 3 == 0) c = Float4{} + c[0] + 0.03f * (c - 0.5f);
        if (k % 3 == 1) c = c * c * c;
        for (int i = 0; i < 3; ++i) c[i] = std::clamp(c[i], 0.0f, 1.0f);
        c[3] = 0;
        targets.push_back(c);
    }
    return targets;
}

TEST(PaletteChoice, FloatCiede2000FollowsTheExactOne) {
    double worst = 0;
    for (const Float4 p : Targets(3000))
        for (const Float4 step : {Float4{0.02f, -0.01f, 0.03f, 0}, Float4{-0.1f, 0.05f, 0.0f, 0}, Float4{0.3f, 0.3f, -0.3f, 0}}) {
            Float4 q = p + step;
            for (int i = 0; i < 3; ++i) q[i] = std::clamp(q[i], 0.0f, 1.0f);
            const float mine = std::sqrt(SquaredDifference4(Broadcast(LabOfLinear(p)), Broadcast(LabOfLinear(q)))[0]);
            const double exact = DeltaE2000(LabFromLinear(p[0], p[1], p[2]), LabFromLinear(q[0], q[1], q[2]));
            worst = std::max(worst, std::fabs(mine - exact) / std::max(exact, 1.0));
        }
    EXPECT_LT(worst, 0.02);
}

TEST(PaletteChoice, TheChoiceIsTheNearestOfAllEightCandidates) {
    const ChoiceTables choice(GamePalette());
    int differ = 0;
    for (const Float4 target : Targets(60000)) {
        const ChoiceTables::Cell& cell = choice.CellOf(target);
        const Lab4 lab = Broadcast(LabOfLinear(target));
        int best = 0;
        float least = 1e30f;
        for (int k = 0; k < ChoiceTables::kCandidates; k += 4) {
            const size_t j = size_t(k);
            const Float4 d = SquaredDifference4(
                lab, Lab4{Load4(&cell.L[j]), Load4(&cell.A[j]), Load4(&cell.B[j]), Load4(&cell.C[j])});
            for (int i = 0; i < 4; ++i)
                if (d[i] < least) {
                    least = d[i];
                    best = k + i;
                }
        }
        differ += choice.Choose(cell, target) != cell.index[size_t(best)];
    }
    EXPECT_EQ(differ, 0);
}

// The diffusion chooses by a grid of every other sRGB level: where that is
// not the nearest candidate, it is nearly as near.
TEST(PaletteChoice, TheGridsChoiceIsAboutAsNearAsTheNearest) {
    const MappingPalette palette = GamePalette();
    const ChoiceTables choice(palette);
    const std::vector<Float4> targets = Targets(60000);
    int differ = 0;
    double worst = 0, lost = 0;
    for (const Float4 target : targets) {
        const uint8_t nearest = choice.Choose(choice.CellOf(target), target), grid = choice.ChooseOnGrid(target);
        if (grid == nearest) continue;
        ++differ;
        const LabColour lab = LabFromLinear(target[0], target[1], target[2]);
        const double loss = DeltaE2000(lab, LabFromSrgb(palette.colours[grid])) -
                            DeltaE2000(lab, LabFromSrgb(palette.colours[nearest]));
        worst = std::max(worst, loss);
        lost += loss;
    }
    EXPECT_LT(differ, int(targets.size()) / 10);
    EXPECT_LT(worst, 2.5);
    EXPECT_LT(lost / double(targets.size()), 0.05);
}

}  // namespace
}  // namespace morvex::detail
