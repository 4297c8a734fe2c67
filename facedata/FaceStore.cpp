// The face store: the block of fixed tables, the image cache with its
// change flags and the writing back of changes.
#include "facedata/FaceStore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "facedata/Bitmap.h"
#include "facedata/FacePartValue.h"
#include "facedata/FaceStoreBlock.h"
#include "facedata/GameFileLock.h"
#include "facedata/SaveJournal.h"
#include "platform/OnProcessors.h"

namespace morvex {

namespace {

bool InTable(int slot) { return slot >= 0 && slot < kSlotCount; }

// A new cached image of that size, not filled in (its caller fills every
// byte), or null when memory is short.
std::unique_ptr<uint8_t[]> NewImage(FaceSize size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size_t(FacePixelBytes(size))]);
}

}  // namespace

FaceStore::FaceStore() = default;
FaceStore::~FaceStore() = default;

bool FaceStore::Initialize() {
    m_block.reset();
    std::unique_ptr<Block> block(new (std::nothrow) Block());
    if (!block) return false;
    block->points.fill(FacePoint{0, 0});
    std::memcpy(block->palette.data(), BuiltInPalette(), kPaletteBytes);
    block->dirty.fill(0);
    block->filePoints.fill(FacePoint{0, 0});
    block->knownBits.fill(0);
    m_block = std::move(block);
    BuildLabels();
    return true;
}

bool FaceStore::IsInitialized() const { return m_block != nullptr; }

void FaceStore::ReleaseAll() {
    if (m_block) m_block->ReleaseCache();
    m_block.reset();
}

// --- files ---------------------------------------------------------------------

void FaceStore::OpenFiles(const std::filesystem::path& gameDir) {
    LockFiles(gameDir);
    LoadFacePoints();
}

void FaceStore::LockFiles(const std::filesystem::path& gameDir) {
    CloseFiles();
    m_gameDir = gameDir;
    const GameFileLock lock = TakeGameFiles(gameDir, m_files);
    m_openFailures = lock.failures;
    m_sameAs = lock.sameAs;
    TakeStamps();
}

JournalOutcome FaceStore::CompleteInterruptedSave() {
    // While another program holds a base archive the directory cannot be
    // opened at all, and that program may be saving right now: its journal
    // is not looked at, not even to say it waits.
    for (FaceSize size : kAllFaceSizes)
        if (m_openFailures[size_t(ArchiveFile(FaceSet::Base, size))] == OpenFailure::Held) return JournalOutcome{};
    JournalOutcome outcome = CompleteSaveJournal(m_gameDir, HeldGameFiles{&m_files, m_openFailures});
    // The files as the journal left them are the ones the store knows.
    if (outcome.state == JournalState::Completed) TakeStamps();
    return outcome;
}

void FaceStore::LoadFacePoints() {
    if (!m_block) return;
    ReadFacePointsInto(FaceSet::Base, 0, m_block->points);
    ReadFacePointsInto(FaceSet::Expansion, kExpansionFirstEntry, m_block->points);
    m_block->filePoints = m_block->points;
}

// Only whole entries that were read replace the table's; a short or missing
// file leaves the rest as it was.
void FaceStore::ReadFacePointsInto(FaceSet set, int firstEntry, std::array<FacePoint, kSlotCount>& table) const {
    const OsFile& file = m_files[size_t(PointFile(set))];
    if (!file.IsOpen()) return;
    const int entries = SetFaceCount(set);
    std::vector<uint8_t> bytes(size_t(entries * kFacePointBytes));
    const int64_t got = file.ReadAt(0, bytes.data(), bytes.size());
    if (got <= 0) return;
    const int whole = int(got / kFacePointBytes);
    for (int k = 0; k < whole; ++k)
        table[size_t(firstEntry + k)] = FacePoint{bytes[size_t(k * kFacePointBytes)], bytes[size_t(k * kFacePointBytes + 1)]};
}

