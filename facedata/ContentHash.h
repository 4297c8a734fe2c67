// A 64-bit hash of a face image's bytes: what the store remembers of a part
// it read or wrote, to tell later whether another program changed it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvex {

// Not cryptographic: it tells changed images from unchanged ones, eight
// bytes a step, and a change of any byte changes it.
uint64_t ContentHash(const uint8_t* data, size_t len);

}  // namespace morvex
