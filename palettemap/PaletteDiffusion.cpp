// Error diffusion onto the palette, and the search after it that lowers
// the error the eye sees through a slight blur. Both take a fitted picture
// of 4 bytes a pixel (red, green, blue, one not read) and write palette
// indices.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>
#if defined(__SSE2__) && defined(__x86_64__)
#define MORVEX_SSE2 1
#include <emmintrin.h>
#endif

#include "palettemap/ColourSpace.h"
#include "palettemap/MappingTables.h"

namespace morvex::detail {
namespace {

// Four floats worked on at once (the compiler's vector extension: SSE on
// x86, NEON on ARM, plain code elsewhere).
using Float4 = float __attribute__((vector_size(16)));

// The fitted picture's pixels: red, green, blue and a byte not read.
constexpr size_t kPixelBytes = 4;

// The table a diffusing pixel's choice is read from: 6 bits a channel,
// each cell the entry (1-254, a repeated colour never) nearest to its
// centre in plain red, green, blue distance, the lower index on a tie.
// Filled whole on first use: each block of 4x4x4 cells first keeps the
// few entries that can be nearest anywhere in it.
constexpr int kTableBits = 6;
constexpr int kTableShift = 8 - kTableBits;
constexpr int kBlockBits = 2;

size_t TableCell(int r, int g, int b) {
    return (size_t(r >> kTableShift) << (2 * kTableBits)) | (size_t(g >> kTableShift) << kTableBits) | size_t(b >> kTableShift);
}

std::vector<uint8_t> BuildTable(const MappingPalette& palette) {
    struct Entry {
        int rgb[3];
        int index;
    };
    std::vector<Entry> entries;
    for (const uint8_t i : palette.choosable) {
        const RgbColour c = palette.colours[i];
        entries.push_back({{c.r, c.g, c.b}, i});
    }
    auto squared = [](const int* rgb, const double* p) {
        double d = 0;
        for (int c = 0; c < 3; ++c) d += (rgb[c] - p[c]) * (rgb[c] - p[c]);
        return d;
    };
    constexpr int side = 1 << kTableBits, blockSide = 1 << kBlockBits, step = 1 << kTableShift;
    std::vector<uint8_t> cells(size_t(1) << (3 * kTableBits));
    std::vector<const Entry*> candidates;
    for (int br = 0; br < side; br += blockSide)
        for (int bg = 0; bg < side; bg += blockSide)
            for (int bb = 0; bb < side; bb += blockSide) {
                // Cell centres lie within radius of the block's centre: an
                // entry farther than the nearest one plus twice that is
                // nearest to none of them.
                const double centre[3] = {(br + blockSide / 2.0) * step, (bg + blockSide / 2.0) * step, (bb + blockSide / 2.0) * step};
                const double radius = std::sqrt(3.0) * (blockSide - 1) * step / 2.0;
                double nearest = 1e30;
                for (const Entry& e : entries) nearest = std::min(nearest, squared(e.rgb, centre));
                const double reach = std::sqrt(nearest) + 2 * radius + 1e-6;
                candidates.clear();
                for (const Entry& e : entries)
                    if (squared(e.rgb, centre) <= reach * reach) candidates.push_back(&e);
                for (int r = br; r < br + blockSide; ++r)
                    for (int g = bg; g < bg + blockSide; ++g)
                        for (int b = bb; b < bb + blockSide; ++b) {
                            const int at[3] = {r * step + step / 2, g * step + step / 2, b * step + step / 2};
                            int best = 1 << 30, index = 0;
                            for (const Entry* e : candidates) {
                                int d = 0;
                                for (int c = 0; c < 3; ++c) d += (e->rgb[c] - at[c]) * (e->rgb[c] - at[c]);
                                if (d < best || (d == best && e->index < index)) {
                                    best = d;
                                    index = e->index;
                                }
                            }
                            cells[TableCell(at[0], at[1], at[2])] = uint8_t(index);
                        }
            }
    return cells;
}


// Serpentine Floyd-Steinberg on the fitted picture's own 8-bit values: each
// pixel's error goes to the neighbours not yet mapped, the direction of the
// rows changing every row. Errors are kept in sixteenths, in 16-bit lanes:
// the shares of an error add up to 16 of them, so no sum passes 16 * 255.
//
// A pixel's choice waits for the error of the one before it: a chain the
// processor cannot run ahead of. So the rows are cut into bands of equal
// height, diffused side by side a pixel of each in turn, which gives it
// independent work while it waits; two bands share a vector, red, green,
// blue and 0 of one in lanes 0-3 and of the other in lanes 4-7. No error
// crosses from one band into the next; each band warms up instead (below).
using Short8 = int16_t __attribute__((vector_size(16)));

// The red, green, blue of two pixels (4 bytes each, the fourth not read).
Short8 LoadPair(const uint8_t* a, const uint8_t* b) {
#if MORVEX_SSE2
    uint32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    const __m128i both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(x & 0xFFFFFFu)), _mm_cvtsi32_si128(int(y & 0xFFFFFFu)));
    return Short8(_mm_unpacklo_epi8(both, _mm_setzero_si128()));
#else
    return Short8{int16_t(a[0]), int16_t(a[1]), int16_t(a[2]), 0, int16_t(b[0]), int16_t(b[1]), int16_t(b[2]), 0};
#endif
}

