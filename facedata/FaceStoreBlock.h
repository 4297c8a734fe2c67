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
    std::array<uint8_t, kLargePixelBytes> currentLarge;
    std::array<uint8_t, kSmallPixelBytes> currentSmall;
    std::array<uint8_t, kTinyPixelBytes> currentTiny;
    std::array<std::array<std::unique_ptr<uint8_t[]>, kSlotCount>, kFaceSizeCount> cache;
    std::array<uint8_t, kSlotCount> dirty;
    // By entry, as the point files held them when last read or written.
    std::array<FacePoint, kSlotCount> filePoints;
    // By slot: the hash of each image as the store last knew the file to
    // hold it, where knownBits has the size's dirty bit.
    std::array<std::array<uint64_t, kFaceSizeCount>, kSlotCount> known;
    std::array<uint8_t, kSlotCount> knownBits;

    uint8_t* Current(FaceSize size) {
        switch (size) {
            case FaceSize::Large: return currentLarge.data();
            case FaceSize::Small: return currentSmall.data();
            case FaceSize::Tiny: break;
        }
        return currentTiny.data();
    }
    std::unique_ptr<uint8_t[]>& Cached(int slot, FaceSize size) { return cache[SizeIndex(size)][size_t(slot)]; }

    void ReleaseCache() {
        for (auto& sizeCache : cache)
            for (auto& image : sizeCache) image.reset();
    }
};

}  // namespace morvex
