// Batch export of one face size as bitmap files "%03d" + letter + ".bmp",
// and the names of batch files (the picture layer imports them).
#pragma once

#include <string>
#include <vector>

#include "facedata/FaceFormat.h"

namespace morvex {

class FaceStore;

inline constexpr const char* kBitmapExtension = ".bmp";
inline constexpr const char* kPngExtension = ".png";

// "012S.bmp": the slot number (never the label), the size letter, the extension.
std::string BatchFileName(int slot, FaceSize size, const std::string& extension = kBitmapExtension);

struct ExportReport {
    int written = 0;
    std::vector<int> unreadable;   // record could not be read in full: no file written
    std::vector<int> unwritable;   // file could not be created or written
    bool Ok() const { return unreadable.empty() && unwritable.empty(); }
};

// Writes the size's image of every slot from first to last (none when
// first > last) into folder: the cached image when there is one (so
// unsaved changes are exported), else the record read from the game file.
// Never changes the store.
ExportReport ExportFaces(const FaceStore& store, const std::string& folder, FaceSize size, int first, int last,
                         const std::string& extension = kBitmapExtension);

// Writes one image (the current face's buffer) under the slot's batch name.
bool ExportImage(const std::string& folder, int slot, FaceSize size, const uint8_t* image, const uint8_t* palette);

}  // namespace morvex
