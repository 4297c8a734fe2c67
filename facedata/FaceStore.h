// The in-memory model of every face of one game directory: the eight open
// files, counts, labels, face points, palette, the image cache and the
// change flags. Which face is shown and edited is the document's business.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "facedata/OutsideChanges.h"
#include "facedata/SaveJournal.h"
#include "platform/OsFile.h"

namespace morvex {

struct FacePartValue;

// Why the file check failed or warned, for the one file it names.
enum class CheckProblem {
    None,          // nothing to report
    Missing,       // the file is not in the folder
    InUse,         // another program holds the file for working
    Unreadable,    // the file exists but cannot be opened for reading
    WrongSize,     // the file's size is not the game's
    HeaderMismatch,  // the file is of the game's size, its header gives another
    FolderDenied,  // the game directory cannot be entered (no permission)
    LinkLoop,      // symbolic links on the way lead round in a circle
    NameTooLong,   // the path is longer than the system allows
    // The file is another game file of the folder (sameAs) under a second
    // name: a link between them.
    SameFile,
};

struct CheckFailure {
    CheckProblem problem = CheckProblem::None;
    FaceFileId file = FaceFileId::BaseLarge;
    FaceFileId sameAs = FaceFileId::BaseLarge;  // SameFile
};

// The check's problem for a file that did not open that way.
CheckProblem ProblemOfOpen(OpenFailure failure, const std::filesystem::path& gameDir);

struct CheckResult {
    bool baseOpened = false;      // the three base archives could be opened
    bool formatMismatch = false;  // an opened archive had an unexpected size or header
    // The base archive that could not be opened, else the first archive
    // found of an unexpected size or header; None when the check is clean.
    CheckFailure failure;
};

// Where a slot's images and face point live.
struct FaceAddress {
    FaceSet set;
    int record;      // record index in the set's archives and point file
    int pointEntry;  // entry in the face-point table (and label row)
};

// One thing Save could not write.
struct SaveFailure {
    int slot;
    FaceParts parts;  // the parts that stay flagged because their write failed
};

struct SaveResult {
    std::vector<SaveFailure> failures;
    // The save journal could not be written, so nothing was written in
    // place: every change is among the failures and stays flagged.
    bool journalFailed = false;
    // A file the store held was no longer at its path (another program
    // replaced or removed it): nothing was written into it, its changes are
    // among the failures.
    bool fileReplaced = false;
    // A write or flush into a game file failed once the journal was in
    // place, or the journal such a save left could not be completed yet: the
    // journal stays at journalPath, and the next save or the next opening
    // of the directory writes its records again.
    bool journalKept = false;
    std::filesystem::path journalPath;  // where it was to be written (may be empty: no user data folder)
    bool Ok() const { return failures.empty(); }
};

class FaceStore {
public:
    FaceStore();
    ~FaceStore();
    FaceStore(const FaceStore&) = delete;
    FaceStore& operator=(const FaceStore&) = delete;

    // Makes the block: labels, zeroed face points, the built-in palette,
    // empty caches, clear flags.
    // False when the allocation fails.
    bool Initialize();
    bool IsInitialized() const;
    // Releases every cached image and the block.
    void ReleaseAll();

    // --- files -------------------------------------------------------------
    // The file check on its own: each archive opened for checking and closed
    // again; sets the counts.
    CheckResult CheckFiles(const std::filesystem::path& gameDir);
    // Takes the eight files for working and reads the face points.
    void OpenFiles(const std::filesystem::path& gameDir);
    // The steps of opening a directory under its lock (OpenGameDirectory,
    // GameDirectory.h, runs them in this order): take the eight files for
    // working (the lock), complete an interrupted save through them, check
    // them (sets the counts), read the face points.
    void LockFiles(const std::filesystem::path& gameDir);
    JournalOutcome CompleteInterruptedSave();
    CheckResult CheckHeldFiles();
    void LoadFacePoints();
    void CloseFiles();
    bool IsFileOpen(FaceFileId id) const;
    // Why a file LockFiles could not take is not open (problem None for an
    // open file): missing, held by another program, the same file as
    // another game file (a link), unreadable, ...
    CheckFailure FileProblem(FaceFileId id) const;
    bool IsFileWritable(FaceFileId id) const;
    const std::filesystem::path& GameDir() const { return m_gameDir; }

