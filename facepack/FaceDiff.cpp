#include "facepack/FaceDiff.h"

#include <cstring>
#include <map>

#include "facepack/PackFormat.h"

namespace morvex::facepack {

std::string DescribeParts(uint8_t parts) {
    std::string text;
    auto add = [&](const char* word) { text += (text.empty() ? "" : ", ") + std::string(word); };
    for (FaceSize size : kAllFaceSizes)
        if (parts & DirtyBit(size)) add(SizeWord(size));
    if (parts & FACE_DIRTY_POINT) add("face point");
    return text;
}

DiffReport DiffFaces(const FaceSource& a, const FaceSource& b, const DiffOptions& options) {
    DiffReport report;
    std::map<std::string, int> slotsOfB = SlotsByLabel(b);

    std::vector<uint8_t> imageA(kLargePixelBytes), imageB(kLargePixelBytes);
    for (int slot = 0; slot < a.FaceCount(); ++slot) {
        FaceDifference face;
        face.slot = slot;
        face.label = a.Label(slot);
        const auto inB = slotsOfB.find(face.label);
        if (inB == slotsOfB.end()) {
            face.presence = Presence::OnlyA;
            report.faces.push_back(face);
            continue;
        }
        face.slotB = inB->second;
        slotsOfB.erase(inB);
        for (FaceSize size : kAllFaceSizes) {
            if (!options.sizes[size_t(SizeIndex(size))]) continue;
            const bool readA = a.ReadImage(slot, size, imageA.data());
            const bool readB = b.ReadImage(face.slotB, size, imageB.data());
            if (!readA || !readB) {
                if (!readA) report.unreadable.push_back({face.label, size, true});
                if (!readB) report.unreadable.push_back({face.label, size, false});
                continue;
            }
            if (std::memcmp(imageA.data(), imageB.data(), size_t(FacePixelBytes(size))) != 0)
                face.parts |= DirtyBit(size);
        }
        if (options.points) {
            const std::optional<FacePoint> pointA = a.Point(slot), pointB = b.Point(face.slotB);
            if (!pointA || !pointB)
                ++report.pointsNotCompared;
            else if (pointA->x != pointB->x || pointA->y != pointB->y)
                face.parts |= FACE_DIRTY_POINT;
        }
        if (face.parts) report.faces.push_back(face);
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