void FaceStore::CloseFiles() {
    for (OsFile& file : m_files) file.Close();
    DropStagedFiles();
    m_openFailures.fill(OpenFailure::Missing);
    m_sameAs.fill(-1);
    m_stamps.fill(std::nullopt);
    m_journalKept = false;
}

bool FaceStore::IsFileOpen(FaceFileId id) const { return m_files[size_t(id)].IsOpen(); }

CheckFailure FaceStore::FileProblem(FaceFileId id) const {
    if (m_files[size_t(id)].IsOpen()) return CheckFailure{};
    CheckFailure failure = CheckFailure{ProblemOfOpen(m_openFailures[size_t(id)], m_gameDir), id};
    if (m_sameAs[size_t(id)] >= 0) {
        failure.problem = CheckProblem::SameFile;
        failure.sameAs = FaceFileId(m_sameAs[size_t(id)]);
    }
    return failure;
}

bool FaceStore::IsFileWritable(FaceFileId id) const { return m_files[size_t(id)].IsWritable(); }

// --- counts and addressing --------------------------------------------------------

// Slots number the base faces first and the expansion faces directly after
// them. With fewer than 786 base records (short archives) the expansion set
// moves down with the slots: slot s below the base count is base record s
// and face-point entry s; slot s from the base count is expansion record
// s - baseCount and face-point entry kExpansionFirstEntry + (s - baseCount),
// so each face is read from and written back to the same record and entry.
// Labels follow the address, so a complete base set gives [000]-[785] and
// [800]-[849]. Slots beyond the face count keep the complete-set layout.
FaceAddress FaceStore::AddressOf(int slot) const {
    const int expansionStart = IsValidSlot(slot) ? m_baseCount : kBaseFaceCount;
    if (slot < expansionStart) return FaceAddress{FaceSet::Base, slot, slot};
    const int record = slot - expansionStart;
    return FaceAddress{FaceSet::Expansion, record, kExpansionFirstEntry + record};
}

void FaceStore::BuildLabels() {
    if (!m_block) return;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const FaceAddress address = AddressOf(slot);
        const int number = address.set == FaceSet::Base ? address.record : kExpansionLabelFirst + address.record;
        // "[%03d]", written out by hand: the file check builds all 836 every time.
        const unsigned n = unsigned(number) % 1000u;
        char* label = m_block->labels[size_t(slot)].data();
        const char text[] = {'[', char('0' + n / 100), char('0' + n / 10 % 10), char('0' + n % 10), ']', '\0'};
        static_assert(sizeof text <= kLabelBytes);
        std::memcpy(label, text, sizeof text);
    }
}

// --- changes ---------------------------------------------------------------------

bool FaceStore::IsModified() const {
    if (!m_block) return false;
    return std::any_of(m_block->dirty.begin(), m_block->dirty.end(), [](FaceParts parts) { return parts != 0; });
}

bool FaceStore::CompleteKeptJournal(SaveResult& result) {
    if (!m_journalKept) return true;
    const JournalOutcome outcome = CompleteInterruptedSave();
    // Completed, or gone (removed, or set aside as torn or of other bytes):
    // either way nothing waits any longer under the journal's name, and the
    // changes its failed writes kept flagged are written whole by this save.
    // Only a journal that waits (files held, read-only) stops it.
    if (outcome.state != JournalState::NotApplied) {
        m_journalKept = false;
        return true;
    }
    result.journalKept = true;
    result.journalPath = outcome.path.empty() ? SaveJournalPath(m_gameDir) : outcome.path;
    return false;
}

