// What one change of the face document touched: a face (or every face) and
// bits naming the parts of it.
#pragma once

#include "facedata/FaceFormat.h"

namespace morvex {

struct FaceChange {
    // The face changed; kEveryFace after the files were reopened or the changes dropped.
    int slot = kEveryFace;
    unsigned what = 0;

    static constexpr int kEveryFace = -1;
    // The store's image of a size (what the list's thumbnail shows).
    static constexpr unsigned StoredImage(FaceSize size) { return 1u << SizeIndex(size); }
    // The current face's working image of a size (what a view shows).
    static constexpr unsigned WorkingImage(FaceSize size) { return 8u << SizeIndex(size); }
    static constexpr unsigned kStoredImages = 7u;
    static constexpr unsigned kWorkingImages = 7u << 3;
    static constexpr unsigned kFacePoint = 1u << 6;
    // The face's flags or its edits not yet replaced.
    static constexpr unsigned kPending = 1u << 7;
    // The face became the current one.
    static constexpr unsigned kCurrentFace = 1u << 8;
    static constexpr unsigned kEverything = 0x1FFu;

    bool Touches(unsigned bits) const { return (what & bits) != 0; }
};

}  // namespace morvex
