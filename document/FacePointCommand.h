// A move of a face's point: one drag, from press to release.
#pragma once

#include "document/FaceCommand.h"
#include "facedata/FaceFormat.h"

namespace morvex {

class MoveFacePointCommand : public FaceCommand {
public:
    // Recorded when the drag ends, with the point already moved.
    MoveFacePointCommand(FaceDocument& document, int slot, const QString& name, FacePoint before, uint8_t flagsBefore,
                         FacePoint after, uint8_t flagsAfter);

protected:
    void Apply() override { Set(m_after, m_flagsAfter); }
    void Revert() override { Set(m_before, m_flagsBefore); }
    void ReleaseImages() override {}

private:
    void Set(FacePoint point, uint8_t flags);
    FacePoint m_before, m_after;
    uint8_t m_flagsBefore, m_flagsAfter;
};

}  // namespace morvex
