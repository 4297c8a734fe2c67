// The kinds of file the editor and the tool export faces as: the game
// modders' 256-colour bitmaps ("012S.bmp", facedata's) or 8-bit indexed PNG
// files with the game's palette ("012S.png"), whose indices are the bytes of
// the face. Both go through facedata's one export loop (Batch.h).
#pragma once

#include "facedata/FaceFileFormat.h"

namespace morvex::picture {

enum class ExportFormat { Bitmap, Png };

// 8-bit indexed PNG files with the palette.
const FaceFileFormat& IndexedPngFiles();
// The files of the format.
const FaceFileFormat& FilesOf(ExportFormat format);

}  // namespace morvex::picture