std::optional<std::vector<std::vector<uint64_t>>> FaceStore::HashWrites(const std::vector<PlannedWrite>& writes) const {
    // Writes close together in one file are read in one go (a batch import
    // writes every record of an archive), at most this much at a time.
    constexpr int64_t kMaxRunBytes = int64_t(1) << 20;
    constexpr int64_t kMaxGapBytes = kRecordHeaderBytes;
    // A save of every face hashes some 100 MB: the processors share it,
    // each taking a part of a few megabytes at least.
    constexpr size_t kBytesPerThread = size_t(4) << 20;
    try {
        std::vector<size_t> order(writes.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return std::pair(writes[a].file, writes[a].offset) < std::pair(writes[b].file, writes[b].offset);
        });
        struct Run {
            size_t first, count;  // in order
            int64_t offset, len;
        };
        std::vector<Run> runs;
        size_t total = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            const PlannedWrite& w = writes[order[k]];
            total += w.len;
            Run* last = runs.empty() ? nullptr : &runs.back();
            const int64_t end = int64_t(w.offset) + int64_t(w.len);
            if (last && writes[order[last->first]].file == w.file && w.offset >= last->offset + last->len &&
                w.offset - (last->offset + last->len) <= kMaxGapBytes && end - last->offset <= kMaxRunBytes) {
                ++last->count;
                last->len = end - last->offset;
            } else {
                runs.push_back(Run{k, 1, w.offset, int64_t(w.len)});
            }
        }
        std::vector<std::vector<uint64_t>> hashes(writes.size());
        OnProcessors(
            runs.size(), [] { return std::vector<uint8_t>(); },
            [&](std::vector<uint8_t>& old, size_t r) {
                const Run& run = runs[r];
                old.resize(size_t(run.len));
                const OsFile& file = m_files[size_t(writes[order[run.first]].file)];
                const int64_t got = std::max<int64_t>(file.ReadAt(run.offset, old.data(), old.size()), 0);
                for (size_t k = run.first; k < run.first + run.count; ++k) {
                    const PlannedWrite& w = writes[order[k]];
                    const int64_t at = w.offset - run.offset;
                    if (at + int64_t(w.len) > got) continue;
                    hashes[order[k]].resize(2 * JournalBlockCount(w.offset, w.len));
                    SaveJournalWriter::HashRecord(w.offset, static_cast<const uint8_t*>(w.data), old.data() + at, w.len,
                                                  hashes[order[k]].data());
                }
            },
            total / kBytesPerThread + 1);
        return hashes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