// The table cells of the two colours of a pair (each channel 0-255).
void CellsOfPair(Short8 t, size_t* a, size_t* b) {
#if MORVEX_SSE2
    // (r >> 2) * 4096 + (g >> 2) * 64 and b >> 2, for each pixel, summed.
    const __m128i weights = _mm_setr_epi16(1 << (2 * kTableBits), 1 << kTableBits, 1, 0, 1 << (2 * kTableBits), 1 << kTableBits, 1, 0);
    const __m128i parts = _mm_madd_epi16(_mm_srli_epi16(__m128i(t), kTableShift), weights);
    const __m128i sums = _mm_add_epi32(parts, _mm_shuffle_epi32(parts, _MM_SHUFFLE(2, 3, 0, 1)));
    const uint64_t both = uint64_t(_mm_cvtsi128_si64(_mm_shuffle_epi32(sums, _MM_SHUFFLE(3, 1, 2, 0))));
    *a = size_t(uint32_t(both));
    *b = size_t(both >> 32);
#else
    *a = TableCell(t[0], t[1], t[2]);
    *b = TableCell(t[4], t[5], t[6]);
#endif
}

// The palette's colours, red, green, blue, 0 as 16-bit lanes.
std::array<uint64_t, 256> PaletteLanes(const MappingPalette& palette) {
    std::array<uint64_t, 256> v{};
    for (size_t i = 0; i < palette.colours.size(); ++i) {
        const RgbColour c = palette.colours[i];
        v[i] = uint64_t(c.r) | uint64_t(c.g) << 16 | uint64_t(c.b) << 32;
    }
    return v;
}

Short8 PaletteOfPair(const std::array<uint64_t, 256>& lanes, uint8_t a, uint8_t b) {
#if MORVEX_SSE2
    return Short8(_mm_unpacklo_epi64(_mm_cvtsi64_si128(int64_t(lanes[a])), _mm_cvtsi64_si128(int64_t(lanes[b]))));
#else
    auto lane = [&](uint8_t i, int k) { return int16_t((lanes[i] >> (16 * k)) & 0xFFFF); };
    return Short8{lane(a, 0), lane(a, 1), lane(a, 2), 0, lane(b, 0), lane(b, 1), lane(b, 2), 0};
#endif
}

// Each band first diffuses the rows just above it, the last rows of the
// band before it (the first band: its own first rows, in mirror order),
// keeping only their errors, so that it starts with errors much like those
// it would have had from above: otherwise each seam would show.
constexpr int kWarmRows = 2;
// Bands shorter than this would cost more in warming than they give.
constexpr int kMinBandRows = 8;

