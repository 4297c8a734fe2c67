// The palette entry nearest to a colour by CIEDE2000. A table over the
// colour cube at 6 bits a channel, filled cell by cell as colours arrive,
// answers most colours at once; a cell that lies near the border of two
// entries keeps its few candidates, and each colour in it is decided
// exactly once and remembered in a table of all 2^24 colours. A picture
// that brings many colours the tables have not seen yet is shared among
// the processors, so that the first mapping in a process is quick too.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "palettemap/ColourSpace.h"
#include "palettemap/MappingTables.h"

namespace morvex::detail {
namespace {

// The largest SL of CIEDE2000 (at L = 0 or 100): no difference is smaller
// than the lightness difference divided by it.
constexpr double kMaxLightnessWeight = 1.7475;

// CIELAB of sRGB levels from 0 to 255 that need not be whole.
LabColour LabOfLevels(double r, double g, double b) {
    return LabFromLinear(SrgbToLinear(r / 255.0), SrgbToLinear(g / 255.0), SrgbToLinear(b / 255.0));
}

// CIEDE2000's SL at a mean lightness: no difference is smaller than the
// lightness difference divided by it.
double LightnessWeight(double meanL) {
    const double l50 = (meanL - 50.0) * (meanL - 50.0);
    return 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
}
// A bound is widened by a hair, so that rounding never passes over an entry
// as close as the one it is measured against.
constexpr double kBoundSlack = 1.0 + 1e-9;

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
constexpr int kCandidates = 16;
constexpr int kCountShift = 8;
constexpr uint32_t kCountMask = 0x1Fu;  // up to kCandidates
constexpr int kCellBits = 6;
constexpr int kCellShift = 8 - kCellBits;
constexpr int kCellSide = 1 << kCellShift;
// The triangle inequality holds for CIEDE2000 only about; a tie is called
// a little beyond where it would put it.
constexpr double kMarginSlack = 1.3;

}  // namespace

struct NearestTables {
public:
    explicit NearestTables(const MappingPalette& palette)
        : m_cells(size_t(1) << (3 * kCellBits)),
          m_candidates((size_t(1) << (3 * kCellBits)) * kCandidates) {
        m_exact.reset(static_cast<uint8_t*>(std::calloc(size_t(1) << 24, 1)));
        for (const uint8_t i : palette.choosable) m_entries.push_back({LabFromSrgb(palette.colours[i]), i});
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.lab.L < b.lab.L; });
        for (const Entry& e : m_entries) m_labByIndex[size_t(e.index)] = e.lab;
        for (auto& cell : m_cells) cell = 0;
    }

    static size_t CellIndex(uint8_t r, uint8_t g, uint8_t b) {
        return (size_t(r >> kCellShift) << (2 * kCellBits)) | (size_t(g >> kCellShift) << kCellBits) |
               size_t(b >> kCellShift);
    }

    bool CellFilled(uint8_t r, uint8_t g, uint8_t b) {
        return std::atomic_ref<uint32_t>(m_cells[CellIndex(r, g, b)]).load(std::memory_order_relaxed) & kFilled;
    }

    uint32_t CellEntry(uint8_t r, uint8_t g, uint8_t b) {
        const size_t cellIndex = CellIndex(r, g, b);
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
        const LabColour lab = LabFromSrgb(RgbColour{r, g, b});
        if (entry & kMany) {
            known = uint8_t(Closest(lab, 0.0)[0].index);
        } else {
            const size_t cellIndex = CellIndex(r, g, b);
            const uint8_t* candidates = &m_candidates[cellIndex * kCandidates];
            const int count = int((entry >> kCountShift) & kCountMask);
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
        LabColour lab;
        int index;
    };

    // The entries closest to the colour, closest first; only those within
    // margin of the closest are sure to be there (the others are passed
    // over as soon as their lightness alone rules them out).
    std::array<Candidate, kCandidates + 1> Closest(const LabColour& lab, double margin) const {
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
                const double bound = std::min(best.back().distance, best[0].distance + margin) * kBoundSlack;
                const double dL = std::fabs(e.lab.L - lab.L);
                if (dL / kMaxLightnessWeight > bound) {
                    open = false;
                    continue;
                }
                if (dL / LightnessWeight(0.5 * (e.lab.L + lab.L)) > bound) continue;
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
        const LabColour centre = LabOfLevels(r0 + half, g0 + half, b0 + half);
        double radius = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const LabColour lab = LabOfLevels(r0 + (corner & 1 ? kCellSide - 1 : 0), g0 + (corner & 2 ? kCellSide - 1 : 0),
                                        b0 + (corner & 4 ? kCellSide - 1 : 0));
            radius = std::max(radius, DeltaE2000(centre, lab));
        }
        const double margin = 2.0 * radius * kMarginSlack;
        const std::array<Candidate, kCandidates + 1> best = Closest(centre, margin);
        uint32_t entry = kFilled | uint32_t(best[0].index);
        int count = 0;
        while (count < kCandidates + 1 && best[size_t(count)].distance - best[0].distance <= margin) ++count;
        if (count <= 1) return entry;
        if (count > kCandidates) return entry | kTie | kMany;
        uint8_t* candidates = &m_candidates[cellIndex * kCandidates];
        for (int k = 0; k < count; ++k)
            std::atomic_ref<uint8_t>(candidates[k]).store(uint8_t(best[size_t(k)].index), std::memory_order_relaxed);
        return entry | kTie | (uint32_t(count) << kCountShift);
    }

    const LabColour& LabOf(int index) const { return m_labByIndex[size_t(index)]; }

    struct FreeDeleter {
        void operator()(uint8_t* p) const { std::free(p); }
    };

    std::vector<Entry> m_entries;  // by lightness
    std::array<LabColour, 256> m_labByIndex{};
    std::vector<uint32_t> m_cells;
    std::vector<uint8_t> m_candidates;  // kCandidates a cell, for cells with kTie
    // 0: not decided yet; an answer of entry 0 is found afresh each time.
    std::unique_ptr<uint8_t, FreeDeleter> m_exact;
};

std::shared_ptr<NearestTables> MakeNearestTables(const MappingPalette& palette) {
    return std::make_shared<NearestTables>(palette);
}

uint8_t NearestEntry(NearestTables& tables, uint8_t r, uint8_t g, uint8_t b) { return tables.Nearest(r, g, b); }

namespace {

// Pixels in cells not filled yet from which a mapping is shared among the
// processors (a photograph's face in a fresh process has tens of
// thousands; once the tables know a picture's colours, next to none).
constexpr size_t kUnseenForThreads = 4096;
constexpr unsigned kMaxThreads = 8;
constexpr size_t kBlockPixels = 2048;

}  // namespace

void NearestEntries(NearestTables& tables, const uint8_t* rgb, size_t count, uint8_t* out) {
    size_t unseen = 0;
    for (size_t i = 0; i < count && unseen < kUnseenForThreads; ++i)
        unseen += !tables.CellFilled(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    const unsigned threads =
        unseen < kUnseenForThreads ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    // Every answer is the same whichever thread finds it first.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (;;) {
            const size_t start = next.fetch_add(kBlockPixels);
            if (start >= count) return;
            const size_t end = std::min(count, start + kBlockPixels);
            for (size_t i = start; i < end; ++i) out[i] = tables.Nearest(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the threads there are do the work
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace morvex::detail
