// Steps that change the store's images: Replace (one face, all three sizes,
// with its working images), a batch import (many faces, one size) and the
// parts of many faces set at once (a face pack). Each holds the images (and
// face points) the store does not show at the moment and exchanges them.
#pragma once

#include <array>
#include <vector>

#include "document/FaceCommand.h"
#include "document/FacePart.h"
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
    uint8_t m_flagsBefore;
    uint8_t m_flagsAfter = 0;
};

class ImportCommand : public FaceCommand {
public:
    // Recorded after the import stored its images: before[k] is what slot
    // faces[k] held, flagsBefore[k] its flags then.
    ImportCommand(FaceDocument& document, const QString& name, FaceSize size, std::vector<int> faces,
                  std::vector<std::vector<uint8_t>> before, std::vector<uint8_t> flagsBefore);
    size_t Bytes() const override;
    bool Touches(int slot) const override;

protected:
    void Apply() override { Exchange(m_flagsAfter); }
    void Revert() override { Exchange(m_flagsBefore); }
    void ReleaseImages() override;

private:
    void Exchange(const std::vector<uint8_t>& flags);
    FaceSize m_size;
    std::vector<int> m_slots;
    std::vector<std::vector<uint8_t>> m_other;
    std::vector<uint8_t> m_flagsBefore;
    std::vector<uint8_t> m_flagsAfter;
};

class SetPartsCommand : public FaceCommand {
public:
    // Sets the parts when it is pushed. Each part holds what it sets; while
    // the step is done, what it replaced.
    SetPartsCommand(FaceDocument& document, const QString& name, std::vector<FacePart> parts);
    size_t Bytes() const override;
    bool Touches(int slot) const override;

protected:
    void Apply() override;
    void Revert() override;
    void ReleaseImages() override;

private:
    struct FaceFlags {
        int slot;
        uint8_t before;
        uint8_t after;
        uint8_t touched;  // the bits of the step's parts
    };
    // Exchanges each part with what the store holds (backwards: the last
    // part set on a face is the first one taken back).
    void Exchange(bool backwards);
    std::vector<FacePart> m_parts;
    std::vector<FaceFlags> m_flags;
};

}  // namespace morvex