// The picture as 2 * Pairs bands of rows each (4 bytes a pixel).
template <int Pairs>
void DiffuseBands(const uint8_t* table, const std::array<uint64_t, 256>& colours, const uint8_t* rgbx, uint8_t* out,
                  int width, int rows) {
    constexpr int kBandCount = 2 * Pairs;
    const ptrdiff_t line = ptrdiff_t(width) + 2;  // a pixel of margin at each end
    // above: what the row above left for this row, in each pair of bands;
    // below: what this row leaves for the next. Every pixel of below is
    // written once a row, so neither needs clearing.
    std::vector<Short8> above(size_t(line) * Pairs, Short8{}), below(size_t(line) * Pairs, Short8{});
    std::vector<uint8_t> dropped(static_cast<size_t>(width));  // the indices of warming rows
    const Short8 zero{}, top{255, 255, 255, 255, 255, 255, 255, 255}, half{8, 8, 8, 8, 8, 8, 8, 8};
    for (int r = -kWarmRows; r < rows; ++r) {
        const uint8_t* in[kBandCount];
        uint8_t* to[kBandCount];
        for (int b = 0; b < kBandCount; ++b) {
            const int y = b * rows + r;
            const int source = y < 0 ? std::min(-1 - y, kBandCount * rows - 1) : y;
            in[b] = rgbx + size_t(source) * size_t(width) * 4;
            to[b] = r < 0 ? dropped.data() : out + size_t(y) * size_t(width);
        }
        const bool forward = (r + kWarmRows) % 2 == 0;
        const ptrdiff_t step = forward ? 1 : -1;
        const ptrdiff_t start = forward ? 0 : width - 1;
        // The share for the next pixel of the row, with the half that rounds
        // it; what the pixel below and behind has (it still takes the
        // current pixel's share), and what the pixel below has.
        Short8 carry[Pairs], belowBehind[Pairs] = {}, belowHere[Pairs] = {};
        for (Short8& c : carry) c = half;
        ptrdiff_t x = start;
        const Short8* e = above.data() + 1 + start;
        Short8* done = below.data() + 1 + start - step;
        for (int i = 0; i < width; ++i, x += step, e += step, done += step) {
#pragma GCC unroll 8
            for (int k = 0; k < Pairs; ++k) {
                Short8 t = LoadPair(in[2 * k] + 4 * x, in[2 * k + 1] + 4 * x) + ((e[k * line] + carry[k]) >> 4);
                t = t < zero ? zero : t;
                t = t > top ? top : t;
                size_t cellA, cellB;
                CellsOfPair(t, &cellA, &cellB);
                const uint8_t indexA = table[cellA], indexB = table[cellB];
                to[2 * k][x] = indexA;
                to[2 * k + 1][x] = indexB;
                const Short8 err = t - PaletteOfPair(colours, indexA, indexB);
                carry[k] = err * 7 + half;
                done[k * line] = belowBehind[k] + err * 3;
                belowBehind[k] = belowHere[k] + err * 5;
                belowHere[k] = err;
            }
        }
        for (int k = 0; k < Pairs; ++k) done[k * line] = belowBehind[k];
        above.swap(below);
    }
}

void Diffuse(const uint8_t* table, const std::array<uint64_t, 256>& colours, const uint8_t* rgbx, int width, int height,
             uint8_t* out) {
    auto cut = [&](auto pairs) {
        constexpr int count = 2 * decltype(pairs)::value;
        if (height % count != 0 || height < count * kMinBandRows) return false;
        DiffuseBands<decltype(pairs)::value>(table, colours, rgbx, out, width, height / count);
        return true;
    };
    if (cut(std::integral_constant<int, 4>{}) || cut(std::integral_constant<int, 2>{}) || cut(std::integral_constant<int, 1>{}))
        return;
    // Too short or odd to cut: the picture is one band, paired with a blank
    // one whose result is dropped.
    const size_t pixels = size_t(width) * size_t(height);
    std::vector<uint8_t> padded(pixels * 8, 0), both(pixels * 2);
    std::copy(rgbx, rgbx + pixels * 4, padded.begin());
    DiffuseBands<1>(table, colours, padded.data(), both.data(), width, height);
    std::copy(both.begin(), both.begin() + ptrdiff_t(pixels), out);
}

// After the diffusion, a search that judges the face as the eye sees it
// from a little way off: through a blur of about a pixel in linear light.
// The squared difference of the blurred face and the blurred picture,
// weighted at each pixel by how much a step of each channel changes
// CIELAB lightness, chroma and hue there (scaled as CIEDE2000 scales
// them), is lowered by moving single pixels to one of the few entries
// nearest the one they have, wherever that lowers it. One sweep over every
// fifth pixel of each row (the pattern shifting from row to row) keeps most
// of the gain of full sweeps at a fraction of their cost: every third
// gains a little more (about 2% of the error) and costs half again as much.
constexpr int kRefineRadius = 1;
constexpr int kRefineSide = 2 * kRefineRadius + 1;
constexpr int kNeighbours = 4;
constexpr int kRefineEvery = 5;

