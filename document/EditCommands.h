// Steps on the current face's working images before Replace: open, mirror,
// derive, fit, and dropping the edits. Each holds the other state of the
// images it touches and exchanges it in both directions.
#pragma once

#include <array>
#include <vector>

#include "document/FaceCommand.h"
#include "facedata/FaceFormat.h"

namespace morvex {

class EditImagesCommand : public FaceCommand {
public:
    // images[size] is the new working image of that size, or empty where the
    // step leaves the size alone.
    EditImagesCommand(FaceDocument& document, int slot, const QString& name,
                      std::array<std::vector<uint8_t>, kFaceSizeCount> images);
    size_t Bytes() const override;

protected:
    void Apply() override { Exchange(); }
    void Revert() override { Exchange(); }
    void ReleaseImages() override;

private:
    void Exchange();
    std::array<std::vector<uint8_t>, kFaceSizeCount> m_other;
};

}  // namespace morvex