    // --- the files as other programs leave them (OutsideChanges.cpp) --------
    // How each file now at a game file's path compares with the one the store
    // last read or wrote there (its identity, size and last write).
    GameFilesChange CompareWithDisk() const;
    // The steps of reading the files again while changes are pending
    // (ReopenGameDirectory, GameDirectory.h, runs them in this order). Opens,
    // beside the held files, each file now at a path that is not the held one.
    void StageFilesNowThere();
    // The file check over the staged files and the held ones they leave:
    // the counts it would give, without taking them.
    CheckResult CheckStagedFiles(int* baseCount, int* expansionCount);
    // The faces with flagged changes, or among alsoKept, that would be
    // elsewhere or gone in files of those counts.
    std::vector<int> FacesMovedByCounts(int baseCount, int expansionCount, const std::vector<OutsideChange>& alsoKept) const;
    void DropStagedFiles();
    // The staged files take the held ones' places (the old ones let go).
    void TakeStagedFiles();
    // A save of this store left its journal behind (a write or flush failed).
    bool HasKeptJournal() const { return m_journalKept; }
    // Sets that journal aside, unapplied: its records are still flagged here.
    JournalOutcome SetAsideKeptJournal();
    // After the files were taken again and checked (the counts were
    // oldBase + oldExpansion before): the face points of the files, but
    // those with a pending change; clean cached images let go; and every
    // part the store knew compared with the files. Returns the faces the
    // files hold otherwise than the store knew; faces whose place moved
    // with the counts are named whole. alsoKept names parts changed outside
    // the store (edits not yet committed): what the store knew of them
    // stays, so a later save still finds the other program's change.
    std::vector<OutsideChange> ReloadKeepingChanges(int oldBase, int oldExpansion,
                                                    const std::vector<OutsideChange>& alsoKept);
    // The flagged parts that the held files hold otherwise than the store
    // knew (a file written in place without a new time).
    std::vector<OutsideChange> ComparePendingWithDisk();
    // The parts (flagged and changed by another program) of a face: with
    // keepMine they stay flagged and the next save writes them over the
    // other program's; otherwise the files' parts are taken and the flags go.
    void ResolveOutsideChange(int slot, uint8_t parts, bool keepMine);

    // --- counts and addressing ----------------------------------------------
    int BaseCount() const { return m_baseCount; }
    int ExpansionCount() const { return m_expansionCount; }
    int FaceCount() const { return m_baseCount + m_expansionCount; }
    bool IsValidSlot(int slot) const { return slot >= 0 && slot < FaceCount(); }
    FaceAddress AddressOf(int slot) const;

    // --- changes ---------------------------------------------------------------
    bool IsModified() const;
    // Writes every flagged image and face point; keeps the flags of what
    // failed and returns it; flushes what it wrote. Everything it writes goes
    // into the save journal first (see SaveJournal.h), so a save cut off at
    // any point is completed when the directory is opened next.
    SaveResult Save();
    void DiscardChanges();

    // --- images ------------------------------------------------------------------
    // Reads one record's pixels into target; true only when all were read.
    bool ReadImage(uint8_t* target, int slot, FaceSize size) const;
    // The same in one read, for a scratch buffer: on false it holds whatever
    // part of the record was read (a batch export writes no file then).
    bool ReadImageToScratch(uint8_t* scratch, int slot, FaceSize size) const { return ReadRecord(scratch, slot, size); }
    // The records of count slots from first on (one set's, in order) into
    // target, each stride bytes after the one before (at least the pixel
    // bytes), read from the file at once; true only when all were read in
    // full (target then holds whatever was read). With the stride of a
    // record, RecordBytes(size), they are read in place, the record headers
    // landing between them. Comparing whole archives goes this way.
    bool ReadImages(uint8_t* target, int first, int count, FaceSize size, size_t stride) const;
    // Stores the slot's image of a size as a change to save (cached and flagged).
    void StoreImage(int slot, FaceSize size, const uint8_t* pixels);
    // Sets the slot's face point as a change to save (flagged).
    void StoreFacePoint(int slot, FacePoint point);
    // Either, as the part says (a batch import's or a face pack's part).
    void StorePart(const FacePartValue& part);
    void RefillCache(int first, int last);
    // Sets the slot's flags (the parts with changes to save) as a whole (undo
    // puts back the flags a step found). An image is only flagged where the
    // slot has that cached image.
    void SetDirtyFlags(int slot, FaceParts parts);
    // The image the store holds for the slot: its cached image, else its
    // record; a record that cannot be read gives kNeutralIndex pixels.
    void StoredImage(int slot, FaceSize size, uint8_t* target) const;
    // The same, but false when the record cannot be read in full.
    bool ReadHeldImage(int slot, FaceSize size, uint8_t* target) const;

