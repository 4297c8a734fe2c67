/*
 * Hashes image bytes, converts digests to and from hex text, and finds faces and images in a pack
 * held in memory. The lookups return pointers into the pack's own vectors, so a result must not be
 * used after those vectors change or the pack is destroyed.
 */
#include "facepack/FacePack.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <algorithm>
#include <cstring>

namespace morvex::facepack {

Sha256 HashImage(const uint8_t* pixels, size_t len) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(pixels), qsizetype(len)), QCryptographicHash::Sha256);
    Sha256 hash{};
    std::memcpy(hash.data(), digest.constData(), std::min(hash.size(), size_t(digest.size())));
    return hash;
}

std::string ToHex(const Sha256& hash) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(hash.size() * 2);
    for (uint8_t byte : hash) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

std::optional<Sha256> FromHex(const std::string& text) {
    Sha256 hash{};
    // Checked before the loop, which reads two characters for each hash byte and relies on both
    // being there.
    if (text.size() != hash.size() * 2) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < hash.size(); ++i) {
        const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "1f", high is 1 and low is 15, giving 16 + 15 = 31.
        hash[i] = uint8_t(high << 4 | low);
    }
    return hash;
}

const PackImage* PackFace::Image(FaceSize size) const {
    for (const PackImage& image : images)
        if (image.size == size) return &image;
    return nullptr;
}

const PackFace* FacePack::Face(int number) const {
    // The binary search needs faces in ascending number order. It stops at the first number not
    // below the one asked for: with faces 3 and 7, asking for 5 lands on 7, and the equality test
    // then gives null.
    auto it = std::lower_bound(faces.begin(), faces.end(), number,
                               [](const PackFace& face, int n) { return face.number < n; });
    return it != faces.end() && it->number == number ? &*it : nullptr;
}

int FacePack::ImageCount() const {
    int count = 0;
    for (const PackFace& face : faces) count += int(face.images.size());
    return count;
}

int FacePack::PointCount() const {
    return int(std::count_if(faces.begin(), faces.end(), [](const PackFace& face) { return face.point.has_value(); }));
}

}  // namespace morvex::facepack
