#include "document/FaceDocument.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "document/EditCommands.h"
#include "document/FaceCommand.h"
#include "document/FacePointCommand.h"
#include "document/StoreCommands.h"

namespace morvex {

namespace {
const char* const kReplaceName = "替换";
const char* const kDropEditsName = "放弃修改";
const char* const kImportName = "批量导入";
const char* const kMovePointName = "移动脸部位置";
}  // namespace

FaceDocument::FaceDocument(QObject* parent) : QObject(parent) {
    connect(&m_history, &QUndoStack::indexChanged, this, &FaceDocument::historyChanged);
}

FaceDocument::~FaceDocument() {
    // The steps refer to the store; they go first, without notices.
    blockSignals(true);
    m_history.blockSignals(true);
    m_history.clear();
}

bool FaceDocument::Initialize() { return m_store.Initialize(); }

FacePoint FaceDocument::CurrentFacePoint() const {
    const FacePoint* point = m_store.FacePointOf(std::max(0, CurrentSlot()));
    return point ? *point : FacePoint{0, 0};
}

bool FaceDocument::IsFacePending(int slot) const {
    return m_store.DirtyFlags(slot) != 0 || (slot == CurrentSlot() && m_unreplaced);
}

void FaceDocument::Announce(int slot, unsigned what) { emit changed(FaceChange{slot, what}); }

void FaceDocument::UpdateUnreplaced() {
    bool edited = false;
    const int slot = CurrentSlot();
    if (m_store.IsValidSlot(slot)) {
        std::vector<uint8_t> stored;
        for (FaceSize size : kAllFaceSizes) {
            const uint8_t* working = m_store.CurrentImage(size);
            const uint8_t* cached = m_store.CachedImage(slot, size);
            if (!cached) {
                stored = StoredImage(slot, size);
                cached = stored.data();
            }
            if (working && std::memcmp(working, cached, size_t(FacePixelBytes(size))) != 0) {
                edited = true;
                break;
            }
        }
    }
    if (edited == m_unreplaced) return;
    m_unreplaced = edited;
    if (slot >= 0) Announce(slot, FaceChange::kPending);
}

std::vector<uint8_t> FaceDocument::StoredImage(int slot, FaceSize size) const {
    std::vector<uint8_t> image(size_t(FacePixelBytes(size)));
    m_store.StoredImage(slot, size, image.data());
    return image;
}

// --- the current face -------------------------------------------------------------

void FaceDocument::ShowFace(int slot) {
    EndPointDrag();
    const int previous = CurrentSlot();
    const bool wasEdited = m_unreplaced;
    m_store.SelectFace(slot);
    m_unreplaced = false;
    if (previous >= 0 && previous != slot && wasEdited) Announce(previous, FaceChange::kPending);
    Announce(slot, FaceChange::kCurrentFace | FaceChange::kWorkingImages | FaceChange::kFacePoint);
    UpdateUnreplaced();
}

void FaceDocument::MakeCurrent(int slot) {
    if (slot >= 0 && slot != CurrentSlot()) ShowFace(slot);
}

void FaceDocument::SwapWorkingImage(FaceSize size, std::vector<uint8_t>& bytes) {
    uint8_t* working = m_store.CurrentImage(size);
    if (!working || bytes.size() != size_t(FacePixelBytes(size))) return;
    std::swap_ranges(bytes.begin(), bytes.end(), working);
    Announce(CurrentSlot(), FaceChange::WorkingImage(size));
    UpdateUnreplaced();
}

void FaceDocument::SetWorkingImage(FaceSize size, const uint8_t* pixels) {
    uint8_t* working = m_store.CurrentImage(size);
    if (!working || !pixels) return;
    std::memcpy(working, pixels, size_t(FacePixelBytes(size)));
    Announce(CurrentSlot(), FaceChange::WorkingImage(size));
    UpdateUnreplaced();
}

void FaceDocument::SwapStoredImage(int slot, FaceSize size, std::vector<uint8_t>& bytes, bool followIfClean) {
    const size_t len = size_t(FacePixelBytes(size));
    if (!m_store.IsValidSlot(slot) || bytes.size() != len) return;
    std::vector<uint8_t> old = StoredImage(slot, size);
    m_store.StoreImage(slot, size, bytes.data());
    unsigned what = FaceChange::StoredImage(size);
    uint8_t* working = m_store.CurrentImage(size);
    if (followIfClean && slot == CurrentSlot() && !m_unreplaced && working &&
        std::memcmp(working, old.data(), len) == 0) {
        std::memcpy(working, bytes.data(), len);
        what |= FaceChange::WorkingImage(size);
    }
    bytes.swap(old);
    Announce(slot, what);
    if (slot == CurrentSlot()) UpdateUnreplaced();
}

void FaceDocument::RestoreFlags(int slot, uint8_t exact, uint8_t touched, uint64_t generation) {
    const uint8_t bits = generation == m_saveGeneration ? exact : uint8_t(m_store.DirtyFlags(slot) | touched);
    m_store.SetDirtyFlags(slot, bits);
    Announce(slot, FaceChange::kPending);
}

void FaceDocument::SetFacePoint(int slot, FacePoint point) {
    FacePoint* entry = m_store.FacePointOf(slot);
    if (!entry) return;
    *entry = point;
    Announce(slot, FaceChange::kFacePoint);
}

// --- steps ---------------------------------------------------------------------------

void FaceDocument::Push(FaceCommand* command) {
    EndPointDrag();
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
        const uint8_t* working = m_store.CurrentImage(size);
        const size_t len = size_t(FacePixelBytes(size));
        if (!image || !working || std::memcmp(working, image, len) == 0) continue;
        images[size_t(SizeIndex(size))].assign(image, image + len);
        changes = true;
    }
    if (!changes) return false;
    Push(new EditImagesCommand(*this, CurrentSlot(), name, std::move(images)));
    return true;
}

