// The palette entry nearest to a colour by CIEDE2000. A table over the
// colour cube at 6 bits a channel, filled cell by cell as colours arrive,
// answers most colours at once; a cell that lies near the border of two
// entries keeps its few candidates, and each colour in it is decided
// exactly once and remembered in a table of all 2^24 colours.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "facedata/Bitmap.h"
#include "facedata/PictureMapping.h"

namespace morvex {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
// The largest SL of CIEDE2000 (at L = 0 or 100): no difference is smaller
// than the lightness difference divided by it.
constexpr double kMaxLightnessWeight = 1.7475;

struct Lab {
    double L = 0, a = 0, b = 0, C = 0;
};

double SrgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

Lab LabFromLinear(double r, double g, double b) {
    // sRGB primaries, D65 white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    const double fx = f(x), fy = f(y), fz = f(z);
    Lab lab;
    lab.L = 116.0 * fy - 16.0;
    lab.a = 500.0 * (fx - fy);
    lab.b = 200.0 * (fy - fz);
    lab.C = std::sqrt(lab.a * lab.a + lab.b * lab.b);
    return lab;
}

Lab LabFromSrgb(double r, double g, double b) {
    return LabFromLinear(SrgbToLinear(r / 255.0), SrgbToLinear(g / 255.0), SrgbToLinear(b / 255.0));
}

double Pow7(double v) {
    const double v2 = v * v;
    return v2 * v2 * v2 * v;
}

double Hue(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = std::atan2(b, a);
    return h < 0 ? h + 2 * kPi : h;
}

double DeltaE2000(const Lab& p, const Lab& q) {
    constexpr double k25pow7 = 6103515625.0;  // 25^7
    const double cMean = 0.5 * (p.C + q.C);
    const double c7 = Pow7(cMean);
    const double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + k25pow7)));
    const double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
    const double c1 = std::sqrt(a1 * a1 + p.b * p.b), c2 = std::sqrt(a2 * a2 + q.b * q.b);
    const double h1 = Hue(p.b, a1), h2 = Hue(q.b, a2);
    const double dL = q.L - p.L;
    const double dC = c2 - c1;
    const double cc = c1 * c2;
    double dh = 0;
    if (cc != 0) {
        dh = h2 - h1;
        if (dh > kPi) dh -= 2 * kPi;
        else if (dh < -kPi) dh += 2 * kPi;
    }
    const double dH = 2.0 * std::sqrt(cc) * std::sin(dh / 2.0);
    const double lMean = 0.5 * (p.L + q.L);
    const double cpMean = 0.5 * (c1 + c2);
    double hMean = h1 + h2;
    if (cc != 0) {
        if (std::fabs(h1 - h2) <= kPi) hMean = 0.5 * (h1 + h2);
        else if (h1 + h2 < 2 * kPi) hMean = 0.5 * (h1 + h2 + 2 * kPi);
        else hMean = 0.5 * (h1 + h2 - 2 * kPi);
    }
    // T's four cosines from one sine and cosine of the mean hue.
    const double c1h = std::cos(hMean), s1h = std::sin(hMean);
    const double c2h = 2 * c1h * c1h - 1, s2h = 2 * s1h * c1h;
    const double c3h = c2h * c1h - s2h * s1h, s3h = s2h * c1h + c2h * s1h;
    const double c4h = 2 * c2h * c2h - 1, s4h = 2 * s2h * c2h;
    constexpr double kCos30 = 0.86602540378443865, kSin30 = 0.5;
    constexpr double kCos6 = 0.99452189536827334, kSin6 = 0.10452846326765347;
    constexpr double kCos63 = 0.45399049973954675, kSin63 = 0.89100652418836786;
    const double t = 1.0 - 0.17 * (c1h * kCos30 + s1h * kSin30) + 0.24 * c2h + 0.32 * (c3h * kCos6 - s3h * kSin6) -
                     0.20 * (c4h * kCos63 + s4h * kSin63);
    const double hDeg = hMean / kDegree;
    const double dTheta = 30.0 * kDegree * std::exp(-((hDeg - 275.0) / 25.0) * ((hDeg - 275.0) / 25.0));
    const double cp7 = Pow7(cpMean);
    const double rc = 2.0 * std::sqrt(cp7 / (cp7 + k25pow7));
    const double l50 = (lMean - 50.0) * (lMean - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * cpMean;
    const double sh = 1.0 + 0.015 * cpMean * t;
    const double rt = -std::sin(2.0 * dTheta) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(std::max(0.0, l * l + c * c + h * h + rt * c * h));
}

