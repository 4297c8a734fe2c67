// A fast 64-bit hash of bytes, for telling whether bytes are the ones
// expected: the save journal's checks, and what the store remembers of a
// part it read or wrote, to tell later whether another program changed it.
// Not cryptographic: a change of any byte changes it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvex {

// The hash of len bytes at data; a seed other than 0 gives another hash of
// the same bytes (the journal chains its checks this way).
uint64_t ContentHash(const void* data, size_t len, uint64_t seed = 0);

}  // namespace morvex
