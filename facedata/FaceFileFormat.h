// The kinds of file faces are exported as, behind one interface: the batch
// export (Batch.h) writes every face through a writer of the kind, which
// knows the file's extension and bytes. The 256-colour bitmap is the game's
// own kind and lives here; the picture layer adds indexed PNG files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"

namespace morvex {

// Writes face images of one size, one file after another.
class FaceImageWriter {
public:
    virtual ~FaceImageWriter() = default;
    // Where the next image goes: FacePixelBytes(size) bytes, top row first.
    virtual uint8_t* Pixels() = 0;
    // Writes those pixels as a file under path: created, or replacing only a
    // plain file of its own (never through a link, never a game file:
    // OpenMode::CreateWrite); a file that could not be written in full is
    // removed.
    virtual WriteResult WriteTo(const std::filesystem::path& path) = 0;
};

class FaceFileFormat {
public:
    virtual ~FaceFileFormat() = default;
    // ".bmp", ".png": what batch file names end in (BatchFileName).
    virtual const char* Extension() const = 0;
    // A writer of images of the size with the palette (blue, green, red, 0
    // per entry).
    virtual std::unique_ptr<FaceImageWriter> NewWriter(const uint8_t* palette, FaceSize size) const = 0;
};

// The kind whose files Writer (made from a palette and a size) writes.
template <class Writer>
class WriterFormat final : public FaceFileFormat {
public:
    explicit WriterFormat(const char* extension) : m_extension(extension) {}
    const char* Extension() const override { return m_extension; }
    std::unique_ptr<FaceImageWriter> NewWriter(const uint8_t* palette, FaceSize size) const override {
        return std::make_unique<Writer>(palette, size);
    }

private:
    const char* m_extension;
};

// 8-bit top-down bitmaps with the palette as colour table ("012S.bmp").
const FaceFileFormat& BitmapFiles();

}  // namespace morvex