struct RefineTables {
    std::array<Float4, 256> linear{};  // red, green, blue, 0
    // Each 8-bit level of a channel in linear light, in that channel's lane.
    std::array<std::array<Float4, 256>, 3> levels{};
    std::array<std::array<uint8_t, kNeighbours>, 256> neighbours{};
    std::array<float, kRefineSide * kRefineSide> kernel{};
    float kernelSquares = 0;
    // For each entry and its neighbours: the step to the neighbour times -2
    // (red, green, blue), and the products of its channels times the sum of
    // the squared kernel (xx, yy, zz, 2xy, 2xz, 2yz), so that a move's
    // change of the error is a sum of nine products.
    // Each Float4 holds the four neighbours.
    struct Steps {
        Float4 step[3];
        Float4 products[6];
        Float4 move[kNeighbours];  // the change of the face's linear red, green, blue, 0
    };
    std::array<Steps, 256> steps{};

    explicit RefineTables(const MappingPalette& palette) {
        const std::array<float, 256>& toLinear = LinearLevels();
        std::array<LabColour, 256> lab{};
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) levels[size_t(c)][size_t(i)][c] = toLinear[size_t(i)];
        for (size_t i = 0; i < palette.colours.size(); ++i) {
            const RgbColour colour = palette.colours[i];
            linear[i][0] = toLinear[colour.r];
            linear[i][1] = toLinear[colour.g];
            linear[i][2] = toLinear[colour.b];
            lab[i] = LabFromLinear(linear[i][0], linear[i][1], linear[i][2]);
        }
        for (const uint8_t i : palette.choosable) {
            std::vector<std::pair<double, int>> order;
            for (const uint8_t j : palette.choosable) {
                if (j == i) continue;
                const double dL = lab[i].L - lab[j].L, da = lab[i].a - lab[j].a, db = lab[i].b - lab[j].b;
                order.push_back({dL * dL + da * da + db * db, j});
            }
            std::sort(order.begin(), order.end());
            // A palette of fewer choosable entries than neighbours repeats the last.
            for (int k = 0; k < kNeighbours; ++k)
                neighbours[i][size_t(k)] = order.empty() ? i : uint8_t(order[std::min(size_t(k), order.size() - 1)].second);
        }
        float sum = 0;
        for (int dy = -kRefineRadius; dy <= kRefineRadius; ++dy)
            for (int dx = -kRefineRadius; dx <= kRefineRadius; ++dx) {
                const float w = std::exp(-0.5f * float(dx * dx + dy * dy));
                kernel[size_t((dy + kRefineRadius) * kRefineSide + dx + kRefineRadius)] = w;
                sum += w;
            }
        for (float& w : kernel) {
            w /= sum;
            kernelSquares += w * w;
        }
        for (const uint8_t i : palette.choosable)
            for (int k = 0; k < kNeighbours; ++k) {
                float d[3];
                for (int c = 0; c < 3; ++c) d[c] = linear[neighbours[i][size_t(k)]][size_t(c)] - linear[i][size_t(c)];
                Steps& s = steps[i];
                for (int c = 0; c < 3; ++c) {
                    s.step[c][k] = -2 * d[c];
                    s.move[k][c] = d[c];
                }
                s.products[0][k] = kernelSquares * d[0] * d[0];
                s.products[1][k] = kernelSquares * d[1] * d[1];
                s.products[2][k] = kernelSquares * d[2] * d[2];
                s.products[3][k] = 2 * kernelSquares * d[0] * d[1];
                s.products[4][k] = 2 * kernelSquares * d[0] * d[2];
                s.products[5][k] = 2 * kernelSquares * d[1] * d[2];
            }
    }
};


