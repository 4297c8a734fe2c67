// The refinement after error diffusion. The eye sees a face through a
// blur that depends on how far it is: the error it sees is the face's
// error (face minus reference, in CIELAB-like lightness, red-green and
// yellow-blue parts at each pixel's colour) filtered by the eye's
// response, lightness through a Näsänen-type filter (a response falling
// as exp(-f / fc) with the frequency) and the two chroma parts through a
// wider Gaussian, as the eye resolves less detail in colour than in
// lightness; the lightness of a patch counts more again (kPatchLightness).
// The refinement lowers the sum of the squares of that seen
// error (direct binary search): each pixel in turn, in a random order that
// makes no lattice, moves to the entry near its colour that lowers it most,
// if any does. One sweep over every pixel takes most of the gain on a large
// face: a second lowers the error about 7% more (S-CIELAB) and costs about
// a quarter again. Small and tiny faces, where a sweep costs a tenth of the
// large one's or less, get a second (their error falls by about a tenth).
//
// The change of the sum when pixel m changes by d (its three parts) is
// sum over the parts k of d_k (2 C_k(m) + d_k K_k(0)), where K_k is the
// autocorrelation of part k's filter and C_k the part's error convolved
// with it; C is kept up to date as pixels change.
#include "palettemap/PaletteRefine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "palettemap/ColourSpace.h"
#include "palettemap/FixedPixels.h"
#include "palettemap/ScratchPool.h"
#include "palettemap/VectorPath.h"

// Float8 values live only within the loops built for each processor,
// never passed through a call: GCC's note on passing them differently with
// and without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace morvex::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

// How a face is looked at: 240 pixels make about 6 degrees (a face 6 cm
// wide on a screen 60 cm away), so 40 pixels a degree.
constexpr double kPixelsPerDegree = 40.0;
// Näsänen's lightness response exp(-f / (c ln L + d)) (c = 0.525, d = 3.91)
// at a screen's mean luminance of about 50 cd/m2: 6 cycles a degree.
constexpr double kLightnessCutoff = 6.0;
// The chroma parts: a Gaussian of this standard deviation, in degrees
// (1.6 pixels at 40 pixels a degree).
constexpr double kChromaSpread = 0.04;

// The filters are sampled this far from their centre (pixels), and their
// autocorrelations kept this far.
constexpr int kLightnessReach = 4;
constexpr int kLightnessRadius = 5;
constexpr int kChromaReach = 5;
constexpr int kChromaRadius = 5;
constexpr int kMargin = kChromaRadius;
// Kernel rows are padded to whole vectors.
constexpr int kLightnessRow = 12;  // 2 * 5 + 1 = 11 taps
constexpr int kChromaRow = 12;     // 11 taps
static_assert(kLightnessRow >= 2 * kLightnessRadius + 1 && kLightnessRow % 4 == 0);
static_assert(kChromaRow >= 2 * kChromaRadius + 1 && kChromaRow % 4 == 0);

// Sweeps (see above): one, and two for pictures of at most kFewPixels.
constexpr int kSweeps = 1;
constexpr int kFewPixelSweeps = 2;
constexpr size_t kFewPixels = 64 * 80;
constexpr size_t kAhead = 8;
// A move must lower the sum by more than this to be made (rounding).
constexpr float kLeastGain = 1e-5f;

// The autocorrelation (within radius) of a filter sampled on a square of
// side taps, into rows of rowLength.
std::vector<double> Autocorrelation(const std::vector<double>& h, int side, int radius, int rowLength) {
    std::vector<double> out(size_t(2 * radius + 1) * size_t(rowLength), 0.0);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            double c = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const int y2 = y + dy, x2 = x + dx;
                    if (y2 >= 0 && y2 < side && x2 >= 0 && x2 < side) c += h[size_t(y * side + x)] * h[size_t(y2 * side + x2)];
                }
            out[size_t((dy + radius) * rowLength + dx + radius)] = c;
        }
    return out;
}

