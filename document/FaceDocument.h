// The face document: the one game directory being edited. It owns the
// FaceStore, the current face with its working images, and the history of
// undoable steps, and it runs the game's life cycle (open, save, restore,
// close). Every change of a face goes through it. Each step collects what it
// changed and announces it once, when it is done (changed), naming the faces
// and the parts of them, so that the list and the views repaint just that.
// The windows read the store through it and never change it.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/DocumentReports.h"
#include "document/FaceChange.h"
#include "facedata/FacePartValue.h"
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

    // --- the game's life cycle -------------------------------------------------------
    // Closes what is open, throws its changes and history away and opens the
    // game directory: a save cut off there is completed first, then the files
    // are checked and, when the base archives open, face 0 becomes current.
    OpenReport Open(const std::filesystem::path& gameDir);
    // Opens the directory last opened again.
    OpenReport Reopen();
    const std::filesystem::path& GameDir() const { return m_gameDir; }
    // Writes every flagged change; the history stays. Another program's
    // changes come first: files changed since they were read are read again
    // (ReadChangedFiles), and for faces changed on both sides ask decides
    // (without ask nothing is written then). A face another program changed
    // is never written over without that question.
    SaveReport Save(const ConflictQuestion& ask = {});
    // How each game file now at its path compares with the one read or
    // written last: another program replaced, rewrote or cut it.
    GameFilesChange ChangedOnDisk() const { return m_store.CompareWithDisk(); }
    // Reads the game's files again after another program changed them,
    // keeping every pending change, the current face and its edits. Steps
    // of the history on faces the other program changed can no longer be
    // undone (they would put back what it replaced); the others stay.
    ReloadReport ReadChangedFiles();
    // Lets go of the game files, copies the backup's files over those of
    // gameDir and opens it again; the changes and the history are gone.
    RestoreReport Restore(const std::filesystem::path& backupFolder, const std::filesystem::path& gameDir);
    // Closes the files and releases every face; unsaved changes are lost.
    CloseReport Close();

    // --- reading ---------------------------------------------------------------------
    // Counts, labels, flags and files, to read; changes go through the document.
    const FaceStore& Store() const { return m_store; }
    // The faces of the open game (0 when none is open).
    int FaceCount() const;
    bool IsValidSlot(int slot) const { return slot >= 0 && slot < FaceCount(); }
    const char* Label(int slot) const { return m_store.Label(slot); }
    const uint8_t* Palette() const { return m_store.Palette(); }
    // The image the store holds for the slot, as bytes.
    std::vector<uint8_t> StoredImage(int slot, FaceSize size) const;
    // The image the game file holds for the slot, whatever is pending here;
    // kNeutralIndex pixels where the file cannot give it.
    std::vector<uint8_t> FileImage(int slot, FaceSize size) const;
    // The list is about to show faces first..last: their images are read into
    // the store's cache, and unchanged images outside the range let go. No notice.
    void ReadAhead(int first, int last);
    const QUndoStack& History() const { return m_history; }
    // A step is under way (an import showing its progress): nothing else may
    // change the document before it is done.
    bool IsInStep() const { return m_stepDepth > 0; }

    // --- the current face ------------------------------------------------------------
    int CurrentSlot() const { return m_current; }
    bool HasCurrentFace() const { return IsValidSlot(m_current); }
    // The current face's working image of a size (what its view shows).
    const uint8_t* CurrentImage(FaceSize size) const { return m_working[size_t(SizeIndex(size))].data(); }
    // The current face's point (face 0's before any face is current).
    FacePoint CurrentFacePoint() const;
    // The current face's working images differ from what the store holds for it.
    bool HasUnreplacedEdits() const { return m_unreplaced; }
    bool IsModified() const { return m_store.IsModified(); }
    // Something would be lost by closing: flagged changes or edits not replaced.
    bool HasPendingWork() const { return IsModified() || HasUnreplacedEdits(); }
    // A face with pending changes: flagged, or the current one with edits.
    bool IsFacePending(int slot) const;

    // Makes the slot current and loads its images; no step, no question.
    void ShowFace(int slot);

    // --- steps -----------------------------------------------------------------------
    // A step's name is kept as given, in the sources' language; whoever shows
    // it translates it (context "Step").
    // Sets one working image of the current face; false (no step) when it
    // would not change or no face is current.
    bool EditCurrentImage(FaceSize size, const uint8_t* pixels, const QString& name);
    // Several working images in one step (null leaves a size alone).
    bool EditCurrentImages(const std::array<const uint8_t*, kFaceSizeCount>& pixels, const QString& name);
    // Commits the three working images to the current face; false (no step,
    // nothing marked) when they hold what the face holds already.
    bool Replace();
    // Puts the current face's stored images back into its working images.
    bool DropEdits();
    // Sets images and face points of any faces as one step (a face pack, a
    // batch import): they become pending changes, and a current face without
    // edits of its own shows them. Parts of faces the game lacks, images of
    // the wrong length and parts that hold what the face holds already are
    // left out; false (no step) when nothing is left.
    bool SetFaceParts(std::vector<FacePartValue> parts, const QString& name);
    // A face's image of a size as a program outside Morvex saved it, as one
    // step: a pending change of the face, shown in its view while it is the
    // current face. False (no step) when the face holds that image already.
    bool SetOutsideImage(int slot, FaceSize size, const uint8_t* pixels, const QString& name);

    // A drag of the current face's point: the point is in the store at every
    // move, each move one notice; ending the drag makes it one step. Without
    // a current face there is nothing to drag. A move beyond the mask's reach
    // (kFacePointMaxX, kFacePointMaxY) keeps the point at its edge.
    void BeginPointDrag();
    void DragPointTo(int x, int y);
    void EndPointDrag();
    bool IsDraggingPoint() const { return m_drag.has_value(); }

    // --- history ----------------------------------------------------------------------
    bool CanUndo() const;
    bool CanRedo() const;
    // The name of the step the next undo (redo) takes, as it was given.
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