// The weights of the squared difference at a linear colour: the symmetric
// matrix W^T W (xx, yy, zz, xy, xz, yz) where W maps a step of linear
// red, green, blue to lightness, chroma and hue steps as CIEDE2000 counts them.
std::array<float, 6> PerceptualWeights(const float* rgb) {
    static constexpr double m[3][3] = {{0.4124564 / 0.95047, 0.3575761 / 0.95047, 0.1804375 / 0.95047},
                                       {0.2126729, 0.7151522, 0.0721750},
                                       {0.0193339 / 1.08883, 0.1191920 / 1.08883, 0.9503041 / 1.08883}};
    double f[3], df[3];
    for (int k = 0; k < 3; ++k) {
        const double t = std::max(0.0, m[k][0] * rgb[0] + m[k][1] * rgb[1] + m[k][2] * rgb[2]);
        if (t > 216.0 / 24389.0) {
            f[k] = std::cbrt(t);
            df[k] = 1.0 / (3.0 * f[k] * f[k]);
        } else {
            f[k] = (24389.0 / 27.0 * t + 16.0) / 116.0;
            df[k] = 24389.0 / 27.0 / 116.0;
        }
    }
    const double L = 116.0 * f[1] - 16.0, a = 500.0 * (f[0] - f[1]), b = 200.0 * (f[1] - f[2]);
    double rows[3][3];
    for (int c = 0; c < 3; ++c) {
        const double gx = df[0] * m[0][c], gy = df[1] * m[1][c], gz = df[2] * m[2][c];
        rows[0][c] = 116.0 * gy;
        rows[1][c] = 500.0 * (gx - gy);
        rows[2][c] = 200.0 * (gy - gz);
    }
    const double chroma = std::sqrt(a * a + b * b);
    const double ua = chroma > 1e-6 ? a / chroma : 1.0, ub = chroma > 1e-6 ? b / chroma : 0.0;
    const double l50 = (L - 50.0) * (L - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * chroma, sh = 1.0 + 0.015 * chroma;
    double w[3][3];
    for (int c = 0; c < 3; ++c) {
        w[0][c] = rows[0][c] / sl;
        w[1][c] = (ua * rows[1][c] + ub * rows[2][c]) / sc;
        w[2][c] = (-ub * rows[1][c] + ua * rows[2][c]) / sh;
    }
    auto dot = [&](int i, int j) { return float(w[0][i] * w[0][j] + w[1][i] * w[1][j] + w[2][i] * w[2][j]); };
    return {dot(0, 0), dot(1, 1), dot(2, 2), dot(0, 1), dot(0, 2), dot(1, 2)};
}

// The weights at the colours of a cube of 4 bits a channel, filled once.
constexpr int kWeightBits = 3;
// Each as the columns of the matrix (red, green, blue, 0).
using Weights = std::array<Float4, 3>;
const std::vector<Weights>& WeightTable() {
    static const std::vector<Weights> table = [] {
        const std::array<float, 256>& toLinear = LinearLevels();
        std::vector<Weights> t(size_t(1) << (3 * kWeightBits));
        const int shift = 8 - kWeightBits, half = 1 << (shift - 1), mask = (1 << kWeightBits) - 1;
        for (size_t i = 0; i < t.size(); ++i) {
            const float rgb[3] = {toLinear[size_t(((int(i) >> (2 * kWeightBits)) << shift) + half)],
                                  toLinear[size_t((((int(i) >> kWeightBits) & mask) << shift) + half)],
                                  toLinear[size_t(((int(i) & mask) << shift) + half)]};
            const std::array<float, 6> m = PerceptualWeights(rgb);  // xx, yy, zz, xy, xz, yz
            t[i] = {Float4{m[0], m[3], m[4], 0}, Float4{m[3], m[1], m[5], 0}, Float4{m[4], m[5], m[2], 0}};
        }
        return t;
    }();
    return table;
}

// The search keeps the blurred error (picture minus face, in linear light)
// of only the rows around the one it works on: the blurred error of row y+1
// is made, from rows not yet searched, just before row y is searched, and
// each move then updates the rows it reaches. Each row has a pixel of
// margin at either end, and the rows above the first and below the last
// are a row of margin: margins read as nothing, and what a move leaves in
// them is cleared before the next row is searched.
constexpr int kRingRows = 4;
static_assert(kRefineRadius == 1 && kNeighbours == 4, "the search below is written for a 3x3 blur and 4 neighbours");

class BlurredError {
public:
    BlurredError(const RefineTables& refine, const uint8_t* rgbx, int width, int height, const uint8_t* out)
        : m_refine(refine), m_rgb(rgbx), m_width(width), m_height(height), m_out(out), m_line(size_t(width) + 2),
          m_across(kRingRows * m_line), m_blurred((kRingRows + 1) * m_line) {
        const float* kernel = refine.kernel.data();
        // The kernel's middle row, as taps of one dimension.
        const float sum = kernel[3] + kernel[4] + kernel[5];
        m_side = kernel[3] / sum;
        m_middle = kernel[4] / sum;
    }

    float Side() const { return m_side; }
    float Middle() const { return m_middle; }

    // Makes row y's blurred error; the rows before it must have been made.
    // The row below is blurred across in the same sweep.
    void Make(int y) {
        const int up = std::max(0, y - 1), down = std::min(m_height - 1, y + 1);
        while (m_acrossDone < (down > y ? y : down)) BlurAcross<false>(++m_acrossDone);
        if (m_acrossDone < down) {
            BlurAcross<true>(++m_acrossDone);
            return;
        }
        const Float4 *a = AcrossRow(up), *b = AcrossRow(y), *c = AcrossRow(down);
        Float4* o = Row(y);
        const float side = m_side, middle = m_middle;  // not to be read again after each store
        for (int x = 0; x < m_width; ++x) o[x] = side * (a[x] + c[x]) + middle * b[x];
    }

    // Row y (-1 and height are the margin row), with its margins cleared.
    Float4* ClearedRow(int y) {
        Float4* row = y < 0 || y >= m_height ? &m_blurred[kRingRows * m_line] + 1 : Row(y);
        if (y < 0 || y >= m_height)
            std::fill(row - 1, row + m_width + 1, Float4{});
        else
            row[-1] = row[m_width] = Float4{};
        return row;
    }

private:
    Float4* Row(int y) { return &m_blurred[size_t(y % kRingRows) * m_line] + 1; }
    const Float4* AcrossRow(int y) const { return &m_across[size_t(y % kRingRows) * m_line]; }

    // Blurs row y's difference across; with MakeAbove, makes the blurred
    // error of row y-1 in the same sweep.
    template <bool MakeAbove>
    void BlurAcross(int y) {
        const RefineTables& refine = m_refine;
        const uint8_t* s = m_rgb + kPixelBytes * size_t(y) * size_t(m_width);
        const uint8_t* chosen = m_out + size_t(y) * size_t(m_width);
        auto difference = [&](int x) {
            const uint8_t* p = s + kPixelBytes * size_t(x);
            return (refine.levels[0][p[0]] + refine.levels[1][p[1]]) + (refine.levels[2][p[2]] - refine.linear[chosen[x]]);
        };
        Float4* o = &m_across[size_t(y % kRingRows) * m_line];
        const Float4* twoUp = MakeAbove ? AcrossRow(std::max(0, y - 2)) : nullptr;
        const Float4* oneUp = MakeAbove ? AcrossRow(y - 1) : nullptr;
        Float4* above = MakeAbove ? Row(y - 1) : nullptr;
        const float side = m_side, middle = m_middle;
        const int width = m_width;
        auto put = [&](int x, Float4 across) {
            o[x] = across;
            if constexpr (MakeAbove) above[x] = side * (twoUp[x] + across) + middle * oneUp[x];
        };
        // The edge pixels are repeated beyond the edges.
        Float4 left = difference(0), here = left;
        for (int x = 0; x + 1 < width; ++x) {
            const Float4 right = difference(x + 1);
            put(x, side * (left + right) + middle * here);
            left = here;
            here = right;
        }
        put(width - 1, side * (left + here) + middle * here);
    }

    const RefineTables& m_refine;
    const uint8_t* m_rgb;
    int m_width, m_height;
    const uint8_t* m_out;
    size_t m_line;
    std::vector<Float4> m_across, m_blurred;
    int m_acrossDone = -1;
    float m_side = 0, m_middle = 0;
};

using Int4 = int32_t __attribute__((vector_size(16)));

// Bit k set where lane k of the mask is all ones.
int LaneBits(Int4 mask) {
#if MORVEX_SSE2
    return _mm_movemask_ps(__m128(mask));
#else
    return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
}

// The smallest of the lanes, in every lane.
Float4 Lowest(Float4 v) {
    const Float4 pairs = __builtin_shufflevector(v, v, 1, 0, 3, 2);
    const Float4 low = v < pairs ? v : pairs;
    const Float4 halves = __builtin_shufflevector(low, low, 2, 3, 0, 1);
    return low < halves ? low : halves;
}

void Refine(const RefineTables& refine, const uint8_t* rgbx, int width, int height, uint8_t* out) {
    const std::vector<Weights>& weightTable = WeightTable();
    constexpr int shift = 8 - kWeightBits;
    BlurredError error(refine, rgbx, width, height, out);
    // The kernel is the product of its taps across and down.
    const float side = error.Side(), middle = error.Middle();
    const float corner = side * side, edge = side * middle, centre = middle * middle;
    error.Make(0);
    for (int y = 0; y < height; ++y) {
        if (y + 1 < height) error.Make(y + 1);
        Float4* up = error.ClearedRow(y - 1);
        Float4* mid = error.ClearedRow(y);
        Float4* down = error.ClearedRow(y + 1);
        for (int x = y % kRefineEvery; x < width; x += kRefineEvery) {
            // The error blurred once more: how the weighted error changes
            // as the pixel's colour does.
            const Float4 g = side * (side * ((up[x - 1] + up[x + 1]) + (down[x - 1] + down[x + 1])) +
                                     middle * (up[x] + down[x])) +
                             middle * (side * (mid[x - 1] + mid[x + 1]) + middle * mid[x]);
            const size_t q = size_t(y) * size_t(width) + size_t(x);
            const uint8_t* s = rgbx + kPixelBytes * q;
            const Weights& w = weightTable[(size_t(s[0] >> shift) << (2 * kWeightBits)) |
                                           (size_t(s[1] >> shift) << kWeightBits) | size_t(s[2] >> shift)];
            const Float4 a = (w[0] * g[0] + w[1] * g[1]) + w[2] * g[2];
            const uint8_t current = out[q];
            const RefineTables::Steps& steps = refine.steps[current];
            // xx, yy, zz, xy, xz, yz of the weights.
            const Float4 gains = ((w[0][0] * steps.products[0] + w[1][1] * steps.products[1]) +
                                  (w[2][2] * steps.products[2] + w[0][1] * steps.products[3])) +
                                 ((w[0][2] * steps.products[4] + w[1][2] * steps.products[5]) +
                                  ((a[0] * steps.step[0] + a[1] * steps.step[1]) + a[2] * steps.step[2]));
            // Which neighbour is best, and whether moving to it pays, cannot
            // be foreseen, so neither is a branch: the move is made either
            // way, of no length where it does not pay.
            const Float4 lowest = Lowest(gains);
            const int chosen = __builtin_ctz(unsigned(LaneBits(gains == lowest) | 8));  // the last lane for a NaN
            const Int4 pays = lowest < Float4{};  // alike in every lane
            const uint8_t next = refine.neighbours[current][size_t(chosen)];
            out[q] = uint8_t(current + ((next - current) & -(LaneBits(pays) & 1)));
            const Float4 move = Float4(Int4(steps.move[chosen]) & pays);
            // The row above is searched no more (the next pixel searched in
            // this row lies beyond this one's reach), so only the rows
            // from here down are updated.
            static_assert(kRefineEvery > 2 * kRefineRadius);
            const Float4 byCorner = corner * move, byEdge = edge * move, byCentre = centre * move;
            mid[x - 1] -= byEdge;
            mid[x] -= byCentre;
            mid[x + 1] -= byEdge;
            down[x - 1] -= byCorner;
            down[x] -= byEdge;
            down[x + 1] -= byCorner;
        }
    }
}

}  // namespace

struct DiffusionTables {
    explicit DiffusionTables(const MappingPalette& palette)
        : cells(BuildTable(palette)), lanes(PaletteLanes(palette)), refine(palette) {}
    std::vector<uint8_t> cells;
    std::array<uint64_t, 256> lanes;
    RefineTables refine;
};

std::shared_ptr<DiffusionTables> MakeDiffusionTables(const MappingPalette& palette) {
    return std::make_shared<DiffusionTables>(palette);
}

void DiffuseOntoPalette(const DiffusionTables& tables, const uint8_t* rgbx, int width, int height, uint8_t* out) {
    Diffuse(tables.cells.data(), tables.lanes, rgbx, width, height, out);
    Refine(tables.refine, rgbx, width, height, out);
}

}  // namespace morvex::detail
