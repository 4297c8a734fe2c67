#include "palettemap/PaletteChoice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>

namespace morvex::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

double Pow7(double v) {
    const double v2 = v * v;
    return v2 * v2 * v2 * v;
}

// CIEDE2000's stretch of a at a mean chroma.
double Stretch(double meanChroma) {
    const double c7 = Pow7(meanChroma);
    return 1.0 + 0.5 * (1.0 - std::sqrt(c7 / (c7 + 6103515625.0)));  // 25^7
}

// The form from CIEDE2000's means: lightness, the stretch of a, chroma and
// hue (radians) of the stretched colours.
LabMetric FormFromMeans(double meanL, double stretch, double meanChroma, double meanHue) {
    const double l50 = (meanL - 50.0) * (meanL - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double h = meanHue;
    const double t = 1.0 - 0.17 * std::cos(h - 30 * kDegree) + 0.24 * std::cos(2 * h) + 0.32 * std::cos(3 * h + 6 * kDegree) -
                     0.20 * std::cos(4 * h - 63 * kDegree);
    const double sc = 1.0 + 0.045 * meanChroma, sh = 1.0 + 0.015 * meanChroma * t;
    const double hDeg = h / kDegree;
    const double theta = 30.0 * kDegree * std::exp(-((hDeg - 275.0) / 25.0) * ((hDeg - 275.0) / 25.0));
    const double c7 = Pow7(meanChroma);
    const double rt = -std::sin(2 * theta) * 2.0 * std::sqrt(c7 / (c7 + 6103515625.0));
    // In the stretched a, b plane: the chroma step along u, the hue step
    // across it, and the rotation's cross term.
    const double ux = std::cos(h), uy = std::sin(h);
    const double m00 = ux * ux / (sc * sc) + uy * uy / (sh * sh) - rt * ux * uy / (sc * sh);
    const double m11 = uy * uy / (sc * sc) + ux * ux / (sh * sh) + rt * ux * uy / (sc * sh);
    const double m01 = ux * uy / (sc * sc) - ux * uy / (sh * sh) + rt * (ux * ux - uy * uy) / (2 * sc * sh);
    // Its symmetric square root, and the stretch of a folded in.
    const double det = std::sqrt(std::max(0.0, m00 * m11 - m01 * m01));
    const double norm = std::sqrt(m00 + m11 + 2 * det);
    const double s00 = (m00 + det) / norm, s11 = (m11 + det) / norm, s01 = m01 / norm;
    LabMetric metric;
    metric.lightness = float(1.0 / sl);
    metric.ab[0][0] = float(s00 * stretch);
    metric.ab[0][1] = float(s01);
    metric.ab[1][0] = float(s01 * stretch);
    metric.ab[1][1] = float(s11);
    return metric;
}

double HueOf(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = std::atan2(b, a);
    return h < 0 ? h + 2 * kPi : h;
}

PerceptualFrame FrameOfLinear(const double* rgb) {
    double f[3], df[3];
    for (int k = 0; k < 3; ++k) {
        const double t = std::max(0.0, kLinearToXyz[k][0] * rgb[0] + kLinearToXyz[k][1] * rgb[1] + kLinearToXyz[k][2] * rgb[2]);
        if (t > 216.0 / 24389.0) {
            f[k] = std::cbrt(t);
            df[k] = 1.0 / (3.0 * f[k] * f[k]);
        } else {
            f[k] = (24389.0 / 27.0 * t + 16.0) / 116.0;
            df[k] = 24389.0 / 27.0 / 116.0;
        }
    }
    const LabColour lab{116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2])};
    const LabMetric metric = MetricAt(lab);
    PerceptualFrame frame{};
    for (int c = 0; c < 3; ++c) {
        const double gx = df[0] * kLinearToXyz[0][c], gy = df[1] * kLinearToXyz[1][c], gz = df[2] * kLinearToXyz[2][c];
        const double dL = 116.0 * gy, da = 500.0 * (gx - gy), db = 200.0 * (gy - gz);
        frame.lightness[c] = float(metric.lightness * dL);
        frame.redGreen[c] = float(metric.ab[0][0] * da + metric.ab[0][1] * db);
        frame.yellowBlue[c] = float(metric.ab[1][0] * da + metric.ab[1][1] * db);
    }
    return frame;
}

// About CIEDE2000 without its rotation of blues, squared: enough to find
// the few entries worth deciding between exactly.
float RoughDifference(const LabColour& p, double pChroma, const LabColour& q, double qChroma) {
    const double meanL = 0.5 * (p.L + q.L) - 50.0, meanC = 0.5 * (pChroma + qChroma);
    const double sl = 1.0 + 0.015 * meanL * meanL / std::sqrt(20.0 + meanL * meanL);
    const double sc = 1.0 + 0.045 * meanC, sh = 1.0 + 0.015 * meanC;
    const double dL = p.L - q.L, dC = pChroma - qChroma, da = p.a - q.a, db = p.b - q.b;
    const double dH2 = std::max(0.0, da * da + db * db - dC * dC);
    return float(dL * dL / (sl * sl) + dC * dC / (sc * sc) + dH2 / (sh * sh));
}