    // --- access ----------------------------------------------------------------
    const uint8_t* Palette() const;
    const char* Label(int slot) const;
    // The slot's entry of the face-point table (x, then y at the next byte).
    FacePoint* FacePointOf(int slot);
    const FacePoint* FacePointOf(int slot) const;
    // The slot's cached image of that size, or null.
    const uint8_t* CachedImage(int slot, FaceSize size) const;
    FaceParts DirtyFlags(int slot) const;
    // Number of cached images of all sizes (memory checks).
    int CachedImageCount() const;

private:
    struct Block;
    // One write a save plans: a slot's image or face point at its place.
    struct PlannedWrite {
        int slot;
        FaceParts bit;  // the part it writes
        FaceFileId file;
        int64_t offset;
        const void* data;
        size_t len;
    };
    // The journal's hashes of each write (SaveJournalWriter::HashRecord;
    // empty where its place cannot be read in full), or nothing when
    // memory is short.
    std::optional<std::vector<std::vector<uint64_t>>> HashWrites(const std::vector<PlannedWrite>& writes) const;
    // Labels follow the slots' addresses, which depend on the counts.
    void BuildLabels();
    bool ReadRecord(uint8_t* target, int slot, FaceSize size) const;
    // The file check over archives that open(id) gives: an open file, or
    // null with why it failed.
    using ArchiveOpener = std::function<const OsFile*(FaceFileId id, OpenFailure* failure)>;
    CheckResult RunCheck(const std::filesystem::path& gameDir, const ArchiveOpener& open);
    // Completes the journal an earlier save of this store left behind; false
    // (with the journal named in result) while it cannot be completed.
    bool CompleteKeptJournal(SaveResult& result);
    std::filesystem::path FilePath(FaceFileId id) const;
    // The stamps of the files as the store holds them (or, for one it could
    // not take, of what is at its path).
    void TakeStamps();
    void TakeStamp(FaceFileId id);
    // The file the store holds for id is the one at its path.
    bool HeldFileAtPath(FaceFileId id) const;
    // What the store knows the files hold: set once for a part read or
    // changed, to the bytes it read; NoteFileHolds sets it to the bytes a
    // save wrote or another program's that were taken.
    void NoteRead(int slot, FaceSize size, const uint8_t* pixels) const;
    void NoteRecordIfUnknown(int slot, FaceSize size) const;
    void NoteFileHolds(int slot, FaceSize size, const uint8_t* pixels);
    // The face points the point files hold now, over the ones last read.
    std::array<FacePoint, kSlotCount> ReadFilePoints() const;
    // One set's entries read into table; a short file leaves the rest.
    void ReadFacePointsInto(FaceSet set, int firstEntry, std::array<FacePoint, kSlotCount>& table) const;
    // The compare of ReloadKeepingChanges and ComparePendingWithDisk.
    std::vector<OutsideChange> CompareWithKnown(bool everyKnownPart, int firstMoved,
                                                const std::vector<OutsideChange>& alsoKept);

    std::unique_ptr<Block> m_block;
    std::array<OsFile, kFaceFileCount> m_files;
    // Why each file that LockFiles could not take failed.
    std::array<OpenFailure, kFaceFileCount> m_openFailures{};
    // GameFileLock::sameAs of each file.
    std::array<int, kFaceFileCount> m_sameAs{};
    // Each file as the store last read or wrote it; nothing where no file was.
    std::array<std::optional<FileStamp>, kFaceFileCount> m_stamps;
    // The files StageFilesNowThere opened, and why those it could not open failed.
    std::array<OsFile, kFaceFileCount> m_staged;
    std::array<OpenFailure, kFaceFileCount> m_stagedFailures{};
    std::array<bool, kFaceFileCount> m_isStaged{};
    // A save of this store left its journal behind (a game file write or flush failed).
    bool m_journalKept = false;
    std::filesystem::path m_gameDir;  // of the last LockFiles
    int m_baseCount = 0;
    int m_expansionCount = 0;
};

}  // namespace morvex
