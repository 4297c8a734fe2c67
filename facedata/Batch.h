// Batch export of one face size as files "%03d" + letter + extension of a
// kind (FaceFileFormat.h: bitmaps here, indexed PNGs in the picture layer),
// and the names of batch files (the picture layer imports them).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "facedata/FaceFileFormat.h"
#include "facedata/FaceFormat.h"

namespace morvex {

class FaceStore;

inline constexpr const char* kBitmapExtension = ".bmp";
inline constexpr const char* kPngExtension = ".png";

// "012S.bmp": the slot number (never the label), the size letter, the extension.
std::string BatchFileName(int slot, FaceSize size, const std::string& extension = kBitmapExtension);

// The slots first..last in order (none when first > last).
std::vector<int> SlotRange(int first, int last);

struct ExportReport {
    int written = 0;
    int replaced = 0;              // of the written, files that took the place of one already there
    std::vector<int> unreadable;   // record could not be read in full: no file written
    std::vector<int> unwritable;   // file could not be created or written
    // A link, a game file or a file with other names stood under the name:
    // left alone, nothing written through it.
    std::vector<int> refused;
    bool Ok() const { return unreadable.empty() && unwritable.empty() && refused.empty(); }
    // Counts one file's outcome for slot.
    void Count(int slot, WriteResult result);
};

// Writes the size's image of every slot from first to last (none when
// first > last) into folder as files of the format: the cached image when
// there is one (so unsaved changes are exported), else the record read
// from the game file. Existing files are replaced only when they are plain
// files of their own (OpenMode::CreateWrite). Never changes the store.
ExportReport ExportFaces(const FaceStore& store, const std::filesystem::path& folder, FaceSize size, int first, int last,
                         const FaceFileFormat& format = BitmapFiles());
// The same for the slots named, in their order (a selection of the list).
ExportReport ExportFaces(const FaceStore& store, const std::filesystem::path& folder, FaceSize size,
                         const std::vector<int>& faces,
                         const FaceFileFormat& format = BitmapFiles());

// Writes one image (what the current face's view shows) under the slot's
// batch name, as the batch export writes each of its files.
WriteResult ExportImage(const std::filesystem::path& folder, int slot, FaceSize size, const uint8_t* image,
                        const uint8_t* palette,
                        const FaceFileFormat& format = BitmapFiles());

// The file numbers of an import are positions in a complete game: 0-785 the
// base faces, 786-835 the expansion's. In a game whose base set is short
// (its archives hold fewer than 786 records) the expansion's faces come
// earlier, so numbers first..last name other faces than the files were
// made for: true when any of the range falls on an expansion face so moved.
bool NumbersNameOtherFaces(const FaceStore& store, int first, int last);

}  // namespace morvex
