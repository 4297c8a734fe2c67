/*
 * Both steps keep the pixels the store does not hold and swap them with the store's, so the same
 * buffers serve undo and redo without further copies. This works only while Apply and Revert
 * alternate. Dirty flags are not swapped but set from values recorded at construction or worked
 * out from them, after the images are in place.
 */
#include "document/StoreCommands.h"

#include <algorithm>
#include <utility>

#include "document/FaceDocument.h"

namespace morvex {

// --- Replace ---------------------------------------------------------------------

ReplaceCommand::ReplaceCommand(FaceDocument& document, int slot, const QString& name)
    : FaceCommand(document, slot, name), m_flagsBefore(document.Store().DirtyFlags(slot)) {
    for (FaceSize size : kAllFaceSizes) {
        // The images are taken from the document's working images, not looked up by slot, so slot
        // must be the current face here.
        const uint8_t* working = document.CurrentImage(size);
        m_other[size_t(SizeIndex(size))].assign(working, working + FacePixelBytes(size));
    }
}

size_t ReplaceCommand::Bytes() const {
    size_t bytes = FaceCommand::Bytes();
    for (const auto& image : m_other) bytes += image.capacity();
    return bytes;
}

void ReplaceCommand::ReleaseImages() {
    // Swapping with an empty vector gives up the capacity, which clear() would keep and Bytes()
    // would still count.
    for (auto& image : m_other) std::vector<uint8_t>().swap(image);
}

void ReplaceCommand::Apply() {
    m_document.MakeCurrent(Slot());
    // m_other holds the images to commit; afterwards it holds the ones they replaced.
    for (FaceSize size : kAllFaceSizes) {
        std::vector<uint8_t>& other = m_other[size_t(SizeIndex(size))];
        // The working image is set before the swap, while other still holds the image to commit.
        m_document.SetWorkingImage(size, other.data());
        m_document.SwapStoredImage(Slot(), size, other, false);
    }
    // Zero means not worked out yet; the first Apply fills it in and later ones reuse it.
    if (m_flagsAfter == 0) m_flagsAfter = FaceParts(m_flagsBefore | kImageBits);
    m_document.RestoreFlags(Slot(), m_flagsAfter, kImageBits, Generation());
}

void ReplaceCommand::Revert() {
    m_document.MakeCurrent(Slot());
    // The stored images go back; the working images keep what was replaced,
    // so the face shows its edits again, not yet replaced.
    for (FaceSize size : kAllFaceSizes) {
        std::vector<uint8_t>& other = m_other[size_t(SizeIndex(size))];
        m_document.SwapStoredImage(Slot(), size, other, false);
        // After the swap other holds the committed image again, which is both what the view shows
        // and what a redo needs.
        m_document.SetWorkingImage(size, other.data());
    }
    m_document.RestoreFlags(Slot(), m_flagsBefore, kImageBits, Generation());
}

// --- parts of many faces -----------------------------------------------------------

SetPartsCommand::SetPartsCommand(FaceDocument& document, const QString& name, std::vector<FacePartValue> parts)
    : FaceCommand(document, -1, name), m_parts(std::move(parts)) {
    for (const FacePartValue& part : m_parts) {
        // One entry is kept per face however many parts it has: a large image and a point for slot
        // 5 give one entry whose touched holds both bits. The flags from before are read once, at
        // the face's first part.
        auto face = std::find_if(m_flags.begin(), m_flags.end(), [&](const FaceFlags& f) { return f.slot == part.slot; });
        if (face == m_flags.end()) {
            const FaceParts flags = document.Store().DirtyFlags(part.slot);
            // Inserting may move the vector's storage, so face is taken anew from the result.
            face = m_flags.insert(m_flags.end(), FaceFlags{part.slot, flags, flags, 0});
        }
        face->touched = FaceParts(face->touched | part.Bit());
        face->after = FaceParts(face->after | part.Bit());
    }
}

size_t SetPartsCommand::Bytes() const {
    size_t bytes = FaceCommand::Bytes() + m_parts.capacity() * sizeof(FacePartValue) + m_flags.capacity() * sizeof(FaceFlags);
    // sizeof(FacePartValue) leaves out the pixels each part owns on the heap, so they are added
    // here.
    for (const FacePartValue& part : m_parts) bytes += part.pixels.capacity();
    return bytes;
}

bool SetPartsCommand::Touches(int slot) const {
    return std::any_of(m_flags.begin(), m_flags.end(), [slot](const FaceFlags& face) { return face.slot == slot; });
}

void SetPartsCommand::ReleaseImages() {
    std::vector<FacePartValue>().swap(m_parts);
    std::vector<FaceFlags>().swap(m_flags);
}

void SetPartsCommand::Exchange(bool backwards) {
    for (size_t k = 0; k < m_parts.size(); ++k) {
        // Order matters when two parts set the same image. With O stored and parts A, B, going
        // forwards stores B and leaves the parts holding O, A. Going backwards swaps A in first,
        // then O, and the parts hold A, B again.
        FacePartValue& part = m_parts[backwards ? m_parts.size() - 1 - k : k];
        if (IsImage(part.part)) {
            // The current face shows the new image unless it has edits of its own.
            m_document.SwapStoredImage(part.slot, part.Size(), part.pixels, true);
            continue;
        }
        const FacePoint* held = m_document.Store().FacePointOf(part.slot);
        if (!held) continue;
        // The old point is copied before the store is changed, since held points at the store's
        // own value.
        const FacePoint was = *held;
        m_document.SetFacePoint(part.slot, part.facePoint);
        part.facePoint = was;
    }
}

void SetPartsCommand::Apply() {
    Exchange(false);
    for (const FaceFlags& face : m_flags) m_document.RestoreFlags(face.slot, face.after, face.touched, Generation());
}

void SetPartsCommand::Revert() {
    Exchange(true);
    for (const FaceFlags& face : m_flags) m_document.RestoreFlags(face.slot, face.before, face.touched, Generation());
}

}  // namespace morvex