// The lightness of a patch of the face (the mean over kPatch x kPatch
// pixels) counts kPatchLightness times again. The eye model alone lets the
// refinement buy a colour nearer a saturated one the palette cannot reach
// with darker entries: the face comes out darker than the picture, more so
// where its colours lie far beyond the palette (grass, flowers, dusk skies;
// 0.7 L* on average over photographs, 0.18 with this). A patch's lightness
// the palette can always match, and a face darker or paler than its picture
// is plain at any distance. Much more (6 and up) holds the patches' means so
// tightly that a mixture of two entries half and half settles into a
// checkerboard in small faces.
constexpr int kPatch = kLightnessRadius + 1;
constexpr double kPatchLightness = 5.0;

struct Filters {
    // The autocorrelations of the unit sum filters (so a flat error counts
    // whole) in rows of kLightnessRow and kChromaRow, the lightness one with
    // the patch's added.
    std::vector<float> lightness, chroma;

    Filters() {
        // Lightness: the Poisson kernel a / (2 pi (a^2 + r^2)^1.5), whose
        // transform is exp(-2 pi a f).
        const double a = kPixelsPerDegree / (2 * kPi * kLightnessCutoff);
        constexpr int lightSide = 2 * kLightnessReach + 1;
        std::vector<double> h(size_t(lightSide) * lightSide);
        double sum = 0;
        for (int y = 0; y < lightSide; ++y)
            for (int x = 0; x < lightSide; ++x) {
                const double r2 =
                    double((x - kLightnessReach) * (x - kLightnessReach) + (y - kLightnessReach) * (y - kLightnessReach));
                sum += h[size_t(y * lightSide + x)] = a / (2 * kPi * std::pow(a * a + r2, 1.5));
            }
        for (double& v : h) v /= sum;
        std::vector<double> l = Autocorrelation(h, lightSide, kLightnessRadius, kLightnessRow);
        // The patch's mean is a box filter; its autocorrelation a pyramid.
        for (int dy = -kLightnessRadius; dy <= kLightnessRadius; ++dy)
            for (int dx = -kLightnessRadius; dx <= kLightnessRadius; ++dx) {
                const double overlap = double(kPatch - std::abs(dx)) * double(kPatch - std::abs(dy));
                if (overlap > 0)
                    l[size_t((dy + kLightnessRadius) * kLightnessRow + dx + kLightnessRadius)] +=
                        kPatchLightness * overlap / double(kPatch * kPatch * kPatch * kPatch);
            }
        lightness.assign(l.begin(), l.end());
        const double sigma = kChromaSpread * kPixelsPerDegree;
        constexpr int chromaSide = 2 * kChromaReach + 1;
        std::vector<double> g(size_t(chromaSide) * chromaSide);
        sum = 0;
        for (int y = 0; y < chromaSide; ++y)
            for (int x = 0; x < chromaSide; ++x) {
                const double r2 = double((x - kChromaReach) * (x - kChromaReach) + (y - kChromaReach) * (y - kChromaReach));
                sum += g[size_t(y * chromaSide + x)] = std::exp(-0.5 * r2 / (sigma * sigma));
            }
        for (double& v : g) v /= sum;
        const std::vector<double> c = Autocorrelation(g, chromaSide, kChromaRadius, kChromaRow);
        chroma.assign(c.begin(), c.end());
        // The Gaussian's autocorrelation is a Gaussian too, the product of
        // its row and its column: the middle row, over the centre's root.
        const double root = std::sqrt(c[size_t(kChromaRadius * kChromaRow + kChromaRadius)]);
        for (int d = -kChromaRadius; d <= kChromaRadius; ++d)
            chromaRow[size_t(d + kChromaRadius)] = float(c[size_t(kChromaRadius * kChromaRow + d + kChromaRadius)] / root);
    }
    float chromaRow[2 * kChromaRadius + 1];
};

const Filters& EyeFilters() {
    static const Filters filters;
    return filters;
}

