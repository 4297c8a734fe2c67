// A move of a face's point: one drag, from press to release.
#pragma once

#include "document/FaceCommand.h"
#include "facedata/FaceFormat.h"

namespace morvex {

class MoveFacePointCommand : public FaceCommand {
public:
    // Recorded when the drag ends, with the point already moved.
    MoveFacePointCommand(FaceDocument& document, int slot, const QString& name, FacePoint before, FaceParts flagsBefore,
                         FacePoint after, FaceParts flagsAfter);

protected:
    void Apply() override { Set(m_after, m_flagsAfter); }
    void Revert() override { Set(m_before, m_flagsBefore); }
    void ReleaseImages() override {}

private:
    void Set(FacePoint point, FaceParts flags);
    FacePoint m_before, m_after;
    FaceParts m_flagsBefore, m_flagsAfter;
};

}  // namespace morvex
