// Where the faces a pack is made from, made against or applied to come
// from: a set of faces with labels, images and face points.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "facedata/FaceFormat.h"

namespace morvex {
class FaceStore;
}

namespace morvex::facepack {

class FaceSource {
public:
    virtual ~FaceSource() = default;
    virtual int BaseCount() const = 0;
    virtual int ExpansionCount() const = 0;
    int FaceCount() const { return BaseCount() + ExpansionCount(); }
    // "[012]", "[800]"; the face's identity between installations.
    virtual std::string Label(int slot) const = 0;
    // The slot's image into target (FacePixelBytes(size) bytes); false when
    // it cannot be read in full.
    virtual bool ReadImage(int slot, FaceSize size, uint8_t* target) const = 0;
    // The images of count slots from first on into target, each stride
    // bytes after the one before (at least their pixel bytes); false when
    // any cannot be read in full. By default one ReadImage each.
    virtual bool ReadImages(int first, int count, FaceSize size, uint8_t* target, size_t stride) const;
    // The slot's face point; nothing when its set has no face-point file.
    virtual std::optional<FacePoint> Point(int slot) const = 0;
};

// Each label of the set with its slot.
std::map<std::string, int> SlotsByLabel(const FaceSource& faces);

// What a store holds: its unsaved images and face points, else the game
// files' records.
class StoreFaces final : public FaceSource {
public:
    explicit StoreFaces(const FaceStore& store) : m_store(store) {}
    int BaseCount() const override;
    int ExpansionCount() const override;
    std::string Label(int slot) const override;
    bool ReadImage(int slot, FaceSize size, uint8_t* target) const override;
    // Runs of records of one set are read from the file at once (in place
    // with the stride of a record, RecordBytes(size)).
    bool ReadImages(int first, int count, FaceSize size, uint8_t* target, size_t stride) const override;
    std::optional<FacePoint> Point(int slot) const override;

private:
    const FaceStore& m_store;
};

}  // namespace morvex::facepack