// One part's convolved error, with kMargin pixels round the picture (and
// room for a padded kernel row beyond the right margin).
class Plane {
public:
    // Sized for a picture, its margins zero; its memory is kept from one
    // picture to the next. Cleared only for a picture of another size: the
    // error's planes are written inside their margins alone, and a seen
    // plane's margins are never read (its inside is made whole from the
    // error before it is read), so a plane of the same size is ready as it
    // is (clearing six planes a face cost more than the lightness filter's
    // first pass).
    void Reset(int width, int height) {
        const size_t stride = size_t(width) + 2 * kMargin + kChromaRow;
        const size_t size = stride * (size_t(height) + 2 * kMargin);
        if (stride == m_stride && size == m_data.size()) return;
        m_stride = stride;
        m_data.assign(size, 0.0f);
    }
    float* Row(int y) { return m_data.data() + (ptrdiff_t(y) + kMargin) * ptrdiff_t(m_stride) + kMargin; }
    const float* Row(int y) const { return m_data.data() + (ptrdiff_t(y) + kMargin) * ptrdiff_t(m_stride) + kMargin; }
    // Floats from one row to the next.
    ptrdiff_t Stride() const { return ptrdiff_t(m_stride); }

private:
    size_t m_stride = 0;
    std::vector<float> m_data;
};

// The error's parts and the same convolved, as the refinement keeps them.
struct ErrorPlanes {
    Plane error[3], seen[3];
};

// The hot loops below are written once on vectors of eight floats and
// built twice (RefineLoops): for processors with AVX2, in its 8-float
// registers, and for any other as pairs of 4-float ones. Every lane does
// the same operations in the same order either way (no fused multiply-add,
// no reordered sums), so both give the same faces to the bit.
#define MORVEX_HOT MORVEX_VECTOR_INLINE

// Adds d[p] times the kernel (rows of kKernelRow floats, radius taps each
// side) round (x, y) to each plane p (the two chroma parts share theirs).
constexpr int kKernelRow = 12;
static_assert(kLightnessRow == kKernelRow && kChromaRow == kKernelRow);

template <size_t N>
MORVEX_HOT void AddKernel(Plane* const (&planes)[N], const float (&d)[N], int x, int y, const float* kernel, int radius) {
    float* rows[N];
    for (size_t p = 0; p < N; ++p) rows[p] = planes[p]->Row(y - radius) + x - radius;
    for (int dy = -radius; dy <= radius; ++dy) {
        const float* k = kernel + size_t(dy + radius) * size_t(kKernelRow);
        const Float8 w8 = Load8(k);
        const Float4 w4 = Load4(k + 8);
        for (size_t p = 0; p < N; ++p) {
            float* row = rows[p];
            Store8(row, Load8(row) + d[p] * w8);
            Store4(row + 8, Load4(row + 8) + d[p] * w4);
            rows[p] += planes[p]->Stride();
        }
    }
}

// seen = error convolved with the kernel (rows of kKernelRow floats, radius
// taps each side, as the lightness kernel, which is no product of a row and
// a column): each output vector sums its taps in registers, each tap's
// weight in every lane.
// Two rows of output at once, which share all but one of their rows of
// input: each input vector is loaded once for both (each output still sums
// its taps in the same order). And Columns vectors of each row at once:
// each sum waits on the one before it, and one sum alone would leave the
// processor waiting on every addition.
template <int Columns>
MORVEX_HOT void ConvolveRowPair(const Plane& error, const float* kernel, int radius, int x, int y, float* o0, float* o1) {
    const int side = 2 * radius + 1;
    Float8 sum0[Columns] = {}, sum1[Columns] = {};
    // Whole vectors: the row has room beyond its end.
    {
        const float* e = error.Row(y - radius) + x - radius;
        for (int dx = 0; dx < side; ++dx)
            #pragma GCC unroll 4
            for (int c = 0; c < Columns; ++c) sum0[c] += kernel[dx] * Load8(e + 8 * c + dx);
    }
    for (int dy = 1; dy < side; ++dy) {
        const float* e = error.Row(y + dy - radius) + x - radius;
        const float* k0 = kernel + size_t(dy) * size_t(kKernelRow);
        const float* k1 = k0 - kKernelRow;
        for (int dx = 0; dx < side; ++dx)
            #pragma GCC unroll 4
            for (int c = 0; c < Columns; ++c) {
                const Float8 v = Load8(e + 8 * c + dx);
                sum0[c] += k0[dx] * v;
                sum1[c] += k1[dx] * v;
            }
    }
    {
        const float* e = error.Row(y + side - radius) + x - radius;
        const float* k1 = kernel + size_t(side - 1) * size_t(kKernelRow);
        for (int dx = 0; dx < side; ++dx)
            #pragma GCC unroll 4
            for (int c = 0; c < Columns; ++c) sum1[c] += k1[dx] * Load8(e + 8 * c + dx);
    }
    #pragma GCC unroll 4
    for (int c = 0; c < Columns; ++c) {
        Store8(o0 + x + 8 * c, sum0[c]);
        Store8(o1 + x + 8 * c, sum1[c]);
    }
}

