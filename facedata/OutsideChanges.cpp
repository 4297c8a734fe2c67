// The face store and the other programs that touch the game's files: what
// it knows the files hold, how the files now at their paths compare, and
// reading them again while changes are pending.
#include "facedata/OutsideChanges.h"

#include <algorithm>
#include <vector>

#include "facedata/ContentHash.h"
#include "facedata/FaceStore.h"
#include "facedata/FaceStoreBlock.h"

namespace morvex {

namespace {

// Where a slot's face lives in files of those counts; nothing when they do not hold it.
std::optional<FaceAddress> AddressWith(int slot, int baseCount, int expansionCount) {
    if (slot < 0) return std::nullopt;
    if (slot < baseCount) return FaceAddress{FaceSet::Base, slot, slot};
    // Expansion faces follow the base faces without a gap. With 100 base and 20 expansion faces,
    // slot 105 is expansion record 5, and slot 120 would be record 20, which the files do not
    // hold.
    const int record = slot - baseCount;
    if (record >= expansionCount) return std::nullopt;
    return FaceAddress{FaceSet::Expansion, record, kExpansionFirstEntry + record};
}

bool SameAddress(const FaceAddress& a, const FaceAddress& b) {
    return a.set == b.set && a.record == b.record && a.pointEntry == b.pointEntry;
}

// Only the first difference counts, from the broadest to the narrowest: a replaced file usually
// differs in size and time too, but is reported as Replaced. A file absent both times is no
// change.
FileChange CompareStamps(const std::optional<FileStamp>& was, const std::optional<FileStamp>& now) {
    if (!was && !now) return FileChange::None;
    if (!was) return FileChange::Appeared;
    if (!now) return FileChange::Missing;
    if (now->identity != was->identity) return FileChange::Replaced;
    if (now->size != was->size) return FileChange::Resized;
    if (now->modified != was->modified) return FileChange::Rewritten;
    return FileChange::None;
}

// Joins the parts of every entry for the slot, so a list may name a slot more than once; 0 means
// the slot is not named.
uint8_t PartsOf(const std::vector<OutsideChange>& faces, int slot) {
    uint8_t parts = 0;
    for (const OutsideChange& face : faces)
        if (face.slot == slot) parts = uint8_t(parts | face.parts);
    return parts;
}

}  // namespace

// --- the files' stamps -------------------------------------------------------------

std::filesystem::path FaceStore::FilePath(FaceFileId id) const {
    return ResolveNoCase(m_gameDir, std::string(FaceFileName(id)));
}

void FaceStore::TakeStamp(FaceFileId id) {
    const OsFile& file = m_files[size_t(id)];
    // An open file is stamped through its handle, which stays right even if another file has since
    // taken its path. One that is not open is stamped by path, and the stamp is empty when nothing
    // is there.
    m_stamps[size_t(id)] = file.IsOpen() ? file.Stamp() : StampOf(FilePath(id));
}

void FaceStore::TakeStamps() {
    for (int i = 0; i < kFaceFileCount; ++i) TakeStamp(FaceFileId(i));
}

bool FaceStore::HeldFileAtPath(FaceFileId id) const {
    const std::optional<FileIdentity> held = m_files[size_t(id)].Identity();
    const std::optional<FileStamp> there = StampOf(FilePath(id));
    return held && there && there->identity == *held;
}

// The stamps are left as they are, so the same change is reported again until TakeStamp or
// TakeStamps renews them.
GameFilesChange FaceStore::CompareWithDisk() const {
    GameFilesChange change;
    for (int i = 0; i < kFaceFileCount; ++i)
        change.files[size_t(i)] = CompareStamps(m_stamps[size_t(i)], StampOf(FilePath(FaceFileId(i))));
    return change;
}

// --- what the store knows the files hold ------------------------------------------

void FaceStore::NoteRead(int slot, FaceSize size, const uint8_t* pixels) const {
    if (!m_block || slot < 0 || slot >= kSlotCount || !pixels) return;
    uint8_t& bits = m_block->knownBits[size_t(slot)];
    // The first reading stands. Overwriting it with a later one would hide a change another
    // program made in between, as the comparison would then find the new hash already known.
    if (bits & ImageBit(size)) return;
    m_block->known[size_t(slot)][size_t(SizeIndex(size))] = ContentHash(pixels, size_t(FacePixelBytes(size)));
    bits = uint8_t(bits | ImageBit(size));
}

void FaceStore::NoteRecordIfUnknown(int slot, FaceSize size) const {
    if (!m_block || slot < 0 || slot >= kSlotCount || (m_block->knownBits[size_t(slot)] & ImageBit(size))) return;
    std::vector<uint8_t> record(size_t(FacePixelBytes(size)));
    // A record that cannot be read stays unknown, and CompareWithKnown passes over unknown images.
    if (ReadRecord(record.data(), slot, size)) NoteRead(slot, size, record.data());
}

// Replaces the known hash even when there is one, unlike NoteRead; it is for when the file's
// present content is certain.
void FaceStore::NoteFileHolds(int slot, FaceSize size, const uint8_t* pixels) {
    if (!m_block || slot < 0 || slot >= kSlotCount) return;
    m_block->known[size_t(slot)][size_t(SizeIndex(size))] = ContentHash(pixels, size_t(FacePixelBytes(size)));
    m_block->knownBits[size_t(slot)] |= ImageBit(size);
}

std::array<FacePoint, kSlotCount> FaceStore::ReadFilePoints() const {
    // Starts from the last known points, so entries that the two reads do not fill compare as
    // unchanged. The block must exist; both callers here test for it first.
    std::array<FacePoint, kSlotCount> table = m_block->filePoints;
    ReadFacePointsInto(FaceSet::Base, 0, table);
    ReadFacePointsInto(FaceSet::Expansion, kExpansionFirstEntry, table);
    return table;
}

// --- reading the files again -----------------------------------------------------------

void FaceStore::StageFilesNowThere() {
    DropStagedFiles();
    for (int i = 0; i < kFaceFileCount; ++i) {
        const std::filesystem::path path = FilePath(FaceFileId(i));
        const std::optional<FileStamp> there = StampOf(path);
        const std::optional<FileIdentity> held = m_files[size_t(i)].Identity();
        // A file rewritten in place keeps its identity and is not staged: the handle already held
        // reads its new content.
        if (held && there && there->identity == *held) continue;  // the same file, held on
        if (!held && !there) continue;                            // none then, none now
        // Marked even when the open fails or nothing is at the path any more, so that
        // TakeStagedFiles replaces the held file with a closed one and carries the reason along.
        m_isStaged[size_t(i)] = true;
        OsFile& file = m_staged[size_t(i)];
        m_stagedFailures[size_t(i)] = file.Open(path, OpenMode::Working) ? OpenFailure::None : file.LastFailure();
    }
}

CheckResult FaceStore::CheckStagedFiles(int* baseCount, int* expansionCount) {
    // RunCheck writes its counts into the store, but the staged files may yet be refused, so the
    // store's own counts are kept here and put back below.
    const int base = m_baseCount, expansion = m_expansionCount;
    const CheckResult result = RunCheck(m_gameDir, [&](FaceFileId id, OpenFailure* failure) -> const OsFile* {
        const size_t i = size_t(id);
        // Judges the set as it would be after TakeStagedFiles: the staged file where there is one,
        // else the file held on.
        const OsFile& file = m_isStaged[i] ? m_staged[i] : m_files[i];
        if (file.IsOpen()) return &file;
        *failure = m_isStaged[i] ? m_stagedFailures[i] : m_openFailures[i];
        return nullptr;
    });
    *baseCount = m_baseCount;
    *expansionCount = m_expansionCount;
    m_baseCount = base;
    m_expansionCount = expansion;
    // RunCheck built the labels for the staged counts; they are built again for the restored ones.
    BuildLabels();
    return result;
}

std::vector<int> FaceStore::FacesMovedByCounts(int baseCount, int expansionCount,
                                               const std::vector<OutsideChange>& alsoKept) const {
    std::vector<int> moved;
    for (int slot = 0; slot < FaceCount(); ++slot) {
        if (DirtyFlags(slot) == 0 && PartsOf(alsoKept, slot) == 0) continue;
        // If the base grows from 100 to 102 faces, slot 100 turns from expansion record 0 into
        // base record 100 and has moved, while slot 50 stays. If the expansion shrinks from 20 to
        // 10 instead, slot 115 has no address and counts as moved too.
        const std::optional<FaceAddress> there = AddressWith(slot, baseCount, expansionCount);
        if (!there || !SameAddress(*there, AddressOf(slot))) moved.push_back(slot);
    }
    return moved;
}

void FaceStore::DropStagedFiles() {
    for (OsFile& file : m_staged) file.Close();
    m_isStaged.fill(false);
    m_stagedFailures.fill(OpenFailure::None);
}

void FaceStore::TakeStagedFiles() {
    for (int i = 0; i < kFaceFileCount; ++i) {
        if (!m_isStaged[size_t(i)]) continue;
        m_files[size_t(i)] = std::move(m_staged[size_t(i)]);  // the old file is let go
        // The reason moves with the file, as CheckHeldFiles reports it for a file that is not
        // open.
        m_openFailures[size_t(i)] = m_stagedFailures[size_t(i)];
    }
    DropStagedFiles();
    // Renews all the stamps, also those of files held on, so that CompareWithDisk measures from
    // this moment.
    TakeStamps();
}

JournalOutcome FaceStore::SetAsideKeptJournal() {
    // Cleared whatever comes of setting the journal aside; the caller learns that from the
    // outcome's state.
    m_journalKept = false;
    return SetAsideSaveJournal(m_gameDir);
}

std::vector<OutsideChange> FaceStore::CompareWithKnown(bool everyKnownPart, int firstMoved,
                                                       const std::vector<OutsideChange>& alsoKept) {
    std::vector<OutsideChange> changes;
    if (!m_block) return changes;
    Block& block = *m_block;
    const std::array<FacePoint, kSlotCount> fresh = ReadFilePoints();
    std::array<bool, kSlotCount> pendingEntry{};
    std::vector<uint8_t> record(static_cast<size_t>(kLargePixelBytes));
    // Slots from firstMoved on hold other faces now, so comparing them with the old hashes would
    // mean nothing.
    const int last = std::min(FaceCount(), firstMoved);
    for (int slot = 0; slot < last; ++slot) {
        const uint8_t dirty = block.dirty[size_t(slot)];
        const uint8_t kept = PartsOf(alsoKept, slot);
        // A reload compares every part, a check of pending changes just the dirty ones.
        const uint8_t compared = everyKnownPart ? uint8_t(kImageBits | kPointBit) : dirty;
        OutsideChange change{slot, 0, 0};
        for (FaceSize size : kAllFaceSizes) {
            const uint8_t bit = ImageBit(size);
            const size_t len = size_t(FacePixelBytes(size));
            uint64_t& known = block.known[size_t(slot)][size_t(SizeIndex(size))];
            // A record the file no longer holds whole is not compared: the check names that file.
            if (!(compared & bit) || !(block.knownBits[size_t(slot)] & bit) || !ReadRecord(record.data(), slot, size))
                continue;
            const uint64_t theirs = ContentHash(record.data(), len);
            if (theirs == known) continue;
            change.parts |= bit;
            const uint8_t* mine = block.Cached(slot, size).get();
            // Say the store knew A and the file now holds B. Pending pixels C make a conflict and
            // A stays known, so the conflict is found again next time. Pending pixels equal to B
            // make a change without a conflict, and B becomes known.
            if ((dirty & bit) && mine && ContentHash(mine, len) != theirs)
                change.conflicts |= bit;  // what the store knew stays until the question is answered
            else if (!(kept & bit))
                known = theirs;
        }
        // Points are kept by entry, not by slot: an expansion face's entry counts from
        // kExpansionFirstEntry, wherever the base faces end.
        const size_t entry = size_t(AddressOf(slot).pointEntry);
        if (dirty & kPointBit) pendingEntry[entry] = true;
        if ((compared & kPointBit) && fresh[entry] != block.filePoints[entry]) {
            change.parts |= kPointBit;
            if ((dirty & kPointBit) && block.points[entry] != fresh[entry])
                change.conflicts |= kPointBit;
            else
                block.filePoints[entry] = fresh[entry];
        }
        if (change.parts != 0) changes.push_back(change);
    }
    // Every point without a pending change is the files' again.
    if (everyKnownPart) {
        // Runs over entries rather than slots, so points of moved slots are renewed as well. Those
        // slots must have no pending point, which FacesMovedByCounts has to establish before the
        // files are taken.
        for (size_t entry = 0; entry < size_t(kSlotCount); ++entry) {
            if (pendingEntry[entry]) continue;
            block.points[entry] = fresh[entry];
            block.filePoints[entry] = fresh[entry];
        }
    }
    return changes;
}

std::vector<OutsideChange> FaceStore::ReloadKeepingChanges(int oldBase, int oldExpansion,
                                                           const std::vector<OutsideChange>& alsoKept) {
    std::vector<OutsideChange> changes;
    if (!m_block) return changes;
    // Slots from the first whose place the new counts moved hold other faces now.
    int firstMoved = kSlotCount;
    // A changed base count shifts every expansion slot. From 100 + 20 to 102 + 20 faces, the slots
    // from 100 on have moved; from 100 + 20 to 100 + 25, only those from 120 on.
    if (m_baseCount != oldBase)
        firstMoved = std::min(oldBase, m_baseCount);
    else if (m_expansionCount != oldExpansion)
        firstMoved = m_baseCount + std::min(oldExpansion, m_expansionCount);
    changes = CompareWithKnown(true, firstMoved, alsoKept);
    // The larger of the old and new totals, so that faces which are gone are reported as well as
    // new ones.
    const int lastMoved = std::max(oldBase + oldExpansion, FaceCount());
    for (int slot = firstMoved; slot < lastMoved; ++slot) {
        // The hashes belong to the faces that were here before; the next reading of each image
        // notes a new one.
        m_block->knownBits[size_t(slot)] = 0;
        changes.push_back(OutsideChange{slot, uint8_t(kImageBits | kPointBit), 0});
    }
    // Images without pending changes are dropped so that they are not shown from the old files. A
    // dirty image stays, since the cache holds the pending pixels.
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (FaceSize size : kAllFaceSizes)
            if (!(m_block->dirty[size_t(slot)] & ImageBit(size))) m_block->Cached(slot, size).reset();
    return changes;
}

// Passing kSlotCount leaves no slot out as moved. Changes that do not conflict become known here,
// so they are reported once.
std::vector<OutsideChange> FaceStore::ComparePendingWithDisk() { return CompareWithKnown(false, kSlotCount, {}); }

void FaceStore::ResolveOutsideChange(int slot, uint8_t parts, bool keepMine) {
    if (!m_block || !IsValidSlot(slot)) return;
    uint8_t& dirty = m_block->dirty[size_t(slot)];
    std::vector<uint8_t> record(static_cast<size_t>(kLargePixelBytes));
    for (FaceSize size : kAllFaceSizes) {
        const uint8_t bit = ImageBit(size);
        // An image whose record cannot be read stays as it was, still pending and with its old
        // hash.
        if (!(parts & bit) || !ReadRecord(record.data(), slot, size)) continue;
        NoteFileHolds(slot, size, record.data());  // the file holds theirs
        // Keeping mine leaves the part dirty for the next save; with the file's hash now known,
        // the same outside change is not reported again.
        if (keepMine) continue;
        dirty = uint8_t(dirty & ~bit);
        m_block->Cached(slot, size).reset();
    }
    if (parts & kPointBit) {
        const size_t entry = size_t(AddressOf(slot).pointEntry);
        const FacePoint theirs = ReadFilePoints()[entry];
        // Noted for either answer, as filePoints tells what the file holds and not which point was
        // chosen.
        m_block->filePoints[entry] = theirs;
        if (!keepMine) {
            m_block->points[entry] = theirs;
            dirty = uint8_t(dirty & ~kPointBit);
        }
    }
}

}  // namespace morvex
