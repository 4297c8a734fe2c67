#include "facedata/ContentHash.h"

#include <cstring>

namespace morvex {
namespace {

// XXH64's primes, round and merge: four lanes of eight bytes side by side,
// so a face image is hashed at the speed of memory rather than of one
// chain of multiplications (a save hashes every image it writes).
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ull;
constexpr size_t kStripeBytes = 32;

constexpr uint64_t RotateLeft(uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

uint64_t Word(const uint8_t* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

uint64_t Round(uint64_t lane, uint64_t word) { return RotateLeft(lane + word * kPrime2, 31) * kPrime1; }

uint64_t Merge(uint64_t hash, uint64_t lane) { return (hash ^ Round(0, lane)) * kPrime1 + kPrime4; }

}  // namespace

uint64_t ContentHash(const uint8_t* data, size_t len) {
    size_t at = 0;
    uint64_t hash = kPrime5;
    if (len >= kStripeBytes) {
        uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
        for (; at + kStripeBytes <= len; at += kStripeBytes)
            for (int k = 0; k < 4; ++k) lanes[k] = Round(lanes[k], Word(data + at + 8 * k));
        hash = RotateLeft(lanes[0], 1) + RotateLeft(lanes[1], 7) + RotateLeft(lanes[2], 12) + RotateLeft(lanes[3], 18);
        for (uint64_t lane : lanes) hash = Merge(hash, lane);
    }
    hash += uint64_t(len);
    for (; at + 8 <= len; at += 8) hash = RotateLeft(hash ^ Round(0, Word(data + at)), 27) * kPrime1 + kPrime4;
    for (; at < len; ++at) hash = RotateLeft(hash ^ (data[at] * kPrime5), 11) * kPrime1;
    // The final avalanche, so that nearby images do not give nearby hashes.
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    return hash ^ (hash >> 32);
}

}  // namespace morvex
