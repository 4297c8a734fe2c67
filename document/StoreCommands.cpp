#include "document/StoreCommands.h"

#include <algorithm>
#include <utility>

#include "document/FaceDocument.h"

namespace morvex {

// --- Replace ---------------------------------------------------------------------

ReplaceCommand::ReplaceCommand(FaceDocument& document, int slot, const QString& name)
    : FaceCommand(document, slot, name), m_flagsBefore(document.Store().DirtyFlags(slot)) {
    for (FaceSize size : kAllFaceSizes) {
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
    for (auto& image : m_other) std::vector<uint8_t>().swap(image);
}

void ReplaceCommand::Apply() {
    m_document.MakeCurrent(Slot());
    // m_other holds the images to commit; afterwards it holds the ones they replaced.
    for (FaceSize size : kAllFaceSizes) {
        std::vector<uint8_t>& other = m_other[size_t(SizeIndex(size))];
        m_document.SetWorkingImage(size, other.data());
        m_document.SwapStoredImage(Slot(), size, other, false);
    }
    if (m_flagsAfter == 0) m_flagsAfter = uint8_t(m_flagsBefore | FACE_DIRTY_IMAGES);
    m_document.RestoreFlags(Slot(), m_flagsAfter, FACE_DIRTY_IMAGES, Generation());
}

void ReplaceCommand::Revert() {
    m_document.MakeCurrent(Slot());
    // The stored images go back; the working images keep what was replaced,
    // so the face shows its edits again, not yet replaced.
    for (FaceSize size : kAllFaceSizes) {
        std::vector<uint8_t>& other = m_other[size_t(SizeIndex(size))];
        m_document.SwapStoredImage(Slot(), size, other, false);
        m_document.SetWorkingImage(size, other.data());
    }
    m_document.RestoreFlags(Slot(), m_flagsBefore, FACE_DIRTY_IMAGES, Generation());
}

// --- batch import -------------------------------------------------------------------

ImportCommand::ImportCommand(FaceDocument& document, const QString& name, FaceSize size, std::vector<int> faces,
                             std::vector<std::vector<uint8_t>> before, std::vector<uint8_t> flagsBefore)
    : FaceCommand(document, -1, name),
      m_size(size),
      m_slots(std::move(faces)),
      m_other(std::move(before)),
      m_flagsBefore(std::move(flagsBefore)) {
    m_flagsAfter.reserve(m_slots.size());
    for (int slot : m_slots) m_flagsAfter.push_back(document.Store().DirtyFlags(slot));
    SkipFirstRedo();
}

size_t ImportCommand::Bytes() const {
    size_t bytes = FaceCommand::Bytes() + m_slots.capacity() * sizeof(int) + m_flagsBefore.capacity() +
                   m_flagsAfter.capacity() + m_other.capacity() * sizeof(std::vector<uint8_t>);
    for (const auto& image : m_other) bytes += image.capacity();
    return bytes;
}

bool ImportCommand::Touches(int slot) const { return std::find(m_slots.begin(), m_slots.end(), slot) != m_slots.end(); }

void ImportCommand::ReleaseImages() {
    std::vector<std::vector<uint8_t>>().swap(m_other);
    std::vector<int>().swap(m_slots);
    std::vector<uint8_t>().swap(m_flagsBefore);
    std::vector<uint8_t>().swap(m_flagsAfter);
}

void ImportCommand::Exchange(const std::vector<uint8_t>& flags) {
    for (size_t k = 0; k < m_slots.size(); ++k) {
        m_document.SwapStoredImage(m_slots[k], m_size, m_other[k], true);
        m_document.RestoreFlags(m_slots[k], flags[k], DirtyBit(m_size), Generation());
    }
}

// --- parts of many faces -----------------------------------------------------------

SetPartsCommand::SetPartsCommand(FaceDocument& document, const QString& name, std::vector<FacePart> parts)
    : FaceCommand(document, -1, name), m_parts(std::move(parts)) {
    for (const FacePart& part : m_parts) {
        auto face = std::find_if(m_flags.begin(), m_flags.end(), [&](const FaceFlags& f) { return f.slot == part.slot; });
        if (face == m_flags.end()) {
            const uint8_t flags = document.Store().DirtyFlags(part.slot);
            face = m_flags.insert(m_flags.end(), FaceFlags{part.slot, flags, flags, 0});
        }
        face->touched = uint8_t(face->touched | part.Bit());
        face->after = uint8_t(face->after | part.Bit());
    }
}

size_t SetPartsCommand::Bytes() const {
    size_t bytes = FaceCommand::Bytes() + m_parts.capacity() * sizeof(FacePart) + m_flags.capacity() * sizeof(FaceFlags);
    for (const FacePart& part : m_parts) bytes += part.pixels.capacity();
    return bytes;
}

bool SetPartsCommand::Touches(int slot) const {
    return std::any_of(m_flags.begin(), m_flags.end(), [slot](const FaceFlags& face) { return face.slot == slot; });
}

void SetPartsCommand::ReleaseImages() {
    std::vector<FacePart>().swap(m_parts);
    std::vector<FaceFlags>().swap(m_flags);
}

void SetPartsCommand::Exchange(bool backwards) {
    for (size_t k = 0; k < m_parts.size(); ++k) {
        FacePart& part = m_parts[backwards ? m_parts.size() - 1 - k : k];
        if (!part.point) {
            // The current face shows the new image unless it has edits of its own.
            m_document.SwapStoredImage(part.slot, part.size, part.pixels, true);
            continue;
        }
        const FacePoint* held = m_document.Store().FacePointOf(part.slot);
        if (!held) continue;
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
