// Batch import of pictures of any kind into one face size: the file of a
// face may be "012L.bmp", ".png", ".jpg", ".jpeg" or ".gif" (the first found,
// names matched regardless of case). A 256-colour bitmap of the exact size
// goes in as it is; any other picture is fitted (cover, centred) and mapped
// onto the palette. Files are decoded and mapped on all cores; the store
// is changed on the calling thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "palettemap/PictureMapping.h"

namespace morvex {
class FaceStore;
}

namespace morvex::picture {

// The extensions looked for, in this order.
extern const char* const kImportExtensions[5];

struct RefusedPicture {
    std::string name;    // the file's name within the folder
    std::string reason;  // one line in English
};

struct PictureImportReport {
    int imported = 0;
    int fitted = 0;  // of the imported, those that were fitted and mapped
    std::vector<int> importedSlots;
    std::vector<RefusedPicture> refused;
    bool cancelled = false;
    bool Ok() const { return refused.empty() && !cancelled; }
};

struct PictureImportOptions {
    DitherMode dither = DitherMode::Diffuse;
    double strength = 1.0;  // of the diffusion, 0-1 (FitOptions::strength)
    int threads = 0;  // 0: one per core
};

// Called on the calling thread now and then with the faces done and the
// faces to do; returning false stops the work before the next face. Faces
// finished by then are still imported.
using ImportProgress = std::function<bool(int done, int total)>;

// The files of slots first..last found in folder, in slot order.
struct FoundPicture {
    int slot;
    std::string name;
};
std::vector<FoundPicture> FindPictures(const std::string& folder, FaceSize size, int first, int last);

// The face image of one picture file, verbatim or fitted; false with a
// reason in *reason. fitted says which.
bool ReadFacePicture(const std::string& path, FaceSize size, DitherMode dither, std::vector<uint8_t>* image,
                     bool* fitted, std::string* reason);
// The same mapped with these options (their fit is always cover, centred).
bool ReadFacePicture(const std::string& path, FaceSize size, const FitOptions& mapping, std::vector<uint8_t>* image,
                     bool* fitted, std::string* reason);

PictureImportReport ImportPictures(FaceStore& store, const std::string& folder, FaceSize size, int first, int last,
                                   const PictureImportOptions& options, const ImportProgress& progress = {});

}  // namespace morvex::picture
