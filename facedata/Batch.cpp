// Batch export of one face size as "%03d" + letter + ".bmp" files, and the
// names batch files have (the import of such files is the picture layer's).
#include "facedata/Batch.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "facedata/Bitmap.h"
#include "facedata/FaceStore.h"

namespace morvex {

std::string BatchFileName(int slot, FaceSize size, const std::string& extension) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", slot);
    return std::string(number) + SizeLetter(size) + extension;
}

ExportReport ExportFaces(const FaceStore& store, const std::string& folder, FaceSize size, int first, int last,
                         const std::string& extension) {
    ExportReport report;
    // Every face goes into one prepared file image: the cached image is copied
    // into its pixels, or the record is read straight into them.
    BitmapFileBuffer file(store.Palette(), FaceWidth(size), FaceHeight(size));
    for (int slot = first; slot <= last; ++slot) {
        if (const uint8_t* cached = store.CachedImage(slot, size)) {
            std::memcpy(file.Pixels(), cached, size_t(FacePixelBytes(size)));
        } else if (!store.ReadImageToScratch(file.Pixels(), slot, size)) {
            // A record the game file does not hold in full gets no file: a
            // bitmap of stale bytes would pass for the face.
            report.unreadable.push_back(slot);
            continue;
        }
        report.Count(slot, file.WriteTo(folder + BatchFileName(slot, size, extension)));
    }
    return report;
}

void ExportReport::Count(int slot, WriteResult result) {
    switch (result) {
        case WriteResult::Replaced: ++replaced; [[fallthrough]];
        case WriteResult::Created: ++written; break;
        case WriteResult::Refused: refused.push_back(slot); break;
        case WriteResult::Failed: unwritable.push_back(slot); break;
    }
}

bool NumbersNameOtherFaces(const FaceStore& store, int first, int last) {
    return store.BaseCount() != kBaseFaceCount && store.ExpansionCount() > 0 && first <= last &&
           last >= store.BaseCount();
}

bool ExportImage(const std::string& folder, int slot, FaceSize size, const uint8_t* image, const uint8_t* palette) {
    return WriteBitmapFile(folder + BatchFileName(slot, size), image, palette, FaceWidth(size), FaceHeight(size));
}

}  // namespace morvex