constexpr int kConvolveColumns = 4;

MORVEX_HOT void Convolve(const Plane& error, const float* kernel, int radius, int width, int height, Plane& seen) {
    const int side = 2 * radius + 1;
    const int vectors = (width + 7) / 8;
    const int blocked = vectors / kConvolveColumns * kConvolveColumns * 8;
    int y = 0;
    for (; y + 1 < height; y += 2) {
        float* o0 = seen.Row(y);
        float* o1 = seen.Row(y + 1);
        int x = 0;
        for (; x < blocked; x += 8 * kConvolveColumns)
            ConvolveRowPair<kConvolveColumns>(error, kernel, radius, x, y, o0, o1);
        for (; x < width; x += 8) ConvolveRowPair<1>(error, kernel, radius, x, y, o0, o1);
    }
    for (; y < height; ++y) {
        float* o = seen.Row(y);
        for (int x = 0; x < width; x += 8) {
            Float8 sum{};
            for (int dy = 0; dy < side; ++dy) {
                const float* e = error.Row(y + dy - radius) + x - radius;
                const float* k = kernel + size_t(dy) * size_t(kKernelRow);
                for (int dx = 0; dx < side; ++dx) sum += k[dx] * Load8(e + dx);
            }
            Store8(o + x, sum);
        }
    }
}

// The lane (0-7) of the least of eight values, if it is below bound; -1
// otherwise. Most visits move nothing: one comparison of the eight says so.
MORVEX_HOT int Least(Float8 v, float bound) {
    const Float4 low = Low4(v), high = High4(v);
    if (!AnyBelow(low < high ? low : high, bound)) return -1;
    const int lane = LeastLane(low, high);
    return v[lane] < bound ? lane : -1;
}

