#include "facedata/ContentHash.h"

#include <cstring>

namespace morvex {
namespace {

// The primes and the single-lane round of XXH64.
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

constexpr uint64_t RotateLeft(uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

uint64_t Round(uint64_t hash, uint64_t word) {
    hash ^= RotateLeft(word * kPrime2, 31) * kPrime1;
    return RotateLeft(hash, 27) * kPrime1 + kPrime3;
}

}  // namespace

uint64_t ContentHash(const uint8_t* data, size_t len) {
    uint64_t hash = kPrime5 + uint64_t(len);
    size_t at = 0;
    for (; at + 8 <= len; at += 8) {
        uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        hash = Round(hash, word);
    }
    uint64_t tail = 0;
    if (at < len) std::memcpy(&tail, data + at, len - at);
    hash = Round(hash, tail);
    // The final avalanche, so that nearby images do not give nearby hashes.
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    return hash ^ (hash >> 32);
}

}  // namespace morvex
