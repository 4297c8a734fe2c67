// What another program did to the game's files while the store held them:
// which files it replaced, rewrote or cut, and which faces it changed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "facedata/FaceFormat.h"

namespace morvex {

// How the file now at a game file's path compares with the one the store
// last read or wrote there.
enum class FileChange {
    None,
    Replaced,   // another file stands at the path (written anew and renamed into place)
    Resized,    // the same file, longer or shorter
    Rewritten,  // the same file and size, written since
    Missing,    // nothing at the path any more
    Appeared,   // a file where there was none
};

struct GameFilesChange {
    std::array<FileChange, kFaceFileCount> files{};
    bool Any() const {
        for (FileChange change : files)
            if (change != FileChange::None) return true;
        return false;
    }
    // The first file that changed, for naming; nothing when none did.
    std::optional<FaceFileId> First() const {
        for (int i = 0; i < kFaceFileCount; ++i)
            if (files[size_t(i)] != FileChange::None) return FaceFileId(i);
        return std::nullopt;
    }
    bool operator==(const GameFilesChange&) const = default;
};

// A face whose images or face point the files now hold otherwise than the
// store last knew them (FaceParts: ImageBit(size), kPointBit).
struct OutsideChange {
    int slot = 0;
    uint8_t parts = 0;
    // Those of the parts with a change pending here that differs from what
    // the other program wrote: changed on both sides.
    uint8_t conflicts = 0;
};

}  // namespace morvex
