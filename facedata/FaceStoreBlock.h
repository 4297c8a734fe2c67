// The face store's block of fixed tables, shared by the store's source
// files (FaceStore.cpp, OutsideChanges.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "facedata/FaceStore.h"

namespace morvex {

// Every fixed-size table, allocated together once.
struct FaceStore::Block {
    std::array<std::array<char, kLabelBytes>, kSlotCount> labels;
    std::array<FacePoint, kSlotCount> points;
    std::array<uint8_t, kPaletteBytes> palette;
    std::array<std::array<std::unique_ptr<uint8_t[]>, kSlotCount>, kFaceSizeCount> cache;
    std::array<FaceParts, kSlotCount> dirty;  // the parts with changes to save
    // By entry, as the point files held them when last read or written.
    std::array<FacePoint, kSlotCount> filePoints;
    // By slot: the hash of each image as the store last knew the file to
    // hold it, where knownBits has the size's image bit.
    std::array<std::array<uint64_t, kFaceSizeCount>, kSlotCount> known;
    std::array<FaceParts, kSlotCount> knownBits;

    std::unique_ptr<uint8_t[]>& Cached(int slot, FaceSize size) { return cache[SizeIndex(size)][size_t(slot)]; }

    void ReleaseCache() {
        for (auto& sizeCache : cache)
            for (auto& image : sizeCache) image.reset();
    }
};

}  // namespace morvex
