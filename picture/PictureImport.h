// The batch import of one face size, of bitmaps and pictures alike. The
// file of a face is "012L.bmp", or with fitting also ".png", ".jpg",
// ".jpeg", ".gif", ".webp", ".tif" or ".tiff" (the first found, names
// matched regardless of case). A 256-colour bitmap (or PNG or GIF of
// indices) of the exact size goes in as it is, or by its colours where its
// table is its own (OpenFacePicture.h); any other picture is fitted (cover,
// centred) and mapped onto the palette, refused or skipped, as asked. An
// image the face holds already is left out. Files are decoded and mapped on
// the processors the process may use, admitted by the memory they take. The
// store is only read: the faces' new images come back in the report, for
// the caller to set in one step (the document's SetFaceParts, the tool's
// store). The report names every file: imported, fitted, refused, skipped,
// and those the folder holds that look meant for the import but were passed
// over.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "facedata/FacePartValue.h"
#include "palettemap/PictureMapping.h"
#include "picture/PictureFile.h"

namespace morvex {
class FaceStore;
}

namespace morvex::picture {

// The extensions looked for, in this order: bitmaps, then pictures. A file
// of a kind this build has no reader for is refused by name.
inline constexpr const char* kImportExtensions[] = {".bmp", ".png", ".jpg", ".jpeg", ".gif", ".webp", ".tif", ".tiff"};
// The picture extensions of kImportExtensions (all but ".bmp") whose kind
// this build reads, in their order: what a fitting import is said to take.
std::vector<std::string> ReadablePictureExtensions();
// Those as a list in English: ".png", ".jpg", ... or ".tiff" (quote marks
// around each when quoted).
std::string ReadablePictureExtensionsText(bool quoted = false);

// What becomes of a file that is not a 256-colour bitmap of the size.
enum class OtherPictures {
    Fit,     // fitted and mapped
    Refuse,  // refused (only bitmaps are looked for)
    Skip,    // left alone and named as skipped
};

struct PictureImportOptions {
    OtherPictures others = OtherPictures::Fit;
    DitherMode dither = DitherMode::Diffuse;
    double strength = 1.0;  // of the diffusion, 0-1 (FitOptions::strength)
    int threads = 0;  // 0: one per processor the process may use
    int64_t budgetBytes = kDecodeBudgetBytes;
};

// A file found for a face.
struct FoundPicture {
    int slot;
    std::string name;
    // A face image as it is: a 256-colour bitmap of the size (or a PNG or
    // GIF of indices) whose colours are all the game's.
    bool faceBitmap = false;
    // Not such a bitmap, but a picture by its first bytes of a kind this
    // build reads: what a fitting import would fit (a file that is no
    // picture, or one of a kind without a reader, is refused either way).
    bool otherPicture = false;
};

// A file the folder holds that looks meant for the import (a picture by
// its extension, not of another size, not outside the range asked for) but
// was not looked for.
struct PassedOver {
    enum class Why {
        NotNamed,     // not a name of the form 012L.png
        NoSuchFace,   // its number is beyond the faces
        NotPicturesToo,  // a picture, while only bitmaps are looked for
        Duplicate,    // another file was taken for its face
    };
    std::string name;
    Why why = Why::NotNamed;
    int slot = -1;
    std::string taken;  // Duplicate: the file taken for the face
};

// What a folder holds for an import of first..last (faceCount faces);
// with readHeaders, which of the files found are 256-colour bitmaps of the
// size and which other pictures (as the editor asks before it fits any).
struct ImportSurvey {
    std::vector<FoundPicture> found;  // in slot order
    std::vector<PassedOver> passedOver;
};
ImportSurvey SurveyImport(const std::filesystem::path& folder, FaceSize size, int first, int last, int faceCount,
                          bool picturesToo, bool readHeaders = true);

struct ImportedPicture {
    int slot;
    std::string name;
    bool fitted;
    bool ownPalette;  // a picture of indices whose table is not the game's palette (OpenedFacePicture)
};

struct RefusedPicture {
    int slot = -1;
    std::string name;    // the file's name within the folder
    std::string reason;  // one line in English
    DecodeFailure failure;
    bool notFaceBitmap = false;  // refused for not being a 256-colour bitmap of the size
};

struct PictureImportReport {
    int imported = 0;  // faces whose image changed
    int fitted = 0;    // of the imported, those that were fitted and mapped
    int byColour = 0;  // of the imported, those taken by their own table's colours, not fitted
    std::vector<int> importedSlots;
    // The imported faces' new images, in the order of importedSlots.
    std::vector<FacePartValue> images;
    // The faces whose files hold the image the face holds: nothing was stored.
    std::vector<int> unchangedSlots;
    std::vector<ImportedPicture> importedFiles;
    std::vector<RefusedPicture> refused;
    std::vector<std::string> skipped;
    std::vector<int> skippedSlots;  // the faces of skipped, in the same order
    // Every picture found that is not a 256-colour bitmap of the size
    // (fitted, skipped or refused for it).
    std::vector<std::string> notFaceBitmaps;
    std::vector<PassedOver> passedOver;
    bool cancelled = false;
    bool Ok() const { return refused.empty() && !cancelled; }
};

// Called on the calling thread now and then with the faces done and the
// faces to do; returning false stops the work before the next face. Faces
// finished by then are still imported.
using ImportProgress = std::function<bool(int done, int total)>;

// The import of the files in folder for faces first..last of the store,
// against the images the faces hold.
PictureImportReport ImportPictures(const FaceStore& store, const std::filesystem::path& folder, FaceSize size, int first, int last,
                                   const PictureImportOptions& options, const ImportProgress& progress = {});

// The face image of one picture file: as it is (or by its own table's
// colours) for a picture of indices of the size, else fitted (cover,
// centred) and mapped with the pixels of game colours kept.
struct FacePictureRead {
    std::vector<uint8_t> image;  // empty when the file was refused
    bool fitted = false;
    bool ownPalette = false;
    DecodeFailure failure;  // refused: why, as a code
    std::string reason;     // and in English
    bool Ok() const { return !image.empty(); }
};
FacePictureRead ReadFacePictureFile(const std::filesystem::path& path, FaceSize size, DitherMode dither, double strength = 1.0);

// One line in English: why the file was passed over, and what the import
// looks for instead.
std::string DescribePassedOver(const PassedOver& passed, FaceSize size, int first, int last, bool picturesToo);
// Why a picture of indices with colours of its own was not fitted.
std::string OwnPaletteReason(const DecodeFailure& failure);
// "not an uncompressed 256-color bitmap of 64x80", with what the file is.
std::string NotFaceBitmapReason(const DecodeFailure& failure, FaceSize size);

}  // namespace morvex::picture