// The 64-bit generator of the visiting order (splitmix64): the same order
// for every picture of a size.
uint64_t NextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Every pixel once in a random order (the same for every picture of a
// size), kept for the size it was last made for. The order is stratified by
// rows: each row's pixels, shuffled, take one place in each of width
// successive rounds, the rows' turns shuffled within a round. An order
// shuffled whole visits some rows early more than others, and as the same
// order serves every picture of a size those rows then differ alike in
// every face: a seam.
struct VisitingOrder {
    struct Place {
        uint32_t index;
        uint32_t x, y;  // the mapper maps to any size
    };
    std::vector<Place> order;
    int width = 0, height = 0;

    const std::vector<Place>& For(int w, int h) {
        if (width != w || height != h) {
            const size_t count = size_t(w) * size_t(h);
            uint64_t random = 0x4D6F72766578ull;
            auto shuffle = [&random](std::vector<uint32_t>& v, size_t first, size_t n) {
                for (size_t i = n; i > 1; --i) std::swap(v[first + i - 1], v[first + size_t(NextRandom(random) % i)]);
            };
            // Each row's columns shuffled: row y's place in round r is
            // columns[y * w + r].
            std::vector<uint32_t> columns(count), rows(static_cast<size_t>(h));
            for (size_t i = 0; i < count; ++i) columns[i] = uint32_t(i % size_t(w));
            for (int y = 0; y < h; ++y) shuffle(columns, size_t(y) * size_t(w), size_t(w));
            for (int y = 0; y < h; ++y) rows[size_t(y)] = uint32_t(y);
            order.resize(count);
            size_t k = 0;
            for (int round = 0; round < w; ++round) {
                shuffle(rows, 0, rows.size());
                for (const uint32_t y : rows) {
                    const uint32_t x = columns[size_t(y) * size_t(w) + size_t(round)];
                    order[k++] = {y * uint32_t(w) + x, x, y};
                }
            }
            width = w;
            height = h;
        }
        return order;
    }
};

// What the refinement's loops work on.
struct RefineWork {
    const ChoiceTables* choice;
    Plane* error;  // the three parts
    Plane* seen;
    const float* lightness;  // the kernels at the strength
    const float* chroma;
    const float* chromaRow;  // the chroma kernel's row, unscaled
    float lightnessCentre, chromaCentre, strength;
    std::vector<float>* across;  // the chroma filter's first pass
    // The pixels in the order of the visits, and each pixel's candidates
    // and frame in the order of the picture.
    const VisitingOrder::Place* visits;
    size_t visitCount;
    const ChoiceTables::Cell* const* cells;
    const PerceptualFrame* const* frames;
    int width, height, sweeps;
    uint8_t* out;
};

// The chroma filter's row, across (step 1) or down (step a row's floats)
// from the centre in: Columns vectors into out, each its taps' sum in
// order.
template <int Columns>
MORVEX_HOT void RowTaps(const float* in, ptrdiff_t step, const float* taps, float* out) {
    Float8 sum[Columns] = {};
    for (int d = -kChromaRadius; d <= kChromaRadius; ++d)
        #pragma GCC unroll 4
        for (int c = 0; c < Columns; ++c) sum[c] += taps[d + kChromaRadius] * Load8(in + d * step + 8 * c);
    #pragma GCC unroll 4
    for (int c = 0; c < Columns; ++c) Store8(out + 8 * c, sum[c]);
}

// seen = error convolved with the eye's filters: the lightness part by its
// kernel, the chroma parts by theirs, which is the product of its rows and
// columns but for its centre: strength times the product, and the centre
// whole.
MORVEX_HOT void SeeErrors(RefineWork& w) {
    const int width = w.width, height = w.height;
    Convolve(w.error[0], w.lightness, kLightnessRadius, width, height, w.seen[0]);
    // Rows of whole vectors, with room beyond the last.
    const size_t stride = (size_t(width) + 7) / 8 * 8;
    std::vector<float>& across = *w.across;
    // Every float of it is written before it is read.
    across.resize(stride * size_t(height + 2 * kChromaRadius) + 8);
    const float* taps = w.chromaRow;
    const int blocked = int(stride) / (8 * kConvolveColumns) * (8 * kConvolveColumns);
    for (int part = 1; part < 3; ++part) {
        for (int y = -kChromaRadius; y < height + kChromaRadius; ++y) {
            const float* e = w.error[part].Row(y);
            float* a = &across[size_t(y + kChromaRadius) * stride];
            int x = 0;
            for (; x < blocked; x += 8 * kConvolveColumns) RowTaps<kConvolveColumns>(e + x, 1, taps, a + x);
            for (; x < width; x += 8) RowTaps<1>(e + x, 1, taps, a + x);
        }
        for (int y = 0; y < height; ++y) {
            float* o = w.seen[part].Row(y);
            const float* e = w.error[part].Row(y);
            const float* a = &across[size_t(y + kChromaRadius) * stride];
            int x = 0;
            for (; x < blocked; x += 8 * kConvolveColumns)
                RowTaps<kConvolveColumns>(a + x, ptrdiff_t(stride), taps, o + x);
            for (; x < width; x += 8) RowTaps<1>(a + x, ptrdiff_t(stride), taps, o + x);
            for (x = 0; x < width; x += 8)
                Store8(o + x, w.strength * Load8(o + x) + (1 - w.strength) * w.chromaCentre * Load8(e + x));
        }
    }
}

// The sweeps: each visit moves its pixel to the candidate that lowers the
// seen error most, if any does.
MORVEX_HOT void Sweep(RefineWork& w) {
    const ChoiceTables& choice = *w.choice;
    Plane* seen = w.seen;
    const VisitingOrder::Place* visits = w.visits;
    const size_t visitCount = w.visitCount;
    const ChoiceTables::Cell* const* cells = w.cells;
    const PerceptualFrame* const* frames = w.frames;
    uint8_t* out = w.out;
    const float lightnessCentre = w.lightnessCentre, chromaCentre = w.chromaCentre;
    static_assert(ChoiceTables::kCandidates == 8, "the candidates are one vector of eight");
    for (int sweep = 0; sweep < w.sweeps; ++sweep) {
        size_t moved = 0;
        for (size_t k = 0; k < visitCount; ++k) {
            // What a visit a few ahead will read, asked for now: the order
            // has no locality to lean on. Its candidates and frame are
            // found from their pointers, which are asked for further ahead.
            if (k + 2 * kAhead < visitCount) {
                const uint32_t later = visits[k + 2 * kAhead].index;
                __builtin_prefetch(cells + later);
                __builtin_prefetch(frames + later);
            }
            if (k + kAhead < visitCount) {
                const VisitingOrder::Place& ahead = visits[k + kAhead];
                for (int p = 0; p < 3; ++p) __builtin_prefetch(seen[p].Row(int(ahead.y)) + ahead.x);
                const ChoiceTables::Cell* aheadCell = cells[ahead.index];
                __builtin_prefetch(aheadCell);
                __builtin_prefetch(reinterpret_cast<const char*>(aheadCell) + 64);
                __builtin_prefetch(frames[ahead.index]);
                __builtin_prefetch(out + ahead.index);
            }
            const VisitingOrder::Place& visit = visits[k];
            const uint32_t i = visit.index;
            const int x = int(visit.x), y = int(visit.y);
            const ChoiceTables::Cell& cell = *cells[i];
            const PerceptualFrame& f = *frames[i];
            const Float4 now = choice.Linear(out[i]);
            const float c0 = 2 * seen[0].Row(y)[x], c1 = 2 * seen[1].Row(y)[x], c2 = 2 * seen[2].Row(y)[x];
            const Float8 dr = Load8(cell.r.data()) - now[0];
            const Float8 dg = Load8(cell.g.data()) - now[1];
            const Float8 db = Load8(cell.b.data()) - now[2];
            const Float8 l = f.lightness[0] * dr + f.lightness[1] * dg + f.lightness[2] * db;
            const Float8 a = f.redGreen[0] * dr + f.redGreen[1] * dg + f.redGreen[2] * db;
            const Float8 b = f.yellowBlue[0] * dr + f.yellowBlue[1] * dg + f.yellowBlue[2] * db;
            const Float8 gains = l * (c0 + l * lightnessCentre) + a * (c1 + a * chromaCentre) + b * (c2 + b * chromaCentre);
            const int chosen = Least(gains, -kLeastGain);
            if (chosen < 0) continue;
            out[i] = cell.index[size_t(chosen)];
            ++moved;
            AddKernel({&seen[0]}, {l[chosen]}, x, y, w.lightness, kLightnessRadius);
            AddKernel({&seen[1], &seen[2]}, {a[chosen], b[chosen]}, x, y, w.chroma, kChromaRadius);
        }
        if (moved == 0) break;
    }
}

MORVEX_HOT void RefineLoopsBody(RefineWork& w) {
    SeeErrors(w);
    Sweep(w);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void RefineLoopsWide(RefineWork& w) { RefineLoopsBody(w); }
#endif
void RefineLoopsPlain(RefineWork& w) { RefineLoopsBody(w); }

void RefineLoops(RefineWork& w) {
#if defined(__x86_64__) || defined(__i386__)
    if (UseWideVectors()) return RefineLoopsWide(w);
#endif
    RefineLoopsPlain(w);
}

}  // namespace

void Refine(const ChoiceTables& choice, const uint8_t* rgbx, const PixelChoices& pixels, const FixedPixels& fixed,
            int width, int height, float strength, uint8_t* out) {
    const Filters& filters = EyeFilters();
    const size_t count = size_t(width) * size_t(height);
    // The kernels at this strength: the neighbours' share scaled by it,
    // each pixel's own whole.
    std::vector<float> lightness = filters.lightness, chroma2d = filters.chroma;
    for (float& v : lightness) v *= strength;
    for (float& v : chroma2d) v *= strength;
    const float lightnessCentre = filters.lightness[size_t(kLightnessRadius * kLightnessRow + kLightnessRadius)];
    const float chromaCentre = filters.chroma[size_t(kChromaRadius * kChromaRow + kChromaRadius)];
    lightness[size_t(kLightnessRadius * kLightnessRow + kLightnessRadius)] = lightnessCentre;
    chroma2d[size_t(kChromaRadius * kChromaRow + kChromaRadius)] = chromaCentre;

    const std::vector<const PerceptualFrame*>& frames = pixels.frames;
    const std::vector<const ChoiceTables::Cell*>& cells = pixels.cells;

    // The error's parts, then convolved; the planes live on from picture
    // to picture (fresh ones cost more in page faults than the search).
    Scratch<ErrorPlanes> planes;
    Plane (&error)[3] = planes->error;
    Plane (&seen)[3] = planes->seen;
    for (Plane& plane : error) plane.Reset(width, height);
    for (Plane& plane : seen) plane.Reset(width, height);
    const std::array<float, 256>& toLinear = LinearLevels();
    for (int y = 0; y < height; ++y) {
        float* const parts[3] = {error[0].Row(y), error[1].Row(y), error[2].Row(y)};
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            const uint8_t* p = rgbx + 4 * i;
            const Float4 reference = fixed.IsFixed(i) ? choice.Linear(fixed.Entry(i))
                                                      : Float4{toLinear[p[0]], toLinear[p[1]], toLinear[p[2]], 0};
            const Float4 e = choice.Linear(out[i]) - reference;
            parts[0][x] = Dot3(frames[i]->lightness, e);
            parts[1][x] = Dot3(frames[i]->redGreen, e);
            parts[2][x] = Dot3(frames[i]->yellowBlue, e);
        }
    }

    Scratch<VisitingOrder> visiting;
    const std::vector<VisitingOrder::Place>& order = visiting->For(width, height);
    // Fixed pixels are not visited: the order without them, where there
    // are any.
    Scratch<std::vector<VisitingOrder::Place>> visitScratch;
    std::vector<VisitingOrder::Place>& unfixed = *visitScratch;
    if (fixed.Any()) {
        unfixed.resize(count);
        size_t visitCount = 0;
        for (size_t k = 0; k < count; ++k) {
            unfixed[visitCount] = order[k];
            visitCount += fixed.IsFixed(order[k].index) ? 0 : 1;
        }
        unfixed.resize(visitCount);
    }
    const std::vector<VisitingOrder::Place>& visits = fixed.Any() ? unfixed : order;
    Scratch<std::vector<float>> across;
    RefineWork work{&choice,
                    error,
                    seen,
                    lightness.data(),
                    chroma2d.data(),
                    filters.chromaRow,
                    lightnessCentre,
                    chromaCentre,
                    strength,
                    &*across,
                    visits.data(),
                    visits.size(),
                    cells.data(),
                    frames.data(),
                    width,
                    height,
                    count <= kFewPixels ? kFewPixelSweeps : kSweeps,
                    out};
    RefineLoops(work);
}

}  // namespace morvex::detail