// The entries a cell's candidates are chosen from by CIEDE2000.
constexpr size_t kShortList = 16;

// How much farther from a candidate a colour of the cell may be by
// CIEDE2000 than the candidate is from the cell's centre, over their
// distance by the form at the centre: CIEDE2000 keeps to the triangle
// inequality only about, and the form holds only about over half a cell.
constexpr float kReachSlack = 1.3f;

}  // namespace

LabMetric MetricAt(const LabColour& c) {
    const double stretch = Stretch(std::hypot(c.a, c.b));
    const double a = stretch * c.a;
    return FormFromMeans(c.L, stretch, std::hypot(a, c.b), HueOf(c.b, a));
}

ChoiceTables::ChoiceTables(const MappingPalette& palette) : m_choosable(palette.choosable) {
    const std::array<float, 256>& toLinear = LinearLevels();
    for (int i = 0; i <= kLevelSteps; ++i) m_levels[size_t(i)] = LinearToSrgbLevel(float(i) / kLevelSteps);
    for (size_t i = 0; i < palette.colours.size(); ++i) {
        const RgbColour c = palette.colours[i];
        m_linear[i] = Float4{toLinear[c.r], toLinear[c.g], toLinear[c.b], 0};
        const double rgb[3] = {m_linear[i][0], m_linear[i][1], m_linear[i][2]};
        m_entryFrames[i] = FrameOfLinear(rgb);
    }
    for (const uint8_t i : m_choosable) {
        m_lab.push_back(LabFromSrgb(palette.colours[i]));
        m_chroma.push_back(std::hypot(m_lab.back().a, m_lab.back().b));
    }
    constexpr int side = 1 << kFrameBits;
    m_frames.resize(size_t(side) * side * side);
    for (int r = 0; r < side; ++r)
        for (int g = 0; g < side; ++g)
            for (int b = 0; b < side; ++b) {
                const int centre[3] = {r, g, b};
                double rgb[3];
                for (int c = 0; c < 3; ++c) rgb[c] = SrgbToLinear(((centre[c] << kFrameShift) + ((1 << kFrameShift) - 1) / 2.0) / 255.0);
                m_frames[FrameCell(uint8_t(r << kFrameShift), uint8_t(g << kFrameShift), uint8_t(b << kFrameShift))] =
                    FrameOfLinear(rgb);
            }
    std::vector<float> spacing;
    for (const uint8_t i : m_choosable) {
        float nearest = 1e30f;
        for (const uint8_t j : m_choosable)
            if (j != i) nearest = std::min(nearest, FrameLength(m_entryFrames[i], m_linear[j] - m_linear[i]));
        if (nearest < 1e30f) spacing.push_back(nearest);
    }
    if (!spacing.empty()) {
        std::nth_element(spacing.begin(), spacing.begin() + ptrdiff_t(spacing.size() / 2), spacing.end());
        m_spacing = spacing[spacing.size() / 2];
    }
    const size_t cells = size_t(1) << (3 * kCellBits);
    m_cells.reset(new Cell[cells]);
    m_cellState.reset(new std::atomic<uint8_t>[cells]);
    for (size_t i = 0; i < cells; ++i) m_cellState[i].store(0, std::memory_order_relaxed);
    for (size_t k = 0; k < m_gridLinear.size(); ++k)
        m_gridLinear[k] = float(SrgbToLinear(((k << kGridShift) + (1 << kGridShift) / 2.0 - 0.5) / 255.0));
    const size_t points = size_t(1) << (3 * kGridBits);
    m_unmade = 255;
    for (int i = 255; i >= 0; --i)
        if (std::find(m_choosable.begin(), m_choosable.end(), uint8_t(i)) == m_choosable.end()) m_unmade = uint8_t(i);
    m_gridChoice.reset(static_cast<uint8_t*>(std::calloc(points, 1)));
    if (!m_gridChoice) throw std::bad_alloc();
    if (m_unmade != 0) std::memset(m_gridChoice.get(), m_unmade, points);
}

void ChoiceTables::FreeMemory::operator()(uint8_t* p) const { std::free(p); }

ChoiceTables::~ChoiceTables() = default;

