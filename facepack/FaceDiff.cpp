#include "facepack/FaceDiff.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "facepack/PackFormat.h"

namespace morvex::facepack {

std::string DescribeParts(FaceParts parts) {
    std::string text;
    auto add = [&](const char* word) { text += (text.empty() ? "" : ", ") + std::string(word); };
    for (FaceSize size : kAllFaceSizes)
        if (parts & ImageBit(size)) add(SizeWord(size));
    if (parts & kPointBit) add("face point");
    return text;
}

namespace {

// This much of each side is read at a time: few calls for a whole archive.
constexpr size_t kRunBytes = size_t(1) << 20;

struct Pair {
    int slot;   // in A
    int slotB;  // in B
    FaceParts parts = 0;
};

// Compares the image of size of every pair, a run of consecutive faces at a
// time; a run that cannot be read whole is read again face by face, so
// that each image that cannot be read is named.
void CompareImages(const FaceSource& a, const FaceSource& b, FaceSize size, std::vector<Pair>& pairs,
                   uint8_t* bufferA, uint8_t* bufferB, DiffReport& report) {
    // The images lie a record apart, as in the archives, so that a store
    // reads a run of them in place.
    const size_t pixels = size_t(FacePixelBytes(size)), stride = size_t(RecordBytes(size));
    const size_t most = std::max<size_t>(1, kRunBytes / stride);
    for (size_t i = 0; i < pairs.size();) {
        size_t n = 1;
        while (n < most && i + n < pairs.size() && pairs[i + n].slot == pairs[i].slot + int(n) &&
               pairs[i + n].slotB == pairs[i].slotB + int(n))
            ++n;
        const bool whole = a.ReadImages(pairs[i].slot, int(n), size, bufferA, stride) &&
                           b.ReadImages(pairs[i].slotB, int(n), size, bufferB, stride);
        for (size_t k = 0; k < n; ++k) {
            Pair& pair = pairs[i + k];
            uint8_t* imageA = bufferA + k * stride;
            uint8_t* imageB = bufferB + k * stride;
            if (!whole) {
                const bool readA = a.ReadImage(pair.slot, size, imageA);
                const bool readB = b.ReadImage(pair.slotB, size, imageB);
                if (!readA) report.unreadable.push_back({a.Label(pair.slot), size, true});
                if (!readB) report.unreadable.push_back({b.Label(pair.slotB), size, false});
                if (!readA || !readB) continue;
            }
            if (std::memcmp(imageA, imageB, pixels) != 0) pair.parts |= ImageBit(size);
        }
        i += n;
    }
}

}  // namespace

DiffReport DiffFaces(const FaceSource& a, const FaceSource& b, const DiffOptions& options) {
    DiffReport report;
    std::map<std::string, int> slotsOfB = SlotsByLabel(b);
    std::vector<Pair> pairs;
    std::vector<bool> onlyA(size_t(a.FaceCount()), false);
    for (int slot = 0; slot < a.FaceCount(); ++slot) {
        const auto inB = slotsOfB.find(a.Label(slot));
        if (inB == slotsOfB.end()) {
            onlyA[size_t(slot)] = true;
            continue;
        }
        pairs.push_back({slot, inB->second});
        slotsOfB.erase(inB);
    }
    // Room for a run of any size's records on each side (at least one large record).
    const size_t bufferBytes = std::max(kRunBytes, size_t(RecordBytes(FaceSize::Large)));
    const std::unique_ptr<uint8_t[]> bufferA(new uint8_t[bufferBytes]), bufferB(new uint8_t[bufferBytes]);
    for (FaceSize size : kAllFaceSizes)
        if (options.sizes[size_t(SizeIndex(size))])
            CompareImages(a, b, size, pairs, bufferA.get(), bufferB.get(), report);
    if (options.points) {
        for (Pair& pair : pairs) {
            const std::optional<FacePoint> pointA = a.Point(pair.slot), pointB = b.Point(pair.slotB);
            if (!pointA || !pointB)
                ++report.pointsNotCompared;
            else if (pointA->x != pointB->x || pointA->y != pointB->y)
                pair.parts |= kPointBit;
        }
    }

    // A's faces in slot order, then those only B has.
    auto next = pairs.begin();
    for (int slot = 0; slot < a.FaceCount(); ++slot) {
        FaceDifference face;
        face.slot = face.slotB = slot;
        face.label = a.Label(slot);
        if (onlyA[size_t(slot)]) {
            face.presence = Presence::OnlyA;
            report.faces.push_back(face);
            continue;
        }
        const Pair& pair = *next++;
        if (!pair.parts) continue;
        face.slotB = pair.slotB;
        face.parts = pair.parts;
        report.faces.push_back(face);
    }
    for (int slot = 0; slot < b.FaceCount(); ++slot) {
        if (!slotsOfB.count(b.Label(slot))) continue;
        FaceDifference face;
        face.slot = face.slotB = slot;
        face.label = b.Label(slot);
        face.presence = Presence::OnlyB;
        report.faces.push_back(face);
    }
    return report;
}

}  // namespace morvex::facepack
