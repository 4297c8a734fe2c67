// A face's image of one size as an image editor outside Morvex saved it:
// it becomes the face's stored image (a pending change, as a face pack's
// faces do) and, while the face is the current one, what its view shows.
// The step does not change which face is current; taken back, the view
// shows again what it showed before, where it still shows the outside image.
#pragma once

#include <vector>

#include "document/FaceCommand.h"
#include "facedata/FaceFormat.h"

namespace morvex {

class OutsideEditCommand : public FaceCommand {
public:
    OutsideEditCommand(FaceDocument& document, int slot, FaceSize size, const QString& name,
                       std::vector<uint8_t> image);
    size_t Bytes() const override;
    // It names no face (Slot() is -1) but changes one.
    bool Touches(int slot) const override { return slot == m_face; }

protected:
    void Apply() override;
    void Revert() override;
    void ReleaseImages() override;

private:
    int m_face;
    FaceSize m_size;
    // The image the store does not hold at the moment: the outside one
    // while the step is undone, the one it replaced while it is done.
    std::vector<uint8_t> m_other;
    // The current face's working image when the step was done (empty when
    // another face was current).
    std::vector<uint8_t> m_shownBefore;
    FaceParts m_flagsBefore;
    FaceParts m_flagsAfter;
};

}  // namespace morvex
