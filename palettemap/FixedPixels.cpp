#include "palettemap/FixedPixels.h"

#include <algorithm>
#include <cstdlib>

#include "palettemap/PictureMapping.h"

namespace morvex::detail {
namespace {

// Cells of 8 levels a channel: an entry within the tolerance of a colour
// lies in the colour's cell or, near its edge, in the next one.
constexpr int kCellShift = 3;
constexpr int kCellsPerChannel = 256 >> kCellShift;
constexpr size_t kCells = size_t(kCellsPerChannel) * kCellsPerChannel * kCellsPerChannel;

size_t CellOf(int r, int g, int b) {
    return (size_t(r >> kCellShift) * kCellsPerChannel + size_t(g >> kCellShift)) * kCellsPerChannel +
           size_t(b >> kCellShift);
}

// Calls visit(r, g, b) with the first colour of every cell of 1 << shift
// levels a channel that holds a colour within kOwnPixelTolerance of c.
template <typename Visit>
void ForCellsNear(RgbColour c, int shift, Visit visit) {
    auto range = [shift](uint8_t v) {
        return std::pair{std::max(0, v - kOwnPixelTolerance) >> shift, std::min(255, v + kOwnPixelTolerance) >> shift};
    };
    const auto [r0, r1] = range(c.r);
    const auto [g0, g1] = range(c.g);
    const auto [b0, b1] = range(c.b);
    for (int r = r0; r <= r1; ++r)
        for (int g = g0; g <= g1; ++g)
            for (int b = b0; b <= b1; ++b) visit(r << shift, g << shift, b << shift);
}

int Difference(RgbColour a, uint8_t r, uint8_t g, uint8_t b) {
    return std::max({std::abs(int(a.r) - r), std::abs(int(a.g) - g), std::abs(int(a.b) - b)});
}

}  // namespace

EntryColours::EntryColours(const std::vector<RgbColour>& colours, const std::vector<uint8_t>& choosable)
    : m_colours(colours), m_choosable(colours.size(), false) {
    for (const uint8_t index : choosable)
        if (index < m_choosable.size()) m_choosable[index] = true;
    // Each entry goes into every cell that holds a colour within the largest
    // tolerance of it.
    std::vector<std::vector<uint8_t>> cells(kCells);
    for (size_t i = 0; i < colours.size(); ++i)
        ForCellsNear(colours[i], kCellShift, [&](int r, int g, int b) { cells[CellOf(r, g, b)].push_back(uint8_t(i)); });
    m_cellStart.reserve(kCells + 1);
    for (const std::vector<uint8_t>& cell : cells) {
        m_cellStart.push_back(uint32_t(m_cellEntries.size()));
        m_cellEntries.insert(m_cellEntries.end(), cell.begin(), cell.end());
    }
    m_cellStart.push_back(uint32_t(m_cellEntries.size()));
    constexpr size_t kNearCells = size_t(kNearPerChannel) * kNearPerChannel * kNearPerChannel;
    m_near.assign((kNearCells + 63) / 64, 0);
    for (const RgbColour c : colours)
        ForCellsNear(c, kNearShift, [&](int r, int g, int b) {
            const size_t near = NearCell(r, g, b);
            m_near[near / 64] |= uint64_t(1) << (near % 64);
        });
    // The lowest entry of each colour, and the lowest choosable one, from
    // the highest down.
    for (size_t i = colours.size(); i-- > 0;) {
        Exact& slot = ExactSlot(Key(colours[i].r, colours[i].g, colours[i].b));
        slot.key = Key(colours[i].r, colours[i].g, colours[i].b);
        slot.any = int16_t(i);
        if (m_choosable[i]) slot.choosable = int16_t(i);
    }
}

EntryColours::Exact& EntryColours::ExactSlot(uint32_t key) {
    return const_cast<Exact&>(static_cast<const EntryColours*>(this)->ExactSlot(key));
}

const EntryColours::Exact& EntryColours::ExactSlot(uint32_t key) const {
    // Open addressing, one step on at a time: twice the slots of the
    // largest palette, so an absent colour mostly meets an empty slot at once.
    size_t slot = (key * 0x9E3779B1u) >> (32 - kExactBits);
    while (m_exact[slot].key != 0 && m_exact[slot].key != key) slot = (slot + 1) & (kExactSlots - 1);
    return m_exact[slot];
}

int EntryColours::Kept(uint8_t r, uint8_t g, uint8_t b, const KeepRule& rule) const {
    if (!MayKeep(r, g, b)) return -1;
    const size_t cell = CellOf(r, g, b);
    if (rule.tolerance <= 0) {
        const Exact& exact = ExactSlot(Key(r, g, b));
        return exact.key == 0 ? -1 : rule.anyEntry ? exact.any : exact.choosable;
    }
    // The cells hold what kOwnPixelTolerance reaches, and no more.
    int kept = -1, nearest = std::clamp(rule.tolerance, 0, kOwnPixelTolerance) + 1;
    // The cell lists its entries lowest first: the first of equal ones stays.
    for (uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
        const uint8_t index = m_cellEntries[k];
        if (!rule.anyEntry && !m_choosable[index]) continue;
        const int difference = Difference(m_colours[index], r, g, b);
        if (difference < nearest) {
            nearest = difference;
            kept = index;
        }
    }
    return kept;
}

FixedPixels::FixedPixels(const EntryColours& entries, const KeepRule& rule, const uint8_t* pixels, size_t pixelBytes,
                         size_t count) {
    bool any = false;
    std::vector<int16_t> kept(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = pixels + i * pixelBytes;
        kept[i] = entries.MayKeep(p[0], p[1], p[2]) ? int16_t(entries.Kept(p[0], p[1], p[2], rule)) : int16_t(-1);
        any = any || kept[i] >= 0;
    }
    if (any) m_entries = std::move(kept);
}

void FixedPixels::Fix(size_t pixel, uint8_t entry, size_t count) {
    if (m_entries.empty()) m_entries.assign(count, -1);
    m_entries[pixel] = entry;
}

void FixedPixels::Apply(uint8_t* image) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i] >= 0) image[i] = uint8_t(m_entries[i]);
}

}  // namespace morvex::detail