bool FaceDocument::Replace() {
    if (!HasCurrentFace()) return false;
    EndPointDrag();
    Push(new ReplaceCommand(*this, CurrentSlot(), QString::fromUtf8(kReplaceName)));
    return true;
}

bool FaceDocument::DropEdits() {
    if (!HasCurrentFace() || !m_unreplaced) return false;
    std::array<std::vector<uint8_t>, kFaceSizeCount> images;
    for (FaceSize size : kAllFaceSizes) images[size_t(SizeIndex(size))] = StoredImage(CurrentSlot(), size);
    Push(new EditImagesCommand(*this, CurrentSlot(), QString::fromUtf8(kDropEditsName), std::move(images)));
    return true;
}

std::vector<int> FaceDocument::ImportWith(FaceSize size, int first, int last, const Importer& importer) {
    EndPointDrag();
    first = std::max(first, 0);
    last = std::min(last, m_store.FaceCount() - 1);
    // What every face of the range holds now; only the imported ones are kept.
    std::vector<std::vector<uint8_t>> before;
    std::vector<uint8_t> flags;
    for (int slot = first; slot <= last; ++slot) {
        before.push_back(StoredImage(slot, size));
        flags.push_back(m_store.DirtyFlags(slot));
    }
    const int current = CurrentSlot();
    const bool currentClean = !m_unreplaced;
    std::vector<int> imported = importer(m_store);
    // Only slots of the range can be taken back.
    imported.erase(std::remove_if(imported.begin(), imported.end(), [&](int slot) { return slot < first || slot > last; }),
                   imported.end());
    if (imported.empty()) return imported;

    std::vector<std::vector<uint8_t>> kept;
    std::vector<uint8_t> keptFlags;
    kept.reserve(imported.size());
    for (int slot : imported) {
        std::vector<uint8_t>& old = before[size_t(slot - first)];
        unsigned what = FaceChange::StoredImage(size) | FaceChange::kPending;
        // The current face shows the imported image unless it has edits of its own.
        uint8_t* working = m_store.CurrentImage(size);
        if (slot == current && currentClean && working &&
            std::memcmp(working, old.data(), old.size()) == 0) {
            m_store.StoredImage(slot, size, working);
            what |= FaceChange::WorkingImage(size);
        }
        kept.push_back(std::move(old));
        keptFlags.push_back(flags[size_t(slot - first)]);
        Announce(slot, what);
    }
    UpdateUnreplaced();
    Push(new ImportCommand(*this, QString::fromUtf8(kImportName), size, imported, std::move(kept), std::move(keptFlags)));
    return imported;
}