void ChoiceTables::Fill(size_t cell) const {
    constexpr int shift = 8 - kCellBits, mask = (1 << kCellBits) - 1;
    const int levels[3] = {int(cell >> (2 * kCellBits)), int((cell >> kCellBits) & mask), int(cell & mask)};
    double rgb[3];
    for (int c = 0; c < 3; ++c) rgb[c] = SrgbToLinear(((levels[c] << shift) + (1 << shift) / 2.0 - 0.5) / 255.0);
    const LabColour centre = LabFromLinear(rgb[0], rgb[1], rgb[2]);
    const double centreChroma = std::hypot(centre.a, centre.b);
    // A short list by a rough difference, then the nearest of it by CIEDE2000.
    const size_t count = m_choosable.size();
    std::array<std::pair<float, uint8_t>, 256> order;
    for (size_t k = 0; k < count; ++k)
        order[k] = {RoughDifference(centre, centreChroma, m_lab[k], m_chroma[k]), uint8_t(k)};
    const size_t listed = std::min(count, kShortList);
    std::partial_sort(order.begin(), order.begin() + ptrdiff_t(listed), order.begin() + ptrdiff_t(count));
    for (size_t k = 0; k < listed; ++k) order[k].first = float(DeltaE2000(centre, m_lab[order[k].second]));
    std::sort(order.begin(), order.begin() + ptrdiff_t(listed));
    const size_t kept = std::min(listed, size_t(kCandidates));
    Cell& into = m_cells[cell];
    into.centre = Float4{float(rgb[0]), float(rgb[1]), float(rgb[2]), 0};
    into.centreFrame = FrameOfLinear(rgb);
    for (size_t k = 0; k < size_t(kCandidates); ++k) {
        const size_t at = kept ? order[std::min(k, kept - 1)].second : 0;
        const uint8_t index = kept ? m_choosable[at] : 0;
        const LabColour lab = kept ? m_lab[at] : LabColour{};
        into.index[k] = index;
        into.reach[k] = kept ? order[std::min(k, kept - 1)].first : 0.0f;
        into.L[k] = float(lab.L);
        into.A[k] = float(lab.a);
        into.B[k] = float(lab.b);
        into.C[k] = kept ? float(m_chroma[at]) : 0.0f;
        into.r[k] = m_linear[index][0];
        into.g[k] = m_linear[index][1];
        into.b[k] = m_linear[index][2];
    }
}

// The target is near the cell's centre, and by about the triangle
// inequality no candidate is farther from it than from the centre by more
// than the distance between the two, nor nearer by less. So where the
// nearest to the centre stays the nearest even so, it is the choice
// without another difference (one pixel in six). Else the first four
// candidates, those nearest to the centre, are weighed by CIEDE2000, and
// the other four only where one of them could be nearer to the target than
// the best of the first four: where the target is far enough from the
// centre towards them. Most pixels need only the first four.
uint8_t ChoiceTables::Choose(const Cell& cell, Float4 target) const {
    static_assert(kCandidates == 8, "the candidates are two vectors");
    const float fromCentre = kReachSlack * FrameLength(cell.centreFrame, target - cell.centre);
    if (cell.reach[0] + fromCentre < cell.reach[1] - fromCentre) return cell.index[0];
    const Lab4 lab = Broadcast(LabOfLinear(target));
    auto entries = [&cell](size_t j) {
        return Lab4{Load4(&cell.L[j]), Load4(&cell.A[j]), Load4(&cell.B[j]), Load4(&cell.C[j])};
    };
    const Float4 first = SquaredDifference4(lab, entries(0));
    int best = LeastLane(first, first);
    const float least = first[best];
    const float beyond = cell.reach[4] - fromCentre;
    if (beyond <= 0 || least > beyond * beyond) {
        const Float4 second = SquaredDifference4(lab, entries(4));
        const int lane = LeastLane(second, second);
        if (second[lane] < least) best = 4 + lane;
    }
    return cell.index[size_t(best)];
}

uint8_t ChoiceTables::MakeGridChoice(int r, int g, int b) const {
    std::atomic_ref<uint8_t> slot(m_gridChoice[GridSlot(r, g, b)]);
    // Two threads may both make it: they make the same.
    const Float4 point{m_gridLinear[size_t(r)], m_gridLinear[size_t(g)], m_gridLinear[size_t(b)], 0};
    const uint8_t chosen = Choose(CellOf(point), point);
    if (chosen != m_unmade) slot.store(chosen, std::memory_order_relaxed);
    return chosen;
}


const PerceptualFrame& ChoiceTables::FrameAt(Float4 linear) const {
    int level[3];
    Levels(linear, level);
    return FrameAt(uint8_t(level[0]), uint8_t(level[1]), uint8_t(level[2]));
}

size_t ChoiceTables::CellIndex(Float4 linear) const {
    constexpr int shift = 8 - kCellBits;
    int level[3];
    Levels(linear, level);
    return (size_t(level[0] >> shift) << (2 * kCellBits)) | (size_t(level[1] >> shift) << kCellBits) |
           size_t(level[2] >> shift);
}

const ChoiceTables::Cell& ChoiceTables::CellAt(size_t cell) const {
    // 0: empty, 1: being filled, 2: ready.
    std::atomic<uint8_t>& state = m_cellState[cell];
    uint8_t now = state.load(std::memory_order_acquire);
    if (now == 2) return m_cells[cell];
    if (now == 0 && state.compare_exchange_strong(now, 1, std::memory_order_acquire)) {
        Fill(cell);
        state.store(2, std::memory_order_release);
        return m_cells[cell];
    }
    // Another thread fills it: a matter of microseconds.
    while (state.load(std::memory_order_acquire) != 2) std::this_thread::yield();
    return m_cells[cell];
}

}  // namespace morvex::detail
