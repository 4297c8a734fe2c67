/*
 * Undo and redo run the same exchange: after each pass m_other holds what the working images held
 * before it, so the next pass puts that back.
 */
#include "document/EditCommands.h"

#include <utility>

#include "document/FaceDocument.h"

namespace morvex {

EditImagesCommand::EditImagesCommand(FaceDocument& document, int slot, const QString& name,
                                     std::array<std::vector<uint8_t>, kFaceSizeCount> images)
    : FaceCommand(document, slot, name), m_other(std::move(images)) {}

size_t EditImagesCommand::Bytes() const {
    size_t bytes = FaceCommand::Bytes();
    for (const auto& image : m_other) bytes += image.capacity();
    return bytes;
}

void EditImagesCommand::ReleaseImages() {
    // Swapping with a temporary frees the memory; clear() would keep the capacity, which Bytes()
    // counts.
    for (auto& image : m_other) std::vector<uint8_t>().swap(image);
}

void EditImagesCommand::Exchange() {
    m_document.MakeCurrent(Slot());
    for (FaceSize size : kAllFaceSizes)
        if (!m_other[size_t(SizeIndex(size))].empty()) m_document.SwapWorkingImage(size, m_other[size_t(SizeIndex(size))]);
}

}  // namespace morvex
