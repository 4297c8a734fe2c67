/*
 * Undoes and redoes a finished drag by turning to its face, then setting one of two recorded
 * points and restoring the flags that belong to it.
 */
#include "document/FacePointCommand.h"

#include "document/FaceDocument.h"

namespace morvex {

MoveFacePointCommand::MoveFacePointCommand(FaceDocument& document, int slot, const QString& name, FacePoint before,
                                           uint8_t flagsBefore, FacePoint after, uint8_t flagsAfter)
    : FaceCommand(document, slot, name),
      m_before(before),
      m_after(after),
      m_flagsBefore(flagsBefore),
      m_flagsAfter(flagsAfter) {
    // QUndoStack calls redo() on push, when the store already holds m_after.
    SkipFirstRedo();
}

void MoveFacePointCommand::Set(FacePoint point, uint8_t flags) {
    m_document.MakeCurrent(Slot());
    m_document.SetFacePoint(Slot(), point);
    m_document.RestoreFlags(Slot(), flags, FACE_DIRTY_POINT, Generation());
}

}  // namespace morvex
