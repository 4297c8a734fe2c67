// A set of faces in memory for the face pack tests: every image a pattern
// of its slot and size, which tests change face by face.
#pragma once

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "facepack/FaceSource.h"
#include "facepack/PackFormat.h"

namespace morvex::test {

// A face source without files. Images and points are computed from the slot until a test overrides
// them, so two fresh sets with the same counts are equal and only the overrides differ. Overrides
// sit in maps that are looked up before the pattern is computed, and a copy of the set carries its
// own.
class MemoryFaces final : public facepack::FaceSource {
public:
    explicit MemoryFaces(int baseCount = kBaseFaceCount, int expansionCount = kExpansionFaceCount)
        : m_base(baseCount), m_expansion(expansionCount) {}

    int BaseCount() const override { return m_base; }
    int ExpansionCount() const override { return m_expansion; }
    std::string Label(int slot) const override { return facepack::FaceLabel(slot, m_base); }
    // An unreadable image returns false with the target untouched, even if it was painted.
    // Otherwise the target needs room for FacePixelBytes(size) bytes.
    bool ReadImage(int slot, FaceSize size, uint8_t* target) const override {
        if (m_unreadable.count({slot, SizeIndex(size)})) return false;
        const std::vector<uint8_t> image = Image(slot, size);
        std::copy(image.begin(), image.end(), target);
        return true;
    }
    // Without points even a moved one is gone. The default keeps x in 0 to 78 and y in 0 to 57:
    // slot 100 gives 21, 42.
    std::optional<FacePoint> Point(int slot) const override {
        if (!m_withPoints) return std::nullopt;
        const auto it = m_points.find(slot);
        return it != m_points.end() ? it->second : FacePoint{uint8_t(slot % 79), uint8_t(slot % 58)};
    }

    std::vector<uint8_t> Image(int slot, FaceSize size) const {
        const auto it = m_images.find({slot, SizeIndex(size)});
        if (it != m_images.end()) return it->second;
        std::vector<uint8_t> image(size_t(FacePixelBytes(size)));
        // Values run from 1 to 250, never 0. Slot 10 at size index 0 starts with 71, 74, 77; slots
        // 250 apart share a pattern.
        for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(1 + (slot * 7 + int(i) * 3 + SizeIndex(size)) % 250);
        return image;
    }
    // A new image of the slot: every pixel `index`.
    void Paint(int slot, FaceSize size, uint8_t index) {
        m_images[{slot, SizeIndex(size)}] = std::vector<uint8_t>(size_t(FacePixelBytes(size)), index);
    }
    void MovePoint(int slot, FacePoint point) { m_points[slot] = point; }
    // Only ReadImage() heeds this; Image() still returns the pixels.
    void MakeUnreadable(int slot, FaceSize size) { m_unreadable.insert({slot, SizeIndex(size)}); }
    void DropPoints() { m_withPoints = false; }

private:
    int m_base;
    int m_expansion;
    bool m_withPoints = true;
    std::map<std::pair<int, int>, std::vector<uint8_t>> m_images;
    std::map<int, FacePoint> m_points;
    std::set<std::pair<int, int>> m_unreadable;
};

}  // namespace morvex::test
