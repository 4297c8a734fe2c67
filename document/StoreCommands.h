// Steps that change the store's images: Replace (one face, all three sizes,
// with its working images) and the parts of many faces set at once (a face
// pack, a batch import). Each holds the images (and face points) the store
// does not show at the moment and exchanges them.
#pragma once

#include <array>
#include <vector>

#include "document/FaceCommand.h"
#include "facedata/FacePartValue.h"
#include "facedata/FaceFormat.h"

namespace morvex {

class ReplaceCommand : public FaceCommand {
public:
    // The current face's working images become its stored images.
    ReplaceCommand(FaceDocument& document, int slot, const QString& name);
    size_t Bytes() const override;

protected:
    void Apply() override;
    void Revert() override;
    void ReleaseImages() override;

private:
    std::array<std::vector<uint8_t>, kFaceSizeCount> m_other;
    FaceParts m_flagsBefore;
    FaceParts m_flagsAfter = 0;
};

class SetPartsCommand : public FaceCommand {
public:
    // Sets the parts when it is pushed. Each part holds what it sets; while
    // the step is done, what it replaced.
    SetPartsCommand(FaceDocument& document, const QString& name, std::vector<FacePartValue> parts);
    size_t Bytes() const override;
    bool Touches(int slot) const override;

protected:
    void Apply() override;
    void Revert() override;
    void ReleaseImages() override;

private:
    struct FaceFlags {
        int slot;
        FaceParts before;
        FaceParts after;
        FaceParts touched;  // the bits of the step's parts
    };
    // Exchanges each part with what the store holds (backwards: the last
    // part set on a face is the first one taken back).
    void Exchange(bool backwards);
    std::vector<FacePartValue> m_parts;
    std::vector<FaceFlags> m_flags;
};

}  // namespace morvex
