/*
 * Supplies the writer for indexed PNG faces and picks between those files and bitmaps. The writer
 * owns a buffer of palette indices, reached through Pixels, and WriteTo encodes whatever that
 * buffer holds at the time.
 */
#include "picture/FaceExport.h"

#include <vector>

#include "facedata/Batch.h"
#include "picture/PictureFile.h"

namespace morvex::picture {
namespace {

class IndexedPngWriter : public FaceImageWriter {
public:
    IndexedPngWriter(const uint8_t* palette, FaceSize size)
        : m_palette(palette), m_size(size), m_pixels(size_t(FacePixelBytes(size))) {}
    uint8_t* Pixels() override { return m_pixels.data(); }
    WriteResult WriteTo(const std::filesystem::path& path) override {
        WriteResult result = WriteResult::Failed;
        WriteIndexedPng(path, m_pixels.data(), m_palette, FaceWidth(m_size), FaceHeight(m_size), &result);
        return result;
    }

private:
    // Borrowed, not copied: the palette has to outlive the writer.
    const uint8_t* m_palette;
    FaceSize m_size;
    std::vector<uint8_t> m_pixels;
};

}  // namespace

const FaceFileFormat& IndexedPngFiles() {
    static const WriterFormat<IndexedPngWriter> format(kPngExtension);
    return format;
}

const FaceFileFormat& FilesOf(ExportFormat format) {
    return format == ExportFormat::Png ? IndexedPngFiles() : BitmapFiles();
}

}  // namespace morvex::picture