void FaceDocument::BeginPointDrag() {
    EndPointDrag();
    const int slot = std::max(0, CurrentSlot());
    if (!m_store.FacePointOf(slot)) return;
    m_drag = Drag{slot, *m_store.FacePointOf(slot), m_store.DirtyFlags(slot)};
}

void FaceDocument::DragPointTo(int x, int y) {
    if (!m_drag) return;
    SetFacePoint(m_drag->slot, FacePoint{uint8_t(std::clamp(x, 0, kFacePointMaxX)), uint8_t(std::clamp(y, 0, kFacePointMaxY))});
    MarkFacePointChanged();
}

void FaceDocument::EndPointDrag() {
    if (!m_drag) return;
    const Drag drag = *m_drag;
    m_drag.reset();
    const FacePoint after = *m_store.FacePointOf(drag.slot);
    const uint8_t flagsAfter = m_store.DirtyFlags(drag.slot);
    if (after.x == drag.before.x && after.y == drag.before.y && flagsAfter == drag.flagsBefore) return;
    Push(new MoveFacePointCommand(*this, drag.slot, QString::fromUtf8(kMovePointName), drag.before, drag.flagsBefore,
                                  after, flagsAfter));
}

void FaceDocument::MarkFacePointChanged() {
    const int slot = CurrentSlot();
    if (!m_store.IsValidSlot(slot)) return;
    const uint8_t before = m_store.DirtyFlags(slot);
    m_store.MarkFacePointChanged();
    Announce(slot, FaceChange::kFacePoint | (before != m_store.DirtyFlags(slot) ? FaceChange::kPending : 0u));
}

SaveResult FaceDocument::Save() {
    EndPointDrag();
    std::vector<int> flagged;
    for (int slot = 0; slot < m_store.FaceCount(); ++slot)
        if (m_store.DirtyFlags(slot) != 0) flagged.push_back(slot);
    SaveResult result = m_store.Save();
    ++m_saveGeneration;
    for (int slot : flagged) Announce(slot, FaceChange::kPending);
    return result;
}

void FaceDocument::Reset() {
    m_drag.reset();
    m_history.clear();
    m_unreplaced = false;
    Announce(FaceChange::kEveryFace, FaceChange::kEverything);
    UpdateUnreplaced();
}

// --- history ----------------------------------------------------------------------------

FaceCommand* FaceDocument::StepAt(int index) const {
    if (index < 0 || index >= m_history.count()) return nullptr;
    return static_cast<FaceCommand*>(const_cast<QUndoCommand*>(m_history.command(index)));
}

bool FaceDocument::CanUndo() const {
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
    EndPointDrag();  // a drag still running becomes the step undone
    if (CanUndo()) m_history.undo();
}

void FaceDocument::Redo() {
    EndPointDrag();
    if (CanRedo()) m_history.redo();
}

void FaceDocument::SetHistoryBudget(size_t bytes) {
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
    const int newest = m_history.index() - 1;
    for (int i = 0; i < newest && bytes > m_budget; ++i) {
        FaceCommand* step = StepAt(i);
        if (step->IsExpired()) continue;
        const size_t held = step->Bytes();
        step->Expire();
        bytes -= held - std::min(held, step->Bytes());
    }
    emit historyChanged();
}

}  // namespace morvex
