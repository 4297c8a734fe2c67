// Export of face images as files of either kind the game's modders use:
// 256-colour bitmaps ("012S.bmp") or 8-bit indexed PNG files with the
// game's palette ("012S.png"), whose indices are the bytes of the face.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "facedata/Batch.h"
#include "facedata/FaceFormat.h"

namespace morvex {
class FaceStore;
}

namespace morvex::picture {

enum class ExportFormat { Bitmap, Png };

// ".bmp" or ".png".
const char* ExportExtension(ExportFormat format);

// Writes the size's image of every slot from first to last into folder as
// files of the format, as facedata's ExportFaces does for bitmaps: unsaved
// images included, files replaced only when they are plain files of their
// own, the store never changed.
ExportReport ExportFaceFiles(const FaceStore& store, const std::string& folder, FaceSize size, int first, int last,
                             ExportFormat format);
// The same for the slots named, in their order (a selection of the list).
ExportReport ExportFaceFiles(const FaceStore& store, const std::string& folder, FaceSize size,
                             const std::vector<int>& faces, ExportFormat format);

// Writes one image (the current face's buffer) under the slot's batch name.
WriteResult ExportFaceImage(const std::string& folder, int slot, FaceSize size, const uint8_t* image,
                            const uint8_t* palette, ExportFormat format);

}  // namespace morvex::picture
