// pack.json, through Qt's JSON classes: what FacePack holds apart from the
// members' bytes (the images' pixels and the preview).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "facepack/FacePack.h"
#include "facepack/PackProblem.h"

namespace morvex::facepack {

std::vector<uint8_t> EncodePackJson(const FacePack& pack);

// Fills *pack's texts, counts, preview hash and faces (images without
// pixels). False with the first problem found; a pack.json of another
// format or version is refused before anything else of it is looked at.
bool DecodePackJson(const uint8_t* data, size_t size, FacePack* pack, PackProblem* problem);

}  // namespace morvex::facepack
