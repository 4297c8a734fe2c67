// The lookup table error diffusion reads once a pixel, inline: 6 bits a
// channel, each cell the entry nearest to its centre in plain red, green,
// blue distance, filled the first time a colour falls into it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace morvex::detail {

inline constexpr int kDiffusionBits = 6;
inline constexpr int kDiffusionShift = 8 - kDiffusionBits;

struct DiffusionTable {
    uint8_t* cells;  // 0: not filled yet (entry 0 is never an answer)
    uint8_t (*fill)(size_t cell);

    static size_t CellOf(int r, int g, int b) {
        return (size_t(r >> kDiffusionShift) << (2 * kDiffusionBits)) | (size_t(g >> kDiffusionShift) << kDiffusionBits) |
               size_t(b >> kDiffusionShift);
    }
    uint8_t Lookup(int r, int g, int b) const {
        const size_t cell = CellOf(r, g, b);
        const uint8_t known = std::atomic_ref<uint8_t>(cells[cell]).load(std::memory_order_relaxed);
        return known ? known : fill(cell);
    }
};

const DiffusionTable& GetDiffusionTable();

}  // namespace morvex::detail