struct Candidate {
    double distance;
    int index;
    bool operator<(const Candidate& o) const { return distance < o.distance || (distance == o.distance && index < o.index); }
};

// Cell entries: kFilled and the entry closest to the cell's centre; kTie
// when another entry may be closer for some colour of the cell, with the
// number of such candidates (closest first, kept beside the table); kMany
// when there are more than kCandidates: the cell's colours are then
// searched in full.
constexpr uint32_t kFilled = 0x80000000u;
constexpr uint32_t kTie = 0x01000000u;
constexpr uint32_t kMany = 0x02000000u;
constexpr int kCandidates = 8;
constexpr int kCountShift = 8;
constexpr int kCellBits = 6;
constexpr int kCellShift = 8 - kCellBits;
constexpr int kCellSide = 1 << kCellShift;
// The triangle inequality holds for CIEDE2000 only about; a tie is called
// a little beyond where it would put it.
constexpr double kMarginSlack = 1.3;

class PaletteMatcher {
public:
    PaletteMatcher()
        : m_cells(size_t(1) << (3 * kCellBits)),
          m_candidates((size_t(1) << (3 * kCellBits)) * kCandidates) {
        m_exact.reset(static_cast<uint8_t*>(std::calloc(size_t(1) << 24, 1)));
        const uint8_t* palette = BuiltInPalette();
        // Entry 0 is the game's key colour; an entry that repeats an
        // earlier colour (255 repeats 254) is never chosen.
        for (int i = 1; i < kPaletteEntries; ++i) {
            bool repeat = false;
            for (int j = 1; j < i && !repeat; ++j)
                repeat = std::equal(palette + 4 * i, palette + 4 * i + 3, palette + 4 * j);
            if (repeat) continue;
            m_entries.push_back({LabFromSrgb(palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]), i});
        }
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.lab.L < b.lab.L; });
        for (const Entry& e : m_entries) m_labByIndex[size_t(e.index)] = e.lab;
        for (auto& cell : m_cells) cell = 0;
    }

    uint32_t CellEntry(uint8_t r, uint8_t g, uint8_t b) {
        const size_t cellIndex = (size_t(r >> kCellShift) << (2 * kCellBits)) | (size_t(g >> kCellShift) << kCellBits) |
                                 size_t(b >> kCellShift);
        std::atomic_ref<uint32_t> cell(m_cells[cellIndex]);
        uint32_t entry = cell.load(std::memory_order_acquire);
        if (!(entry & kFilled)) {
            // The candidates are written before the entry that points to them.
            entry = FillCell(cellIndex, r >> kCellShift, g >> kCellShift, b >> kCellShift);
            cell.store(entry, std::memory_order_release);
        }
        return entry;
    }

    uint8_t Nearest(uint8_t r, uint8_t g, uint8_t b) {
        const uint32_t entry = CellEntry(r, g, b);
        if (!(entry & kTie) || !m_exact) return uint8_t(entry);
        std::atomic_ref<uint8_t> exact(m_exact.get()[(size_t(r) << 16) | (size_t(g) << 8) | b]);
        uint8_t known = exact.load(std::memory_order_relaxed);
        if (known) return known;
        const Lab lab = LabFromSrgb(r, g, b);
        if (entry & kMany) {
            known = uint8_t(Closest(lab)[0].index);
        } else {
            const size_t cellIndex = (size_t(r >> kCellShift) << (2 * kCellBits)) |
                                     (size_t(g >> kCellShift) << kCellBits) | size_t(b >> kCellShift);
            const uint8_t* candidates = &m_candidates[cellIndex * kCandidates];
            const int count = int((entry >> kCountShift) & 0xFu);
            Candidate best{1e9, 0};
            for (int k = 0; k < count; ++k) {
                const uint8_t index = std::atomic_ref<uint8_t>(const_cast<uint8_t&>(candidates[k])).load(std::memory_order_relaxed);
                const Candidate c{DeltaE2000(lab, LabOf(index)), index};
                if (c < best) best = c;
            }
            known = uint8_t(best.index ? best.index : int(entry & 0xFFu));
        }
        exact.store(known, std::memory_order_relaxed);
        return known;
    }

