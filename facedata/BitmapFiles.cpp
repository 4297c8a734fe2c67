// Face images as 256-colour bitmap files: each written from one prepared
// file image, so a batch writes every file in one piece.
#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "facedata/FaceFileFormat.h"

namespace morvex {
namespace {

class BitmapWriter : public FaceImageWriter {
public:
    BitmapWriter(const uint8_t* palette, FaceSize size) : m_file(palette, FaceWidth(size), FaceHeight(size)) {}
    uint8_t* Pixels() override { return m_file.Pixels(); }
    WriteResult WriteTo(const std::filesystem::path& path) override { return m_file.WriteTo(path); }

private:
    BitmapFileBuffer m_file;
};

}  // namespace

const FaceFileFormat& BitmapFiles() {
    static const WriterFormat<BitmapWriter> format(kBitmapExtension);
    return format;
}

}  // namespace morvex