SaveResult FaceStore::Save() {
    SaveResult result;
    if (!m_block) return result;

    using Write = PlannedWrite;
    std::vector<Write> planned;
    std::array<FaceParts, kSlotCount> failed{};

    // Nothing is written into a file that another program moved away from
    // its path, nor beyond a file's end (into one cut short meanwhile):
    // either would put faces where the game never reads them.
    std::array<bool, kFaceFileCount> usable{};
    std::array<int64_t, kFaceFileCount> fileSizes{};
    for (int i = 0; i < kFaceFileCount; ++i) {
        const OsFile& file = m_files[size_t(i)];
        if (!file.IsWritable()) continue;
        usable[size_t(i)] = HeldFileAtPath(FaceFileId(i));
        result.fileReplaced = result.fileReplaced || !usable[size_t(i)];
        fileSizes[size_t(i)] = file.Size();
    }
    auto plan = [&](int slot, FaceParts bit, FaceFileId id, int64_t offset, const void* data, size_t len) {
        if (data && usable[size_t(id)] && offset + int64_t(len) <= fileSizes[size_t(id)])
            planned.push_back(Write{slot, bit, id, offset, data, len});
        else
            failed[size_t(slot)] |= bit;
    };

    for (int slot = 0; slot < FaceCount(); ++slot) {
        const FaceParts bits = m_block->dirty[size_t(slot)];
        if (bits == 0) continue;
        const FaceAddress address = AddressOf(slot);
        for (FaceSize size : kAllFaceSizes) {
            if (!(bits & ImageBit(size))) continue;
            plan(slot, ImageBit(size), ArchiveFile(address.set, size), RecordPixelOffset(size, address.record),
                 m_block->Cached(slot, size).get(), size_t(FacePixelBytes(size)));
        }
        if (bits & kPointBit)
            plan(slot, kPointBit, PointFile(address.set), FacePointOffset(address.record),
                 &m_block->points[size_t(address.pointEntry)], kFacePointBytes);
    }

    // The journal an earlier save of this store left behind goes first: a
    // new save's journal may not take its place before its records are in.
    if (!planned.empty() && !CompleteKeptJournal(result)) {
        for (const Write& w : planned) failed[size_t(w.slot)] |= w.bit;
        planned.clear();
    }

    // Everything about to be written is first on the device in the journal;
    // without it nothing is written, as a torn face could not be mended.
    SaveJournalWriter journal;
    if (!planned.empty()) {
        std::array<int64_t, kFaceFileCount> sizes;
        std::array<FileIdentity, kFaceFileCount> identities{};
        sizes.fill(-1);
        std::array<bool, kFaceFileCount> written{};
        for (const Write& w : planned) written[size_t(w.file)] = true;
        for (int i = 0; i < kFaceFileCount; ++i) {
            if (!written[size_t(i)]) continue;
            sizes[size_t(i)] = m_files[size_t(i)].Size();
            identities[size_t(i)] = m_files[size_t(i)].Identity().value_or(FileIdentity{});
        }
        // Each record carries the hashes of what its place holds now, so
        // that the journal is only ever applied to the bytes it was written
        // against; a place that cannot be read in full (a file cut short
        // meanwhile) is not written.
        const std::optional<std::vector<std::vector<uint64_t>>> hashes = HashWrites(planned);
        bool journaled = hashes && journal.Begin(m_gameDir, sizes, identities);
        std::vector<Write> readable;
        readable.reserve(planned.size());
        for (size_t i = 0; i < planned.size(); ++i) {
            const Write& w = planned[i];
            if (hashes && (*hashes)[i].empty()) {
                failed[size_t(w.slot)] |= w.bit;
                continue;
            }
            journaled = journaled && journal.Add(w.file, w.offset, static_cast<const uint8_t*>(w.data), w.len,
                                                 (*hashes)[i].data());
            readable.push_back(w);
        }
        planned = std::move(readable);
        if (planned.empty()) {
            journal.Abandon();
        } else if (!journaled || !journal.Finish()) {
            journal.Abandon();
            result.journalFailed = true;
            result.journalPath = journal.Path();
            for (const Write& w : planned) failed[size_t(w.slot)] |= w.bit;
            planned.clear();
        }
    }

    bool allWritten = true;
    std::vector<const Write*> written;
    for (const Write& w : planned) {
        if (m_files[size_t(w.file)].WriteAt(w.offset, w.data, w.len)) {
            written.push_back(&w);
        } else {
            failed[size_t(w.slot)] |= w.bit;
            allWritten = false;
        }
    }

    // A change counts as saved only once its file reached the device; what
    // went to a file that would not flush stays flagged.
    std::array<bool, kFaceFileCount> used{}, flushed{};
    for (const Write* w : written) used[size_t(w->file)] = true;
    for (int i = 0; i < kFaceFileCount; ++i) {
        if (!used[size_t(i)]) continue;
        flushed[size_t(i)] = m_files[size_t(i)].Flush();
        allWritten = allWritten && flushed[size_t(i)];
    }
    for (const Write* w : written) {
        if (!flushed[size_t(w->file)]) {
            failed[size_t(w->slot)] |= w->bit;
        } else if (w->bit == kPointBit) {
            m_block->filePoints[size_t(AddressOf(w->slot).pointEntry)] = *static_cast<const FacePoint*>(w->data);
        } else {
            for (FaceSize size : kAllFaceSizes)
                if (w->bit == ImageBit(size)) NoteFileHolds(w->slot, size, static_cast<const uint8_t*>(w->data));
        }
    }
    // The files as this save left them are the ones the store knows.
    for (int i = 0; i < kFaceFileCount; ++i)
        if (used[size_t(i)]) TakeStamp(FaceFileId(i));
    if (!planned.empty()) {
        // Only a journal whose every record is known to be on the device may
        // go; otherwise it stays and mends the faces the next time.
        if (allWritten) {
            journal.Remove();
        } else {
            journal.Keep();
            m_journalKept = true;
            result.journalKept = true;
            result.journalPath = journal.Path();
        }
    }

    for (int slot = 0; slot < FaceCount(); ++slot) {
        FaceParts& bits = m_block->dirty[size_t(slot)];
        if (bits == 0) continue;
        bits = failed[size_t(slot)];
        if (bits != 0) result.failures.push_back(SaveFailure{slot, bits});
    }
    return result;
}

