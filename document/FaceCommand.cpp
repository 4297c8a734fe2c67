/*
 * Guards Apply and Revert: an expired step does nothing, and each real run stamps the step with
 * the current save generation.
 */
#include "document/FaceCommand.h"

#include "document/FaceDocument.h"

namespace morvex {

FaceCommand::FaceCommand(FaceDocument& document, int slot, const QString& name)
    : QUndoCommand(name), m_document(document), m_slot(slot), m_generation(document.SaveGeneration()) {}

size_t FaceCommand::Bytes() const { return sizeof(*this); }

void FaceCommand::Expire() {
    if (m_expired) return;
    ReleaseImages();
    m_expired = true;
}

void FaceCommand::undo() {
    if (m_expired) return;
    Revert();
    m_generation = m_document.SaveGeneration();
}

void FaceCommand::redo() {
    // QUndoStack::push() calls redo() at once, which would apply an already performed step again.
    if (m_skipRedo) {
        m_skipRedo = false;
        return;
    }
    if (m_expired) return;
    Apply();
    m_generation = m_document.SaveGeneration();
}

}  // namespace morvex
