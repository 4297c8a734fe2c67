// Batch export of one face size as "%03d" + letter + extension files of a
// kind, and the names batch files have (the import of such files is the
// picture layer's).
#include "facedata/Batch.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "facedata/FaceStore.h"

namespace morvex {

std::string BatchFileName(int slot, FaceSize size, const std::string& extension) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", slot);
    return std::string(number) + SizeLetter(size) + extension;
}

std::vector<int> SlotRange(int first, int last) {
    std::vector<int> slots;
    for (int slot = first; slot <= last; ++slot) slots.push_back(slot);
    return slots;
}

ExportReport ExportFaces(const FaceStore& store, const std::filesystem::path& folder, FaceSize size, int first, int last,
                         const FaceFileFormat& format) {
    return ExportFaces(store, folder, size, SlotRange(first, last), format);
}

ExportReport ExportFaces(const FaceStore& store, const std::filesystem::path& folder, FaceSize size,
                         const std::vector<int>& faces,
                         const FaceFileFormat& format) {
    ExportReport report;
    // Every face goes into the one writer's pixels: the cached image is
    // copied there, or the record is read straight into them.
    const std::unique_ptr<FaceImageWriter> writer = format.NewWriter(store.Palette(), size);
    for (int slot : faces) {
        if (const uint8_t* cached = store.CachedImage(slot, size)) {
            std::memcpy(writer->Pixels(), cached, size_t(FacePixelBytes(size)));
        } else if (!store.ReadImageToScratch(writer->Pixels(), slot, size)) {
            // A record the game file does not hold in full gets no file: a
            // picture of stale bytes would pass for the face.
            report.unreadable.push_back(slot);
            continue;
        }
        report.Count(slot, writer->WriteTo(folder / BatchFileName(slot, size, format.Extension())));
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

WriteResult ExportImage(const std::filesystem::path& folder, int slot, FaceSize size, const uint8_t* image,
                        const uint8_t* palette,
                        const FaceFileFormat& format) {
    const std::unique_ptr<FaceImageWriter> writer = format.NewWriter(palette, size);
    std::memcpy(writer->Pixels(), image, size_t(FacePixelBytes(size)));
    return writer->WriteTo(folder / BatchFileName(slot, size, format.Extension()));
}

}  // namespace morvex
