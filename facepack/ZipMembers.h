// Taking a member out of an archive whose directory was checked
// (ZipDirectory.h): a stored member's bytes as they are, a compressed one
// inflated by zlib into the size its entry declares and never further, so
// that no member costs more memory or time than its kind can need. Each
// is compared with the checksum its entry records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "facepack/ZipDirectory.h"

namespace morvex::facepack {

// *bytes gets the member's bytes; false with why in *why (in English:
// "it inflates to more than the 64 bytes its header declares").
bool TakeZipMember(const uint8_t* archive, const ZipMember& member, std::vector<uint8_t>* bytes, std::string* why);

}  // namespace morvex::facepack
