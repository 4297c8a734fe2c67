/*
 * Turns face numbers and sizes into the member names and labels of a pack, and reads member names
 * back strictly.
 */
#include "facepack/PackFormat.h"

#include <cstdio>
#include <cstring>

namespace morvex::facepack {

const char* SizeWord(FaceSize size) {
    switch (size) {
        case FaceSize::Large: return "large";
        case FaceSize::Small: return "small";
        case FaceSize::Tiny: break;
    }
    return "tiny";
}

std::string FaceMemberName(int number, FaceSize size) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%03d%c.png", kFacesFolder, number, SizeLetter(size));
    return name;
}

std::optional<FaceMemberId> ParseFaceMemberName(const std::string& name) {
    // "faces/" + three digits + letter + ".png", exactly as FaceMemberName writes it.
    const size_t folder = std::strlen(kFacesFolder);
    // The length is tested first, so the fixed offsets used below lie inside the name:
    // "faces/012L.png" is the folder's 6 characters plus 8.
    if (name.size() != folder + 8 || name.compare(0, folder, kFacesFolder) != 0 ||
        name.compare(folder + 4, 4, ".png") != 0)
        return std::nullopt;
    int number = 0;
    for (size_t i = folder; i < folder + 3; ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        number = number * 10 + (name[i] - '0');
    }
    for (FaceSize size : kAllFaceSizes)
        if (name[folder + 3] == SizeLetter(size)) return FaceMemberId{number, size};
    return std::nullopt;
}

// With a baseCount of 100, number 99 gives "[099]" and number 102 gives kExpansionLabelFirst + 2,
// because expansion faces are counted from their own first label.
std::string FaceLabel(int number, int baseCount) {
    const int shown = number < baseCount ? number : kExpansionLabelFirst + (number - baseCount);
    char label[16];
    std::snprintf(label, sizeof label, "[%03d]", shown);
    return label;
}

}  // namespace morvex::facepack