private:
    struct Entry {
        Lab lab;
        int index;
    };

    // The entries closest to the colour, closest first.
    std::array<Candidate, kCandidates + 1> Closest(const Lab& lab) const {
        std::array<Candidate, kCandidates + 1> best;
        best.fill(Candidate{1e9, 0});
        const auto start = std::lower_bound(m_entries.begin(), m_entries.end(), lab.L,
                                            [](const Entry& e, double l) { return e.lab.L < l; });
        auto up = start;
        auto down = start;
        bool upOpen = true, downOpen = true;
        while (upOpen || downOpen) {
            for (int side = 0; side < 2; ++side) {
                const bool goingUp = side == 0;
                bool& open = goingUp ? upOpen : downOpen;
                if (!open) continue;
                if (goingUp ? up == m_entries.end() : down == m_entries.begin()) {
                    open = false;
                    continue;
                }
                const Entry& e = goingUp ? *up++ : *--down;
                if (std::fabs(e.lab.L - lab.L) / kMaxLightnessWeight > best.back().distance) {
                    open = false;
                    continue;
                }
                const Candidate c{DeltaE2000(lab, e.lab), e.index};
                // Kept in order: c goes in at its place, the rest move down.
                for (size_t k = 0; k < best.size(); ++k) {
                    if (!(c < best[k])) continue;
                    for (size_t m = best.size() - 1; m > k; --m) best[m] = best[m - 1];
                    best[k] = c;
                    break;
                }
            }
        }
        return best;
    }

    uint32_t FillCell(size_t cellIndex, int cr, int cg, int cb) {
        const double half = (kCellSide - 1) / 2.0;
        const double r0 = cr * kCellSide, g0 = cg * kCellSide, b0 = cb * kCellSide;
        const Lab centre = LabFromSrgb(r0 + half, g0 + half, b0 + half);
        const std::array<Candidate, kCandidates + 1> best = Closest(centre);
        uint32_t entry = kFilled | uint32_t(best[0].index);
        double radius = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const Lab lab = LabFromSrgb(r0 + (corner & 1 ? kCellSide - 1 : 0), g0 + (corner & 2 ? kCellSide - 1 : 0),
                                        b0 + (corner & 4 ? kCellSide - 1 : 0));
            radius = std::max(radius, DeltaE2000(centre, lab));
        }
        const double margin = 2.0 * radius * kMarginSlack;
        int count = 0;
        while (count < kCandidates + 1 && best[size_t(count)].distance - best[0].distance <= margin) ++count;
        if (count <= 1) return entry;
        if (count > kCandidates) return entry | kTie | kMany;
        uint8_t* candidates = &m_candidates[cellIndex * kCandidates];
        for (int k = 0; k < count; ++k)
            std::atomic_ref<uint8_t>(candidates[k]).store(uint8_t(best[size_t(k)].index), std::memory_order_relaxed);
        return entry | kTie | (uint32_t(count) << kCountShift);
    }

    const Lab& LabOf(int index) const { return m_labByIndex[size_t(index)]; }

    struct FreeDeleter {
        void operator()(uint8_t* p) const { std::free(p); }
    };

    std::vector<Entry> m_entries;  // by lightness
    std::array<Lab, kPaletteEntries> m_labByIndex{};
    std::vector<uint32_t> m_cells;
    std::vector<uint8_t> m_candidates;  // kCandidates a cell, for cells with kTie
    std::unique_ptr<uint8_t, FreeDeleter> m_exact;  // 0: not decided yet (entry 0 is never an answer)
};

PaletteMatcher& Matcher() {
    static PaletteMatcher matcher;
    return matcher;
}

}  // namespace

uint8_t NearestPaletteIndex(uint8_t r, uint8_t g, uint8_t b) { return Matcher().Nearest(r, g, b); }

void MapNearest(const uint8_t* rgb, size_t pixelCount, uint8_t* out) {
    PaletteMatcher& matcher = Matcher();
    for (size_t i = 0; i < pixelCount; ++i, rgb += 3) out[i] = matcher.Nearest(rgb[0], rgb[1], rgb[2]);
}

double ColourDifference(RgbColour a, RgbColour b) {
    return DeltaE2000(LabFromSrgb(a.r, a.g, a.b), LabFromSrgb(b.r, b.g, b.b));
}

double ColourDifferenceLab(double l1, double a1, double b1, double l2, double a2, double b2) {
    Lab p{l1, a1, b1, std::sqrt(a1 * a1 + b1 * b1)};
    Lab q{l2, a2, b2, std::sqrt(a2 * a2 + b2 * b2)};
    return DeltaE2000(p, q);
}

}  // namespace morvex
