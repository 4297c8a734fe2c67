/*
 * Keeps three states in step while faces are edited: the store's images, points and flags, the
 * current face's working images in m_working, and the undo history. The edit methods compare the
 * new bytes with those held and, when something differs, hand a command to Push; commands change
 * the document through the Swap, Set and Restore primitives. These announce their changes into
 * m_changes, which goes out as one signal when the outermost StepScope ends. m_saveGeneration
 * tells a step whether a save or an outside change came after it. A point drag writes to the store
 * at once and becomes a step only in EndPointDrag, so saving, rereading, pushing or showing a face
 * ends it first.
 */
#include "document/FaceDocument.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "document/EditCommands.h"
#include "document/FaceCommand.h"
#include "document/FacePointCommand.h"
#include "document/OutsideEditCommand.h"
#include "document/StoreCommands.h"

namespace morvex {

namespace {
// The names of the document's own steps. The history keeps names in the
// sources' language; the editor shows each in the language in use (context "Step").
const char* const kReplaceName = QT_TRANSLATE_NOOP("Step", "替换");
const char* const kDropEditsName = QT_TRANSLATE_NOOP("Step", "放弃修改");
const char* const kMovePointName = QT_TRANSLATE_NOOP("Step", "移动脸部位置");
}  // namespace

// --- notices ---------------------------------------------------------------------------

FaceDocument::StepScope::StepScope(FaceDocument& document) : m_document(document) { ++m_document.m_stepDepth; }

FaceDocument::StepScope::~StepScope() {
    // Scopes nest: Restore calls Open, which calls ShowFace, and only the scope that brings the
    // depth back to 0 sends. Receivers therefore see the finished state, not one between two parts
    // of a step.
    if (--m_document.m_stepDepth == 0) m_document.SendChanges();
}

void FaceDocument::Announce(int slot, unsigned what) {
    m_changes.Add(slot, what);
    // Outside any scope a change is a step of its own and goes out at once.
    if (m_stepDepth == 0) SendChanges();
}

void FaceDocument::AnnounceHistory() {
    m_changes.AddHistory();
    if (m_stepDepth == 0) SendChanges();
}

void FaceDocument::SendChanges() {
    if (m_changes.IsEmpty()) return;
    // Taken out first: a receiver may start a step of its own.
    const FaceChanges changes = std::exchange(m_changes, FaceChanges());
    emit changed(changes);
}

FaceDocument::FaceDocument(QObject* parent) : QObject(parent) {
    // The buffers get their full length here and keep it, so CurrentImage can be compared over
    // FacePixelBytes even before a face is current.
    for (FaceSize size : kAllFaceSizes) m_working[size_t(SizeIndex(size))].assign(size_t(FacePixelBytes(size)), kNeutralIndex);
    // Push, undo, redo and clear all move the stack's index, so the undo and redo texts are
    // refreshed from this one place.
    connect(&m_history, &QUndoStack::indexChanged, this, [this] { AnnounceHistory(); });
}

FaceDocument::~FaceDocument() {
    // The steps refer to the store; they go first, without notices.
    blockSignals(true);
    // Clearing the stack emits indexChanged, which would run AnnounceHistory on a document that is
    // being destroyed.
    m_history.blockSignals(true);
    m_history.clear();
}

bool FaceDocument::Initialize() { return m_store.Initialize(); }

// --- the game's life cycle ---------------------------------------------------------------

void FaceDocument::ForgetEverything() {
    // If the drag survived, the ShowFace at the end of Open would end it and push a step for the
    // old game into the new history.
    m_drag.reset();  // a drag under way is thrown away with the rest
    m_history.clear();
    // Nothing is announced here; Open and Close announce every face themselves once the new state
    // stands.
    m_current = -1;
    m_unreplaced = false;
    for (FaceSize size : kAllFaceSizes) {
        std::vector<uint8_t>& working = m_working[size_t(SizeIndex(size))];
        std::fill(working.begin(), working.end(), kNeutralIndex);
    }
}

OpenReport FaceDocument::Open(const std::filesystem::path& gameDir) {
    StepScope step(*this);
    ForgetEverything();
    if (!m_store.IsInitialized()) m_store.Initialize();
    // Set before the result is known, so Reopen tries the same directory again after a failed
    // opening.
    m_gameDir = gameDir;
    // Under the directory's lock a save cut off there is completed before
    // anything is read, then the files are checked and opened.
    const OpenReport report = OpenGameDirectory(m_store, gameDir);
    // Announced also when opening failed, because the faces shown before are gone either way. No
    // face is current then.
    Announce(FaceChange::kEveryFace, FaceChange::kEverything);
    if (report.opened) ShowFace(0);
    return report;
}

OpenReport FaceDocument::Reopen() { return Open(m_gameDir); }

SaveReport FaceDocument::Save(const ConflictQuestion& ask) {
    StepScope step(*this);
    // A drag remembers the flags from its start, which the save is about to make out of date, so
    // it becomes a step before the generation changes.
    EndPointDrag();
    SaveReport report;
    std::vector<int> flagged;
    for (int slot = 0; slot < FaceCount(); ++slot)
        if (m_store.DirtyFlags(slot) != 0) flagged.push_back(slot);

    // Nothing is written into files another program changed before they are
    // read again; a file written in place without a new time shows in the
    // pending faces' bytes.
    std::vector<OutsideChange> outside;
    // The large base archive stands for the whole game here: without it open there is nothing on
    // disk to compare with.
    const bool filesHeld = m_store.IsFileOpen(FaceFileId::BaseLarge);
    if (filesHeld && ChangedOnDisk().Any()) {
        report.reload = ReadChangedFiles();
        outside = report.reload->reopen.outside;
    } else if (filesHeld) {
        // The file comparison saw no change, so only the pending faces are compared byte by byte.
        // The other branch needs no ForgetStepsOn, since ReadChangedFiles calls it.
        outside = m_store.ComparePendingWithDisk();
        ForgetStepsOn(outside);
    }
    for (const OutsideChange& change : outside)
        if (change.conflicts != 0) report.conflicts.push_back(change);
    // When the changed files could not be taken the save is already refused, and asking about
    // conflicts would serve nothing.
    if (!report.Refused() && !report.conflicts.empty()) {
        const std::optional<std::vector<ConflictChoice>> choices = ask ? ask(report.conflicts) : std::nullopt;
        // Choices match conflicts by position, so a wrong number counts as a cancel: two choices
        // for three conflicts write nothing and resolve nothing.
        report.cancelled = !choices || choices->size() != report.conflicts.size();
        if (!report.cancelled)
            for (size_t k = 0; k < report.conflicts.size(); ++k) Resolve(report.conflicts[k], (*choices)[k]);
    }
    if (report.Refused()) {
        // A refused save lists each face flagged at the start as failed, so the caller can name
        // what is still unsaved. A reload done on the way is not taken back.
        for (int slot : flagged) report.result.failures.push_back(SaveFailure{slot, m_store.DirtyFlags(slot)});
        report.failedFaces = int(flagged.size());
        return report;
    }

    // Gathered afresh, because the reload and the choices above may have changed which faces are
    // flagged.
    flagged.clear();
    for (int slot = 0; slot < FaceCount(); ++slot)
        if (m_store.DirtyFlags(slot) != 0) flagged.push_back(slot);
    report.result = m_store.Save();
    // Raised even when some faces failed. Older steps then stop restoring their remembered flags
    // exactly and add to the present ones instead; see RestoreFlags.
    ++m_saveGeneration;
    report.failedFaces = int(report.result.failures.size());
    // With five faces flagged and one failure, four count as saved.
    report.savedFaces = int(flagged.size()) - report.failedFaces;
    for (int slot : flagged) Announce(slot, FaceChange::kPending);
    return report;
}

ReloadReport FaceDocument::ReadChangedFiles() {
    StepScope step(*this);
    EndPointDrag();
    ReloadReport report;
    // Without the files of a game there is nothing to read again.
    if (!m_store.IsFileOpen(FaceFileId::BaseLarge)) return report;
    std::vector<OutsideChange> edits;
    // Edits not yet replaced live only in m_working, where the store cannot see them, so they are
    // passed along as changes made here.
    if (HasCurrentFace() && m_unreplaced) edits.push_back(OutsideChange{m_current, UnreplacedParts(), 0});
    report.reopen = ReopenGameDirectory(m_store, edits);
    if (!report.reopen.reopened) return report;
    for (int slot = 0; slot < FaceCount(); ++slot)
        if (m_store.DirtyFlags(slot) != 0) ++report.keptFaces;
    ForgetStepsOn(report.reopen.outside);
    // Every face may read otherwise now; the list keeps its place unless the
    // files hold another number of faces.
    if (report.reopen.countsChanged) {
        Announce(FaceChange::kEveryFace, FaceChange::kEverything);
    } else {
        for (int slot = 0; slot < FaceCount(); ++slot)
            Announce(slot, FaceChange::kStoredImages | FaceChange::kFacePoint | FaceChange::kPending);
    }
    if (!HasCurrentFace()) {
        // Clamps the old place into the new count: slot 450 with 400 faces left becomes 399, and
        // -1 becomes 0.
        if (FaceCount() > 0) ShowFace(std::min(std::max(m_current, 0), FaceCount() - 1));
    } else {
        // Working images with edits are kept as they are. UpdateUnreplaced then compares them with
        // the newly read images, so edits that now match the store stop counting as edits.
        if (!m_unreplaced) LoadWorkingImages(m_current);
        Announce(m_current, FaceChange::kWorkingImages | FaceChange::kFacePoint);
        UpdateUnreplaced();
    }
    return report;
}

void FaceDocument::ForgetStepsOn(const std::vector<OutsideChange>& faces) {
    if (faces.empty()) return;
    // The steps that stay were applied against the old files, so their remembered flags no longer
    // tell what differs from disk.
    ++m_saveGeneration;
    for (int i = 0; i < m_history.count(); ++i) {
        FaceCommand* command = StepAt(i);
        // Touches is virtual, so a step on several faces is asked about each of them. One affected
        // face expires the whole step, since a step is undone only as a whole.
        const bool touched = std::any_of(faces.begin(), faces.end(),
                                         [command](const OutsideChange& face) { return command->Touches(face.slot); });
        if (touched) command->Expire();
    }
    AnnounceHistory();
}

FaceParts FaceDocument::UnreplacedParts() const {
    uint8_t parts = 0;
    // Needs a valid current face; the caller checks that first.
    for (FaceSize size : kAllFaceSizes)
        if (StoredImage(m_current, size) != m_working[size_t(SizeIndex(size))]) parts = uint8_t(parts | ImageBit(size));
    return parts;
}

void FaceDocument::Resolve(const OutsideChange& conflict, ConflictChoice choice) {
    const bool keepMine = choice == ConflictChoice::KeepMine;
    m_store.ResolveOutsideChange(conflict.slot, conflict.conflicts, keepMine);
    // The change made here is already in the store and on screen, so there is nothing to repaint.
    if (keepMine) return;
    unsigned what = FaceChange::kPending | FaceChange::kFacePoint;
    for (FaceSize size : kAllFaceSizes)
        if (conflict.conflicts & ImageBit(size)) what |= FaceChange::StoredImage(size);
    // With edits of its own the face keeps its working images, and the call at the end measures
    // them against the image taken from the other program.
    if (conflict.slot == m_current && !m_unreplaced) {
        LoadWorkingImages(m_current);
        what |= FaceChange::kWorkingImages;
    }
    Announce(conflict.slot, what);
    if (conflict.slot == m_current) UpdateUnreplaced();
}

RestoreReport FaceDocument::Restore(const std::filesystem::path& backupFolder, const std::filesystem::path& gameDir) {
    StepScope step(*this);
    RestoreReport report;
    // The store holds the game files open for working; it lets go of them
    // before they are replaced, then reads the restored ones afresh.
    ForgetEverything();
    m_store.CloseFiles();
    report.copy = RestoreFiles(backupFolder, gameDir);
    // The pending changes belonged to the files just replaced and must not lie over the restored
    // ones.
    m_store.DiscardChanges();
    // Runs even when some files failed to copy, so the document shows what the directory now
    // holds; report.copy names the failures.
    report.open = Open(gameDir);
    return report;
}

CloseReport FaceDocument::Close() {
    StepScope step(*this);
    CloseReport report;
    for (int slot = 0; slot < FaceCount(); ++slot)
        if (m_store.DirtyFlags(slot) != 0) ++report.unsavedFaces;
    // Read before ForgetEverything, which clears m_unreplaced.
    report.unreplacedEdits = m_unreplaced;
    ForgetEverything();
    m_store.CloseFiles();
    m_store.DiscardChanges();
    m_store.ReleaseAll();
    Announce(FaceChange::kEveryFace, FaceChange::kEverything);
    return report;
}

// --- reading ------------------------------------------------------------------------------

int FaceDocument::FaceCount() const { return m_store.IsInitialized() ? m_store.FaceCount() : 0; }

std::vector<uint8_t> FaceDocument::StoredImage(int slot, FaceSize size) const {
    std::vector<uint8_t> image(size_t(FacePixelBytes(size)));
    m_store.StoredImage(slot, size, image.data());
    return image;
}

std::vector<uint8_t> FaceDocument::FileImage(int slot, FaceSize size) const {
    std::vector<uint8_t> image(size_t(FacePixelBytes(size)), kNeutralIndex);
    // Filled a second time because a failed read may have left part of an image in the buffer.
    if (!m_store.ReadImage(image.data(), slot, size)) std::fill(image.begin(), image.end(), kNeutralIndex);
    return image;
}

void FaceDocument::ReadAhead(int first, int last) { m_store.RefillCache(first, last); }

FacePoint FaceDocument::CurrentFacePoint() const {
    const FacePoint* point = m_store.FacePointOf(std::max(0, m_current));
    return point ? *point : FacePoint{0, 0};
}

bool FaceDocument::IsFacePending(int slot) const {
    return m_store.DirtyFlags(slot) != 0 || (slot == m_current && m_unreplaced);
}

void FaceDocument::UpdateUnreplaced() {
    bool edited = false;
    if (HasCurrentFace()) {
        // Declared outside the loop because cached may point into it. The copy is made only for a
        // size the store has not cached.
        std::vector<uint8_t> stored;
        for (FaceSize size : kAllFaceSizes) {
            const uint8_t* cached = m_store.CachedImage(m_current, size);
            if (!cached) {
                stored = StoredImage(m_current, size);
                cached = stored.data();
            }
            if (std::memcmp(CurrentImage(size), cached, size_t(FacePixelBytes(size))) != 0) {
                edited = true;
                break;
            }
        }
    }
    // Only a flip is announced: a second edit of an already edited face sends no kPending, while
    // undoing back to the stored images does.
    if (edited == m_unreplaced) return;
    m_unreplaced = edited;
    if (m_current >= 0) Announce(m_current, FaceChange::kPending);
}

// --- the current face -------------------------------------------------------------

void FaceDocument::LoadWorkingImages(int slot) {
    for (FaceSize size : kAllFaceSizes) m_store.StoredImage(slot, size, m_working[size_t(SizeIndex(size))].data());
}

void FaceDocument::ShowFace(int slot) {
    StepScope step(*this);
    // Ended while the dragged face is still current, so its step enters the history before the
    // switch.
    EndPointDrag();
    const int previous = m_current;
    const bool wasEdited = m_unreplaced;
    m_current = slot;
    // Overwrites the working images without asking, so edits of the face being left are lost
    // unless they were replaced first.
    LoadWorkingImages(slot);
    m_unreplaced = false;
    // The face left behind was marked pending for its edits alone or also for its flags; the list
    // has to look again.
    if (previous >= 0 && previous != slot && wasEdited) Announce(previous, FaceChange::kPending);
    Announce(slot, FaceChange::kCurrentFace | FaceChange::kWorkingImages | FaceChange::kFacePoint);
    UpdateUnreplaced();
}

void FaceDocument::MakeCurrent(int slot) {
    // A slot of -1, which a step on several faces reports, leaves the current face as it is.
    if (slot >= 0 && slot != m_current) ShowFace(slot);
}

void FaceDocument::SwapWorkingImage(FaceSize size, std::vector<uint8_t>& bytes) {
    std::vector<uint8_t>& working = m_working[size_t(SizeIndex(size))];
    // Also skips the empty vectors with which a step marks the sizes it leaves alone.
    if (bytes.size() != working.size()) return;
    // The caller gets the former image back in bytes, so making the same call again reverses it.
    // This lets one Exchange serve both undo and redo.
    working.swap(bytes);
    Announce(m_current, FaceChange::WorkingImage(size));
    UpdateUnreplaced();
}

void FaceDocument::SetWorkingImage(FaceSize size, const uint8_t* pixels) {
    if (!pixels) return;
    std::vector<uint8_t>& working = m_working[size_t(SizeIndex(size))];
    std::memcpy(working.data(), pixels, working.size());
    Announce(m_current, FaceChange::WorkingImage(size));
    UpdateUnreplaced();
}

void FaceDocument::SwapStoredImage(int slot, FaceSize size, std::vector<uint8_t>& bytes, bool followIfClean) {
    const size_t len = size_t(FacePixelBytes(size));
    if (!IsValidSlot(slot) || bytes.size() != len) return;
    // Read before the store is overwritten: it is both what the caller gets back and what tells
    // whether the view showed the stored image.
    std::vector<uint8_t> old = StoredImage(slot, size);
    m_store.StoreImage(slot, size, bytes.data());
    unsigned what = FaceChange::StoredImage(size);
    std::vector<uint8_t>& working = m_working[size_t(SizeIndex(size))];
    // m_unreplaced covers all sizes, so an edit in one size keeps the working images of the others
    // from following too.
    if (followIfClean && slot == m_current && !m_unreplaced && std::memcmp(working.data(), old.data(), len) == 0) {
        std::memcpy(working.data(), bytes.data(), len);
        what |= FaceChange::WorkingImage(size);
    }
    bytes.swap(old);
    Announce(slot, what);
    if (slot == m_current) UpdateUnreplaced();
}

void FaceDocument::RestoreFlags(int slot, FaceParts exact, FaceParts touched, uint64_t generation) {
    // Example: a step changed an image whose flags were 0, then a save raised the generation.
    // Undoing it with exact 0 would leave the old image in the store unflagged and never written;
    // adding touched flags it for the next save.
    const FaceParts bits = generation == m_saveGeneration ? exact : FaceParts(m_store.DirtyFlags(slot) | touched);
    m_store.SetDirtyFlags(slot, bits);
    Announce(slot, FaceChange::kPending);
}

void FaceDocument::SetFacePoint(int slot, FacePoint point) {
    // Changes the store's entry in place and sets no flag; the dirty bit is the caller's task, as
    // in DragPointTo.
    FacePoint* entry = m_store.FacePointOf(slot);
    if (!entry) return;
    *entry = point;
    Announce(slot, FaceChange::kFacePoint);
}

// --- steps ---------------------------------------------------------------------------

void FaceDocument::Push(FaceCommand* command) {
    // An open drag becomes a step of its own ahead of this one, so the history keeps the order in
    // which things happened.
    EndPointDrag();
    // The stack takes ownership, deletes the steps that were undone and calls redo on the command,
    // which is what carries the step out.
    m_history.push(command);
    TrimHistory();
}

bool FaceDocument::EditCurrentImage(FaceSize size, const uint8_t* pixels, const QString& name) {
    std::array<const uint8_t*, kFaceSizeCount> images{};
    images[size_t(SizeIndex(size))] = pixels;
    return EditCurrentImages(images, name);
}

bool FaceDocument::EditCurrentImages(const std::array<const uint8_t*, kFaceSizeCount>& pixels, const QString& name) {
    if (!HasCurrentFace()) return false;
    std::array<std::vector<uint8_t>, kFaceSizeCount> images;
    bool changes = false;
    for (FaceSize size : kAllFaceSizes) {
        const uint8_t* image = pixels[size_t(SizeIndex(size))];
        const size_t len = size_t(FacePixelBytes(size));
        // A size that is null or already shown stays an empty vector, so the step holds no bytes
        // for it.
        if (!image || std::memcmp(CurrentImage(size), image, len) == 0) continue;
        images[size_t(SizeIndex(size))].assign(image, image + len);
        changes = true;
    }
    if (!changes) return false;
    StepScope step(*this);
    Push(new EditImagesCommand(*this, m_current, name, std::move(images)));
    return true;
}

bool FaceDocument::Replace() {
    // Working images that hold what the face holds change nothing: no step, no flags.
    if (!HasCurrentFace() || !m_unreplaced) return false;
    StepScope step(*this);
    Push(new ReplaceCommand(*this, m_current, QString::fromUtf8(kReplaceName)));
    return true;
}

bool FaceDocument::DropEdits() {
    if (!HasCurrentFace() || !m_unreplaced) return false;
    StepScope step(*this);
    // The stored images go in as an ordinary edit step, so undoing it brings the dropped edits
    // back.
    std::array<std::vector<uint8_t>, kFaceSizeCount> images;
    for (FaceSize size : kAllFaceSizes) images[size_t(SizeIndex(size))] = StoredImage(m_current, size);
    Push(new EditImagesCommand(*this, m_current, QString::fromUtf8(kDropEditsName), std::move(images)));
    return true;
}

bool FaceDocument::SetFaceParts(std::vector<FacePartValue> parts, const QString& name) {
    const auto changesNothing = [this](const FacePartValue& part) {
        if (!IsValidSlot(part.slot)) return true;
        if (!IsImage(part.part)) {
            const FacePoint* held = m_store.FacePointOf(part.slot);
            return !held || (held->x == part.facePoint.x && held->y == part.facePoint.y);
        }
        // The length is tested first, so an image of the wrong size is dropped before the store is
        // read.
        return part.pixels.size() != size_t(FacePixelBytes(part.Size())) || StoredImage(part.slot, part.Size()) == part.pixels;
    };
    parts.erase(std::remove_if(parts.begin(), parts.end(), changesNothing), parts.end());
    if (parts.empty()) return false;
    StepScope step(*this);
    Push(new SetPartsCommand(*this, name, std::move(parts)));
    return true;
}

bool FaceDocument::SetOutsideImage(int slot, FaceSize size, const uint8_t* pixels, const QString& name) {
    if (!IsValidSlot(slot) || !pixels) return false;
    const size_t len = size_t(FacePixelBytes(size));
    const std::vector<uint8_t> stored = StoredImage(slot, size);
    // When the store already holds the image but the current face's view shows an edit over it, a
    // step is still made so the view follows the outside program.
    const bool shownToo = slot != m_current || std::memcmp(CurrentImage(size), pixels, len) == 0;
    if (std::memcmp(stored.data(), pixels, len) == 0 && shownToo) return false;
    StepScope step(*this);
    Push(new OutsideEditCommand(*this, slot, size, name, std::vector<uint8_t>(pixels, pixels + len)));
    return true;
}
void FaceDocument::BeginPointDrag() {
    EndPointDrag();
    // No face, no point to move and no step.
    if (!HasCurrentFace()) return;
    const FacePoint* point = m_store.FacePointOf(m_current);
    if (!point) return;
    // The flags are kept beside the point, so undoing the drag can also make a face clean again.
    m_drag = Drag{m_current, *point, m_store.DirtyFlags(m_current)};
}

void FaceDocument::DragPointTo(int x, int y) {
    if (!m_drag) return;
    StepScope step(*this);
    const int slot = m_drag->slot;
    SetFacePoint(slot, FacePointInReach(x, y));
    // Every move flags the point, also one that a limit kept where it was.
    const FaceParts before = m_store.DirtyFlags(slot);
    m_store.SetDirtyFlags(slot, FaceParts(before | kPointBit));
    // Usually only the first move changes the flags; later moves announce just the point.
    if (m_store.DirtyFlags(slot) != before) Announce(slot, FaceChange::kPending);
}

void FaceDocument::EndPointDrag() {
    if (!m_drag) return;
    StepScope step(*this);
    const Drag drag = *m_drag;
    // Emptied before Push, which calls EndPointDrag again and would otherwise never stop.
    m_drag.reset();
    const FacePoint after = *m_store.FacePointOf(drag.slot);
    const FaceParts flagsAfter = m_store.DirtyFlags(drag.slot);
    // A drag back to its start leaves no step if the point was already flagged. If it was clean,
    // the flag set on the way still differs and the step is recorded.
    if (after == drag.before && flagsAfter == drag.flagsBefore) return;
    Push(new MoveFacePointCommand(*this, drag.slot, QString::fromUtf8(kMovePointName), drag.before, drag.flagsBefore,
                                  after, flagsAfter));
}

// --- history ----------------------------------------------------------------------------

FaceCommand* FaceDocument::StepAt(int index) const {
    if (index < 0 || index >= m_history.count()) return nullptr;
    // The cast holds because Push is the only way onto the stack and takes a FaceCommand; History
    // gives out the stack as const.
    return static_cast<FaceCommand*>(const_cast<QUndoCommand*>(m_history.command(index)));
}

bool FaceDocument::CanUndo() const {
    // The step before the index is the last one applied; at index 0 StepAt gives null. An expired
    // step is not skipped, so undo stops there even if older steps still hold their images.
    const FaceCommand* step = StepAt(m_history.index() - 1);
    return step && !step->IsExpired();
}

bool FaceDocument::CanRedo() const {
    const FaceCommand* step = StepAt(m_history.index());
    return step && !step->IsExpired();
}

QString FaceDocument::UndoText() const { return CanUndo() ? m_history.undoText() : QString(); }
QString FaceDocument::RedoText() const { return CanRedo() ? m_history.redoText() : QString(); }

int FaceDocument::UndoSlot() const {
    const FaceCommand* step = CanUndo() ? StepAt(m_history.index() - 1) : nullptr;
    return step ? step->Slot() : -1;
}

int FaceDocument::RedoSlot() const {
    const FaceCommand* step = CanRedo() ? StepAt(m_history.index()) : nullptr;
    return step ? step->Slot() : -1;
}

void FaceDocument::Undo() {
    StepScope step(*this);
    EndPointDrag();  // a drag still running becomes the step undone
    if (CanUndo()) m_history.undo();
}

void FaceDocument::Redo() {
    StepScope step(*this);
    // If the drag changed something, its new step discards the steps waiting to be redone, and
    // CanRedo is then false.
    EndPointDrag();
    if (CanRedo()) m_history.redo();
}

void FaceDocument::SetHistoryBudget(size_t bytes) {
    StepScope step(*this);
    m_budget = bytes;
    TrimHistory();
}

size_t FaceDocument::HistoryBytes() const {
    size_t bytes = 0;
    for (int i = 0; i < m_history.count(); ++i) bytes += StepAt(i)->Bytes();
    return bytes;
}

// The oldest steps give up their images until the rest fit the budget; the
// newest step always stays.
void FaceDocument::TrimHistory() {
    size_t bytes = HistoryBytes();
    // Undone steps, at the index and beyond, count towards the bytes but are not expired here.
    const int newest = m_history.index() - 1;
    for (int i = 0; i < newest && bytes > m_budget; ++i) {
        FaceCommand* step = StepAt(i);
        if (step->IsExpired()) continue;
        const size_t held = step->Bytes();
        step->Expire();
        // Subtracts only what expiring freed: a step of 1000 bytes that still holds 40 takes 960
        // off. The min keeps the unsigned difference from wrapping.
        bytes -= held - std::min(held, step->Bytes());
    }
    // Steps that expired can no longer be undone: the undo and redo items change.
    AnnounceHistory();
}

}  // namespace morvex
