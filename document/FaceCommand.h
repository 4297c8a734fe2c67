// The base of every undoable step of the face document: the face it works
// on, the bytes it holds, and whether the history's budget has taken it.
#pragma once

#include <QUndoCommand>
#include <cstddef>
#include <cstdint>

namespace morvex {

class FaceDocument;

class FaceCommand : public QUndoCommand {
public:
    FaceCommand(FaceDocument& document, int slot, const QString& name);

    // The face the step works on, or -1 for several.
    int Slot() const { return m_slot; }
    // The step works on the face.
    virtual bool Touches(int slot) const { return slot == m_slot; }
    // Bytes the step holds (its images and its bookkeeping).
    virtual size_t Bytes() const;
    // Gives up the step's images; it can no longer be undone or redone.
    void Expire();
    bool IsExpired() const { return m_expired; }

    void undo() final;
    void redo() final;

protected:
    // The step's two directions. A step recorded after it happened (a drag,
    // an import) skips its first redo.
    virtual void Apply() = 0;
    virtual void Revert() = 0;
    virtual void ReleaseImages() = 0;
    void SkipFirstRedo() { m_skipRedo = true; }
    // The save generation at the step's last application, updated after each.
    uint64_t Generation() const { return m_generation; }

    FaceDocument& m_document;

private:
    int m_slot;
    uint64_t m_generation;
    bool m_skipRedo = false;
    bool m_expired = false;
};

}  // namespace morvex
