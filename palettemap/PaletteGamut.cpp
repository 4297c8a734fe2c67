#include "palettemap/PaletteGamut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "palettemap/ColourSpace.h"
#include "palettemap/FloatCiede2000.h"
#include "palettemap/FloatVector.h"

namespace morvex::detail {
namespace {

using Vec = std::array<double, 3>;

Vec Minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }

// Colours are within 0-1: what lies nearer a plane than this is on it.
constexpr double kFlat = 1e-9;

// A side of the hull: the plane normal . x = offset, the normal outwards
// and of unit length, its corners counter-clockwise seen from outside.
struct Side {
    int a, b, c;
    Vec normal;
    double offset;
};

bool MakeSide(const std::vector<Vec>& p, int a, int b, int c, Side& side) {
    const Vec n = Cross(Minus(p[size_t(b)], p[size_t(a)]), Minus(p[size_t(c)], p[size_t(a)]));
    const double length = Length(n);
    if (length < kFlat) return false;
    side = {a, b, c, {n[0] / length, n[1] / length, n[2] / length}, 0};
    side.offset = Dot(side.normal, p[size_t(a)]);
    return true;
}

// The convex hull's sides, by adding the points one at a time: the sides
// a new point sees go, and new sides join it to the edge round them. Empty
// when the points span no solid.
std::vector<Side> ConvexHull(const std::vector<Vec>& p) {
    const int n = int(p.size());
    if (n < 4) return {};
    // A first solid of four points far apart.
    int i1 = 0;
    for (int i = 1; i < n; ++i)
        if (Length(Minus(p[size_t(i)], p[0])) > Length(Minus(p[size_t(i1)], p[0]))) i1 = i;
    int i2 = -1;
    double farthest = kFlat;
    const Vec along = Minus(p[size_t(i1)], p[0]);
    for (int i = 0; i < n; ++i) {
        const double d = Length(Cross(along, Minus(p[size_t(i)], p[0])));
        if (d > farthest) farthest = d, i2 = i;
    }
    if (i2 < 0) return {};
    const Vec across = Cross(along, Minus(p[size_t(i2)], p[0]));
    int i3 = -1;
    farthest = kFlat * Length(across);
    for (int i = 0; i < n; ++i) {
        const double d = std::fabs(Dot(across, Minus(p[size_t(i)], p[0])));
        if (d > farthest) farthest = d, i3 = i;
    }
    if (i3 < 0) return {};
    const int first[4] = {0, i1, i2, i3};
    Vec centre{};
    for (const int i : first)
        for (int k = 0; k < 3; ++k) centre[size_t(k)] += p[size_t(i)][size_t(k)] / 4;
    std::vector<Side> sides;
    const int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    for (const auto& f : faces) {
        Side side;
        MakeSide(p, first[f[0]], first[f[1]], first[f[2]], side);
        if (Dot(side.normal, centre) > side.offset) MakeSide(p, first[f[0]], first[f[2]], first[f[1]], side);
        sides.push_back(side);
    }
    for (int i = 0; i < n; ++i) {
        if (i == 0 || i == i1 || i == i2 || i == i3) continue;
        std::set<std::pair<int, int>> edges;  // the directed edges of the sides the point sees
        std::vector<Side> kept;
        for (const Side& s : sides) {
            if (Dot(s.normal, p[size_t(i)]) - s.offset > kFlat) {
                edges.insert({s.a, s.b});
                edges.insert({s.b, s.c});
                edges.insert({s.c, s.a});
            } else {
                kept.push_back(s);
            }
        }
        if (edges.empty()) continue;  // inside
        for (const auto& [a, b] : edges) {
            if (edges.count({b, a})) continue;  // between two sides it sees
            Side side;
            if (MakeSide(p, a, b, i, side)) kept.push_back(side);
        }
        sides.swap(kept);
    }
    return sides;
}

// A colour this near a side's plane, or nearer, is on the hull.
constexpr float kOnSide = 1e-6f;

// The Y row of the colour space's matrix (the white's Y is 1).
float Luminance(Float4 c) {
    constexpr float r = float(kLinearToXyz[1][0]), g = float(kLinearToXyz[1][1]), b = float(kLinearToXyz[1][2]);
    return r * c[0] + g * c[1] + b * c[2];
}

}  // namespace