signals:
    // Once per step, when it is done: every face it changed with what changed.
    void changed(const morvex::FaceChanges& changes);

private:
    // The steps of the history change the document through the primitives below.
    friend class FaceCommand;
    friend class ReplaceCommand;
    friend class EditImagesCommand;
    friend class MoveFacePointCommand;
    friend class SetPartsCommand;
    friend class OutsideEditCommand;

    // Collects the notices of everything done while it lives; the outermost
    // one sends them.
    class StepScope {
    public:
        explicit StepScope(FaceDocument& document);
        ~StepScope();
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;

    private:
        FaceDocument& m_document;
    };

    // --- primitives of the steps ---------------------------------------------------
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
    void RestoreFlags(int slot, FaceParts exact, FaceParts touched, uint64_t generation);
    void SetFacePoint(int slot, FacePoint point);
    // Counts the saves; a step compares it to know whether the files still
    // hold what they held when it was applied.
    uint64_t SaveGeneration() const { return m_saveGeneration; }
    FaceParts DirtyFlags(int slot) const { return m_store.DirtyFlags(slot); }

    void Push(FaceCommand* command);
    void TrimHistory();
    FaceCommand* StepAt(int index) const;
    void Announce(int slot, unsigned what);
    void AnnounceHistory();
    void SendChanges();
    // Recomputes whether the current face has edits; announces a change.
    void UpdateUnreplaced();
    // Forgets the current face, its working images, the drag and the history.
    void ForgetEverything();
    // After another program changed faces: the steps on them expire, and
    // the next undo flags what it touches (the files changed under it).
    void ForgetStepsOn(const std::vector<OutsideChange>& faces);
    // The images whose working image differs from the stored one.
    FaceParts UnreplacedParts() const;
    // Takes a conflict's choice: the store keeps mine or takes theirs, and
    // the current face shows theirs where it had no edits of its own.
    void Resolve(const OutsideChange& conflict, ConflictChoice choice);
    void LoadWorkingImages(int slot);

    struct Drag {
        int slot;
        FacePoint before;
        FaceParts flagsBefore;
    };

    FaceStore m_store;
    QUndoStack m_history;
    std::array<std::vector<uint8_t>, kFaceSizeCount> m_working;
    int m_current = -1;
    std::filesystem::path m_gameDir;
    size_t m_budget = kDefaultHistoryBudget;
    uint64_t m_saveGeneration = 0;
    bool m_unreplaced = false;
    std::optional<Drag> m_drag;
    // The notices of the step under way, and how deep its scopes are nested.
    FaceChanges m_changes;
    int m_stepDepth = 0;
};

}  // namespace morvex