void FaceStore::DiscardChanges() {
    if (m_block) {
        m_block->dirty.fill(0);
        m_block->knownBits.fill(0);
        m_block->ReleaseCache();
    }
}

// --- images --------------------------------------------------------------------------

// Reads the slot's record straight into target; true only when every pixel
// byte was read. A short read may have changed part of target.
bool FaceStore::ReadRecord(uint8_t* target, int slot, FaceSize size) const {
    if (!target || !IsValidSlot(slot)) return false;
    const FaceAddress address = AddressOf(slot);
    const OsFile& file = m_files[size_t(ArchiveFile(address.set, size))];
    const size_t len = size_t(FacePixelBytes(size));
    return file.ReadAt(RecordPixelOffset(size, address.record), target, len) == int64_t(len);
}

bool FaceStore::ReadImage(uint8_t* target, int slot, FaceSize size) const {
    if (!target || !IsValidSlot(slot)) return false;
    // A record the file does not hold in full is refused before anything is
    // read, so target stays as it was; only a failing device could still
    // leave it half read.
    const FaceAddress address = AddressOf(slot);
    const OsFile& file = m_files[size_t(ArchiveFile(address.set, size))];
    if (file.Size() < RecordPixelOffset(size, address.record) + FacePixelBytes(size)) return false;
    return ReadRecord(target, slot, size);
}

bool FaceStore::ReadImages(uint8_t* target, int first, int count, FaceSize size, size_t stride) const {
    const size_t pixels = size_t(FacePixelBytes(size)), recordBytes = size_t(RecordBytes(size));
    if (!target || count <= 0 || stride < pixels || !IsValidSlot(first) || !IsValidSlot(first + count - 1)) return false;
    const FaceAddress start = AddressOf(first);
    if (AddressOf(first + count - 1).set != start.set) return false;
    const OsFile& file = m_files[size_t(ArchiveFile(start.set, size))];
    // From the first record's pixels to the last one's end, headers between.
    const int64_t offset = RecordPixelOffset(size, start.record);
    const size_t span = size_t(count - 1) * recordBytes + pixels;
    if (count == 1 || stride == recordBytes) return file.ReadAt(offset, target, span) == int64_t(span);
    // A buffer of the call's own: a thread_local one would be freed at its
    // thread's end, which the Windows build's MinGW-w64 runtime does unsafely.
    const std::unique_ptr<uint8_t[]> records(new (std::nothrow) uint8_t[span]);
    if (!records) return false;
    if (file.ReadAt(offset, records.get(), span) != int64_t(span)) return false;
    for (int k = 0; k < count; ++k)
        std::memcpy(target + size_t(k) * stride, records.get() + size_t(k) * recordBytes, pixels);
    return true;
}

void FaceStore::StoreImage(int slot, FaceSize size, const uint8_t* pixels) {
    if (!m_block || !pixels || !IsValidSlot(slot)) return;
    std::unique_ptr<uint8_t[]>& image = m_block->Cached(slot, size);
    // What the file held before its first change, to tell later whether
    // another program changed it too.
    if (!(m_block->dirty[size_t(slot)] & ImageBit(size))) {
        if (image)
            NoteRead(slot, size, image.get());
        else
            NoteRecordIfUnknown(slot, size);
    }
    if (!image) image = NewImage(size);
    if (!image) return;
    std::memcpy(image.get(), pixels, size_t(FacePixelBytes(size)));
    m_block->dirty[size_t(slot)] |= ImageBit(size);
}

void FaceStore::StoreFacePoint(int slot, FacePoint point) {
    if (!m_block || !IsValidSlot(slot)) return;
    m_block->points[size_t(AddressOf(slot).pointEntry)] = point;
    m_block->dirty[size_t(slot)] |= kPointBit;
}

