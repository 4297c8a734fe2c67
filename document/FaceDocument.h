// The face document: owns the one FaceStore and the history of undoable
// steps. Every change of a face goes through it, and it announces each one
// (changed) naming the face and what changed, so that the list and the
// views repaint just that. The windows read the store through it.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/FaceChange.h"
#include "facedata/FaceStore.h"

namespace morvex {

class FaceCommand;

class FaceDocument : public QObject {
    Q_OBJECT
public:
    // The history gives up its oldest steps beyond this many bytes.
    static constexpr size_t kDefaultHistoryBudget = size_t(64) << 20;

    explicit FaceDocument(QObject* parent = nullptr);
    ~FaceDocument() override;

    // Makes the store's block; false when memory is short.
    bool Initialize();
    // Files, counts and reading. Changes of faces go through the document.
    FaceStore& Store() { return m_store; }
    const FaceStore& Store() const { return m_store; }
    const QUndoStack& History() const { return m_history; }

    // --- the current face ------------------------------------------------------
    int CurrentSlot() const { return m_store.CurrentSlot(); }
    bool HasCurrentFace() const { return m_store.IsValidSlot(CurrentSlot()); }
    const uint8_t* CurrentImage(FaceSize size) const { return m_store.CurrentImage(size); }
    const uint8_t* Palette() const { return m_store.Palette(); }
    // The current face's point (face 0's before any face is current).
    FacePoint CurrentFacePoint() const;
    // The current face's images differ from what the store holds for it.
    bool HasUnreplacedEdits() const { return m_unreplaced; }
    bool IsModified() const { return m_store.IsModified(); }
    // Something would be lost by closing: flagged changes or edits not replaced.
    bool HasPendingWork() const { return IsModified() || HasUnreplacedEdits(); }
    // A face with pending changes: flagged, or the current one with edits.
    bool IsFacePending(int slot) const;

    // Makes the slot current and loads its images; no step, no question.
    void ShowFace(int slot);

    // --- steps -----------------------------------------------------------------------
    // Sets one working image of the current face; false (no step) when it
    // would not change or no face is current.
    bool EditCurrentImage(FaceSize size, const uint8_t* pixels, const QString& name);
    // Several working images in one step (null leaves a size alone).
    bool EditCurrentImages(const std::array<const uint8_t*, kFaceSizeCount>& pixels, const QString& name);
    // Commits the three working images to the current face.
    bool Replace();
    // Puts the current face's stored images back into its working images.
    bool DropEdits();
    // An import of one size into faces first..last as one step (the batch
    // import of the picture layer): the importer stores the images into the
    // store and returns the slots it stored.
    using Importer = std::function<std::vector<int>(FaceStore& store)>;
    std::vector<int> ImportWith(FaceSize size, int first, int last, const Importer& importer);

    // A drag of the current face's point: the point is in the store at every
    // move; ending the drag makes it one step.
    void BeginPointDrag();
    void DragPointTo(int x, int y);
    void EndPointDrag();
    bool IsDraggingPoint() const { return m_drag.has_value(); }
    // Flags the current face's point as changed (the store's point was written directly).
    void MarkFacePointChanged();

    // Writes every flagged change; the history stays.
    SaveResult Save();
    // After the files were reopened or the changes thrown away: the history
    // is emptied and every face announced as changed.
    void Reset();

    // --- history ----------------------------------------------------------------------
    bool CanUndo() const;
    bool CanRedo() const;
    QString UndoText() const;
    QString RedoText() const;
    // The face the next undo (redo) works on, or -1 when none or many.
    int UndoSlot() const;
    int RedoSlot() const;
    void Undo();
    void Redo();
    void SetHistoryBudget(size_t bytes);
    size_t HistoryBudget() const { return m_budget; }
    // Bytes the history's steps hold.
    size_t HistoryBytes() const;
    int HistoryCount() const { return m_history.count(); }

    // --- used by the steps ------------------------------------------------------------
    // Makes the slot current unless it is.
    void MakeCurrent(int slot);
    // Exchanges a working image of the current face with bytes.
    void SwapWorkingImage(FaceSize size, std::vector<uint8_t>& bytes);
    void SetWorkingImage(FaceSize size, const uint8_t* pixels);
    // Exchanges the store's image of the slot with bytes. With followIfClean
    // the current face's working image follows when it showed the old one.
    void SwapStoredImage(int slot, FaceSize size, std::vector<uint8_t>& bytes, bool followIfClean);
    // The slot's flags as a step leaves them: exactly `exact` when no save ran
    // since the step was last applied at generation, else the present flags
    // with `touched` added, so the next save writes what is shown.
    void RestoreFlags(int slot, uint8_t exact, uint8_t touched, uint64_t generation);
    void SetFacePoint(int slot, FacePoint point);
    // Counts the saves; a step compares it to know whether the files still
    // hold what they held when it was applied.
    uint64_t SaveGeneration() const { return m_saveGeneration; }
    // The image the store holds for the slot, as bytes.
    std::vector<uint8_t> StoredImage(int slot, FaceSize size) const;

signals:
    void changed(const morvex::FaceChange& change);
    // The history's steps or position changed.
    void historyChanged();

private:
    void Push(FaceCommand* command);
    void TrimHistory();
    FaceCommand* StepAt(int index) const;
    void Announce(int slot, unsigned what);
    // Recomputes whether the current face has edits; announces a change.
    void UpdateUnreplaced();

    struct Drag {
        int slot;
        FacePoint before;
        uint8_t flagsBefore;
    };

    FaceStore m_store;
    QUndoStack m_history;
    size_t m_budget = kDefaultHistoryBudget;
    uint64_t m_saveGeneration = 0;
    bool m_unreplaced = false;
    std::optional<Drag> m_drag;
};

}  // namespace morvex