PaletteGamut::PaletteGamut(const std::vector<Float4>& entries) {
    std::vector<Vec> points;
    for (const Float4& e : entries) points.push_back({e[0], e[1], e[2]});
    const std::vector<Side> sides = ConvexHull(points);
    if (sides.empty()) return;
    double lowest = 0, highest = 1;
    for (const Side& s : sides) {
        m_sides.push_back(Float4{float(s.normal[0]), float(s.normal[1]), float(s.normal[2]), float(s.offset)});
        // Along the greys (t, t, t) the side bounds t from above or below.
        const double slope = s.normal[0] + s.normal[1] + s.normal[2];
        if (slope > kFlat) highest = std::min(highest, s.offset / slope);
        else if (slope < -kFlat) lowest = std::max(lowest, s.offset / slope);
        else if (s.offset < 0) lowest = 1, highest = 0;
    }
    m_lowestGrey = float(lowest);
    m_highestGrey = float(highest);
    for (const Float4& e : entries) m_middle += e / float(entries.size());
    // A side some colour of a cell lies beyond has a corner of the cell
    // beyond it (the cell is a box in linear light too).
    const std::array<float, 256>& toLinear = LinearLevels();
    m_cellStart.reserve(size_t(kCells) * kCells * kCells + 1);
    for (int r = 0; r < kCells; ++r)
        for (int g = 0; g < kCells; ++g)
            for (int b = 0; b < kCells; ++b) {
                m_cellStart.push_back(uint32_t(m_cellSides.size()));
                std::vector<size_t> beyondSides;
                // The corner farthest along a side's normal takes, in each
                // channel, the end with the larger product: as a sum of
                // rounded products grows with each of them, it is the
                // corner whose sum is the largest, to the bit.
                const int last = (1 << kShift) - 1;
                const Float4 low{toLinear[size_t(r << kShift)], toLinear[size_t(g << kShift)], toLinear[size_t(b << kShift)], 0};
                const Float4 high{toLinear[size_t((r << kShift) + last)], toLinear[size_t((g << kShift) + last)],
                                  toLinear[size_t((b << kShift) + last)], 0};
                for (size_t k = 0; k < m_sides.size(); ++k) {
                    const Float4 side = m_sides[k];
                    const Float4 atLow = side * low, atHigh = side * high;
                    const Float4 farthest = atLow > atHigh ? atLow : atHigh;
                    if (farthest[0] + farthest[1] + farthest[2] - side[3] > kOnSide) beyondSides.push_back(k);
                }
                for (size_t first = 0; first < beyondSides.size(); first += 4) {
                    SideGroup group{Float4{}, Float4{}, Float4{}, Float4{} + std::numeric_limits<float>::infinity()};
                    for (size_t j = 0; j < 4 && first + j < beyondSides.size(); ++j) {
                        const Float4 side = m_sides[beyondSides[first + j]];
                        group.x[j] = side[0];
                        group.y[j] = side[1];
                        group.z[j] = side[2];
                        group.offset[j] = side[3];
                    }
                    m_cellSides.push_back(group);
                }
            }
    m_cellStart.push_back(uint32_t(m_cellSides.size()));
}

// From the grey of the colour's luminance (the nearest grey inside, or the
// entries' mean when the hull holds no grey) towards the colour, as far as
// the hull reaches: it leaves the hull through the side nearest along the
// way of those the colour lies beyond.
Float4 PaletteGamut::Moved(size_t cell, Float4 linear) const {
    float share = 1;
    bool outside = false;
    Float4 anchor = m_middle;
    if (m_lowestGrey <= m_highestGrey) {
        const float y = std::clamp(Luminance(linear), m_lowestGrey, m_highestGrey);
        anchor = Float4{y, y, y, 0};
    }
    const Float4 away = linear - anchor;
    // Each side as Dot3 takes it, four at a time: the same sums.
    Float4 shares = Float4{} + share;
    using Int4 = int32_t __attribute__((vector_size(16)));
    Int4 beyondAny{};
    for (uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
        const SideGroup& g = m_cellSides[k];
        const Int4 beyond = (g.x * linear[0] + g.y * linear[1] + g.z * linear[2]) - g.offset > kOnSide;
        beyondAny |= beyond;
        const Float4 towards = g.x * away[0] + g.y * away[1] + g.z * away[2];
        const Float4 reach = (g.offset - (g.x * anchor[0] + g.y * anchor[1] + g.z * anchor[2])) / towards;
        const Int4 counts = beyond & (towards > 0);
        const Float4 candidate = counts ? reach : Float4{} + 1.0f;
        shares = candidate < shares ? candidate : shares;
    }
    outside = (beyondAny[0] | beyondAny[1] | beyondAny[2] | beyondAny[3]) != 0;
    share = std::min(std::min(shares[0], shares[1]), std::min(shares[2], shares[3]));
    if (!outside) return linear;
    return anchor + std::max(share, 0.0f) * away;
}

}  // namespace morvex::detail
