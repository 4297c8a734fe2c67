/*
 * Writes face images to files, one for each slot, and gathers the outcomes in an ExportReport. The
 * range overload makes a slot list and hands it to the list overload. That one passes bitmaps on
 * to ExportFaces, and fetches each image for PNG itself before calling ExportFaceImage.
 */
#include "picture/FaceExport.h"

#include <cstring>
#include <vector>

#include "facedata/Bitmap.h"
#include "facedata/FaceStore.h"
#include "picture/PictureFile.h"

namespace morvex::picture {

const char* ExportExtension(ExportFormat format) {
    return format == ExportFormat::Png ? kPngExtension : kBitmapExtension;
}

ExportReport ExportFaceFiles(const FaceStore& store, const std::string& folder, FaceSize size, int first, int last,
                             ExportFormat format) {
    return ExportFaceFiles(store, folder, size, SlotRange(first, last), format);
}

ExportReport ExportFaceFiles(const FaceStore& store, const std::string& folder, FaceSize size,
                             const std::vector<int>& faces, ExportFormat format) {
    if (format == ExportFormat::Bitmap) return ExportFaces(store, folder, size, faces);
    ExportReport report;
    std::vector<uint8_t> image(size_t(FacePixelBytes(size)));
    for (int slot : faces) {
        // The store's cached image comes first; ReadImage is asked only when there is none.
        if (const uint8_t* cached = store.CachedImage(slot, size)) {
            std::memcpy(image.data(), cached, image.size());
        } else if (!store.ReadImage(image.data(), slot, size)) {
            // A record the game file does not hold in full gets no file.
            report.unreadable.push_back(slot);
            // One unreadable slot does not stop the rest.
            continue;
        }
        report.Count(slot, ExportFaceImage(folder, slot, size, image.data(), store.Palette(), format));
    }
    return report;
}

WriteResult ExportFaceImage(const std::string& folder, int slot, FaceSize size, const uint8_t* image,
                            const uint8_t* palette, ExportFormat format) {
    // No separator is put between folder and name here.
    const std::string path = folder + BatchFileName(slot, size, ExportExtension(format));
    if (format == ExportFormat::Bitmap) {
        BitmapFileBuffer file(palette, FaceWidth(size), FaceHeight(size));
        std::memcpy(file.Pixels(), image, size_t(FacePixelBytes(size)));
        return file.WriteTo(path);
    }
    // Stays Failed if WriteIndexedPng returns without setting a result.
    WriteResult result = WriteResult::Failed;
    WriteIndexedPng(path, image, palette, FaceWidth(size), FaceHeight(size), &result);
    return result;
}

}  // namespace morvex::picture
