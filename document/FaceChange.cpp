#include "document/FaceChange.h"

namespace morvex {

void FaceChanges::Add(int slot, unsigned what) {
    if (slot == FaceChange::kEveryFace) {
        m_everyFace = true;
        return;
    }
    if (what == 0) return;
    // A step names few faces (an import at most every face once), so a scan is enough.
    for (FaceChange& change : m_faces)
        if (change.slot == slot) {
            change.what |= what;
            return;
        }
    m_faces.push_back(FaceChange{slot, what});
}

unsigned FaceChanges::Of(int slot) const {
    if (m_everyFace) return FaceChange::kEverything;
    for (const FaceChange& change : m_faces)
        if (change.slot == slot) return change.what;
    return 0;
}

bool FaceChanges::Any(unsigned bits) const {
    if (m_everyFace) return true;
    for (const FaceChange& change : m_faces)
        if (change.Touches(bits)) return true;
    return false;
}

}  // namespace morvex
