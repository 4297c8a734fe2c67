/*
 * Exchanges one stored image of a face with the one in m_other, so that Apply and Revert are the
 * same swap and must alternate. Around the swap each decides what the current face's view shows,
 * and the flags follow last.
 */
#include "document/OutsideEditCommand.h"

#include <cstring>
#include <utility>

#include "document/FaceDocument.h"

namespace morvex {

// m_flagsAfter is computed from m_flagsBefore, so the two members must stay declared in that
// order.
OutsideEditCommand::OutsideEditCommand(FaceDocument& document, int slot, FaceSize size, const QString& name,
                                       std::vector<uint8_t> image)
    // Undone or redone, the step shows no other face: it names none.
    : FaceCommand(document, -1, name),
      m_face(slot),
      m_size(size),
      m_other(std::move(image)),
      m_flagsBefore(document.Store().DirtyFlags(slot)),
      m_flagsAfter(FaceParts(m_flagsBefore | ImageBit(size))) {}

size_t OutsideEditCommand::Bytes() const { return FaceCommand::Bytes() + m_other.capacity() + m_shownBefore.capacity(); }

void OutsideEditCommand::ReleaseImages() {
    std::vector<uint8_t>().swap(m_other);
    std::vector<uint8_t>().swap(m_shownBefore);
}

void OutsideEditCommand::Apply() {
    // The swap leaves the replaced image in m_other, so the outside pixels are copied first.
    const std::vector<uint8_t> outside = m_other;
    m_document.SwapStoredImage(m_face, m_size, m_other, false);
    m_shownBefore.clear();
    if (m_face == m_document.CurrentSlot()) {
        const uint8_t* shown = m_document.CurrentImage(m_size);
        m_shownBefore.assign(shown, shown + outside.size());
        m_document.SetWorkingImage(m_size, outside.data());
    }
    m_document.RestoreFlags(m_face, m_flagsAfter, ImageBit(m_size), Generation());
}

void OutsideEditCommand::Revert() {
    const std::vector<uint8_t> outside = m_document.StoredImage(m_face, m_size);
    m_document.SwapStoredImage(m_face, m_size, m_other, false);
    // If the view was edited since, the comparison fails and the edits stay.
    if (m_face == m_document.CurrentSlot() &&
        std::memcmp(m_document.CurrentImage(m_size), outside.data(), outside.size()) == 0) {
        const std::vector<uint8_t> restored = m_document.StoredImage(m_face, m_size);
        // m_shownBefore is empty when another face was current at Apply; the stored image just put
        // back is shown then.
        m_document.SetWorkingImage(m_size, m_shownBefore.empty() ? restored.data() : m_shownBefore.data());
    }
    m_document.RestoreFlags(m_face, m_flagsBefore, ImageBit(m_size), Generation());
}

}  // namespace morvex
