// What a step of the face document changed. A step collects every change it
// makes, face by face, and the document sends the collection once when the
// step is done, so a window repaints each face it names once per step.
#pragma once

#include <vector>

#include "facedata/FaceFormat.h"

namespace morvex {

// One face (or every face) and bits naming the parts of it that changed.
// The low bits are the face's parts as the store holds them (FaceParts,
// FaceFormat.h); those above name what the editor shows of it.
struct FaceChange {
    // The face changed; kEveryFace after the files were opened, restored or closed.
    int slot = kEveryFace;
    unsigned what = 0;

    static constexpr int kEveryFace = -1;
    // The store's image of a size (what the list's thumbnail shows), and its face point.
    static constexpr unsigned StoredImage(FaceSize size) { return ImageBit(size); }
    static constexpr unsigned kStoredImages = kImageBits;
    static constexpr unsigned kFacePoint = kPointBit;
    // The current face's working image of a size (what a view shows).
    static constexpr unsigned WorkingImage(FaceSize size) { return (1u << kFacePartCount) << SizeIndex(size); }
    static constexpr unsigned kWorkingImages = 7u << kFacePartCount;
    // The face's flags or its edits not yet replaced.
    static constexpr unsigned kPending = 1u << 7;
    // The face became the current one.
    static constexpr unsigned kCurrentFace = 1u << 8;
    static constexpr unsigned kEverything = 0x1FFu;

    bool Touches(unsigned bits) const { return (what & bits) != 0; }
};

// The changes of one step: each face once, with every part the step changed.
class FaceChanges {
public:
    void Add(int slot, unsigned what);
    // The history's steps or its position moved (undo and redo texts).
    void AddHistory() { m_history = true; }

    bool IsEmpty() const { return !m_everyFace && m_faces.empty() && !m_history; }
    // Every face changed (opened, restored, closed): read everything again.
    bool EveryFace() const { return m_everyFace; }
    bool HistoryChanged() const { return m_history; }
    // The bits the step changed on the slot; all of them when every face changed.
    unsigned Of(int slot) const;
    bool Touches(int slot, unsigned bits) const { return (Of(slot) & bits) != 0; }
    // Some face changed in one of these bits (always, when every face changed).
    bool Any(unsigned bits) const;
    // The faces named one by one, in the order the step first touched them.
    const std::vector<FaceChange>& Faces() const { return m_faces; }

private:
    bool m_everyFace = false;
    bool m_history = false;
    std::vector<FaceChange> m_faces;
};

}  // namespace morvex