void FaceStore::StorePart(const FacePartValue& part) {
    if (!IsImage(part.part))
        StoreFacePoint(part.slot, part.facePoint);
    else if (part.pixels.size() == size_t(FacePixelBytes(part.Size())))
        StoreImage(part.slot, part.Size(), part.pixels.data());
}

void FaceStore::SetDirtyFlags(int slot, FaceParts bits) {
    if (!m_block || !IsValidSlot(slot)) return;
    for (FaceSize size : kAllFaceSizes) {
        if (!m_block->Cached(slot, size)) bits = FaceParts(bits & ~ImageBit(size));
        if (bits & ImageBit(size)) NoteRecordIfUnknown(slot, size);
    }
    m_block->dirty[size_t(slot)] = bits;
}

void FaceStore::StoredImage(int slot, FaceSize size, uint8_t* target) const {
    if (!target) return;
    const size_t len = size_t(FacePixelBytes(size));
    if (const uint8_t* cached = CachedImage(slot, size))
        std::memcpy(target, cached, len);
    else if (ReadRecord(target, slot, size))
        NoteRead(slot, size, target);
    else
        std::memset(target, kNeutralIndex, len);
}

bool FaceStore::ReadHeldImage(int slot, FaceSize size, uint8_t* target) const {
    if (const uint8_t* cached = CachedImage(slot, size)) {
        std::memcpy(target, cached, size_t(FacePixelBytes(size)));
        return true;
    }
    return ReadImage(target, slot, size);
}

void FaceStore::RefillCache(int first, int last) {
    if (!m_block) return;
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (FaceSize size : kAllFaceSizes)
            if (!(m_block->dirty[size_t(slot)] & ImageBit(size))) m_block->Cached(slot, size).reset();

    first = std::max(first, 0);
    last = std::min(last, FaceCount() - 1);
    for (int slot = first; slot <= last; ++slot) {
        for (FaceSize size : kAllFaceSizes) {
            if (m_block->dirty[size_t(slot)] & ImageBit(size)) continue;
            std::unique_ptr<uint8_t[]> image = NewImage(size);
            if (!image) continue;
            // An unreadable record is cached as zeros rather than half a record.
            // What it read is noted only once the face changes (StoreImage):
            // paging through the list hashes nothing.
            if (!ReadRecord(image.get(), slot, size)) std::memset(image.get(), 0, size_t(FacePixelBytes(size)));
            m_block->Cached(slot, size) = std::move(image);
        }
    }
}

// --- access ------------------------------------------------------------------------

const uint8_t* FaceStore::Palette() const { return m_block ? m_block->palette.data() : BuiltInPalette(); }

const char* FaceStore::Label(int slot) const {
    if (!m_block || !InTable(slot)) return "";
    return m_block->labels[size_t(slot)].data();
}

FacePoint* FaceStore::FacePointOf(int slot) {
    if (!m_block || !InTable(slot)) return nullptr;
    return &m_block->points[size_t(AddressOf(slot).pointEntry)];
}

const FacePoint* FaceStore::FacePointOf(int slot) const {
    if (!m_block || !InTable(slot)) return nullptr;
    return &m_block->points[size_t(AddressOf(slot).pointEntry)];
}

const uint8_t* FaceStore::CachedImage(int slot, FaceSize size) const {
    if (!m_block || !InTable(slot)) return nullptr;
    return m_block->cache[size_t(SizeIndex(size))][size_t(slot)].get();
}

FaceParts FaceStore::DirtyFlags(int slot) const {
    if (!m_block || !InTable(slot)) return 0;
    return m_block->dirty[size_t(slot)];
}

int FaceStore::CachedImageCount() const {
    if (!m_block) return 0;
    int count = 0;
    for (const auto& sizeCache : m_block->cache)
        for (const auto& image : sizeCache) count += image ? 1 : 0;
    return count;
}

}  // namespace morvex
