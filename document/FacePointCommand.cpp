/*
 * Undoes and redoes a finished drag of a face point by writing back one of two recorded pairs of
 * point and flags.
 */
#include "document/FacePointCommand.h"

#include "document/FaceDocument.h"

namespace morvex {

MoveFacePointCommand::MoveFacePointCommand(FaceDocument& document, int slot, const QString& name, FacePoint before,
                                           FaceParts flagsBefore, FacePoint after, FaceParts flagsAfter)
    : FaceCommand(document, slot, name),
      m_before(before),
      m_after(after),
      m_flagsBefore(flagsBefore),
      m_flagsAfter(flagsAfter) {
    SkipFirstRedo();
}

void MoveFacePointCommand::Set(FacePoint point, FaceParts flags) {
    m_document.MakeCurrent(Slot());
    m_document.SetFacePoint(Slot(), point);
    // The mask holds the point's bit alone; this step answers for no image bits.
    m_document.RestoreFlags(Slot(), flags, kPointBit, Generation());
}

}  // namespace morvex
