// The save journal: before a save writes into the game's files in place, it
// writes every record it is about to write (file, offset, bytes, with a
// checksum) into a journal in the user's data folder, one per game
// directory, and brings it to the device. Only then are the game files
// written and flushed; only when every record is known to be on the device
// does the journal go. A journal found when the directory is opened again
// belongs to a save that was cut off or failed; writing its records once
// more makes every face wholly new.
//
// A journal names what it belongs to: the game directory's path and, for
// every file it writes, that file's identity and size. Its records can only
// be what a save writes: whole pixel areas of records and whole face-point
// entries. Everything about a journal happens under the game directory's
// lock, that is while the files are held for working.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"

namespace morvex {

struct JournalRecord {
    FaceFileId file;
    int64_t offset;
    std::vector<uint8_t> bytes;
};

struct SaveJournal {
    std::string gameDir;  // CanonicalFolder of the game directory, as text (Paths.h)
    // The size each written file had when the save began; -1 for files the
    // save does not write.
    std::array<int64_t, kFaceFileCount> sizes{};
    // The identity of each written file (zero for the others).
    std::array<FileIdentity, kFaceFileCount> identities{};
    std::vector<JournalRecord> records;
};

// True when a save may write len bytes at offset of that file: the whole
// pixel area of one record of the set, or one whole face-point entry.
bool IsSaveWrite(FaceFileId file, int64_t offset, size_t len);

// A record larger than any face image is never written, so never accepted.
inline constexpr size_t kMaxJournalRecordBytes = size_t(1) << 20;

// The journal's bytes as a save writes them (whole, for tests and tools).
std::vector<uint8_t> EncodeSaveJournal(const SaveJournal& journal);
// The journal in data, or nothing when it is torn, damaged or not a journal:
// every checksum, the end mark and the record count must agree, and every
// record must be a save's write (IsSaveWrite) within its file's recorded size.
std::optional<SaveJournal> DecodeSaveJournal(const uint8_t* data, size_t size);

// Where the journal of that game directory lives ("journals" in the user's
// data folder, the name made from the directory's path); empty when the
// system names no user data folder.
std::filesystem::path SaveJournalPath(const std::filesystem::path& gameDir);

// Writes a journal record by record into a new file beside its final name;
// Finish brings it to the device and moves it into place, so a journal under
// its own name is always whole.
class SaveJournalWriter {
public:
    // False when the journal folder or file cannot be made, or when a
    // journal not yet completed is in the way. A part of a journal never
    // finished is removed first (the caller holds the directory's lock).
    bool Begin(const std::filesystem::path& gameDir, const std::array<int64_t, kFaceFileCount>& sizes,
               const std::array<FileIdentity, kFaceFileCount>& identities);
    bool Add(FaceFileId file, int64_t offset, const void* data, size_t len);
    bool Finish();
    // After every record was written and flushed: the journal goes.
    void Remove();
    // After a failed write or flush: the journal stays for the next save or opening.
    void Keep();
    // A journal that could not be finished is removed with its parts.
    void Abandon();
    const std::filesystem::path& Path() const { return m_path; }

private:
    // The journal is written a chunk at a time, not a record at a time.
    static constexpr size_t kJournalChunkBytes = size_t(64) << 10;
    bool Put(const std::vector<uint8_t>& bytes);
    // Writes the pending bytes once a chunk is full, or all of them.
    bool WritePending(bool all);
    OsFile m_file;
    std::vector<uint8_t> m_pending;
    // The last record length's zero-bytes operator of the checksum.
    // The zero-bytes operator of each record length met so far (a save mixes
    // the three image sizes and the face points).
    std::vector<std::pair<size_t, std::array<uint32_t, 32>>> m_shifts;
    std::filesystem::path m_path;
    std::filesystem::path m_partPath;
    uint32_t m_crc = 0;
    uint32_t m_records = 0;
    bool m_ok = false;
    bool m_placed = false;  // the finished journal is under its own name
};

enum class JournalState {
    None = 0,        // no journal: the last save ended
    Completed = 1,   // an interrupted save was completed from its journal
    SetAside = 2,    // a journal was torn or did not match the files; renamed aside, not applied
    NotApplied = 3,  // a journal could not be applied now (files held or read-only); left in place
};

enum class JournalProblem {
    None,
    Torn,             // a checksum, the end mark or the form does not agree
    OtherFiles,       // another directory's, or the files' identities or sizes differ from the journal's
    Moved,            // of these very files, written while the folder had another path (renamed, moved)
    FilesHeld,        // another program holds a game file
    FilesUnwritable,  // a game file cannot be opened for writing or a write failed
};

struct JournalOutcome {
    JournalState state = JournalState::None;
    JournalProblem problem = JournalProblem::None;
    std::filesystem::path path;  // the journal, or where it was set aside
    int records = 0;   // records rewritten (Completed)
    // Moved: the folder the save was made in, and the faces its records
    // touch, by their labels' numbers (0-785, 800-849): the save was cut off
    // there, so they may be half written.
    std::filesystem::path movedFrom;
    std::vector<int> faceLabels;
};

// The game files as the caller holds them for working, and why those that
// are not open failed (None for an open one).
struct HeldGameFiles {
    std::array<OsFile, kFaceFileCount>* files = nullptr;
    std::array<OpenFailure, kFaceFileCount> failures{};
};

// Completes an interrupted save of gameDir through the held files: run when
// a directory is opened, after its files were taken for working and before
// the check. While another program holds one of the files, the journal is
// not looked at (NotApplied when there is one). Without a journal of its
// own, a journal of the same files made under another path is set aside
// and named (Moved).
JournalOutcome CompleteSaveJournal(const std::filesystem::path& gameDir, const HeldGameFiles& held);
// The same, taking the files for working for the time it runs.
JournalOutcome CompleteSaveJournal(const std::filesystem::path& gameDir);

// Renames the game directory's journal aside, unapplied, when there is one
// (state SetAside with its new path; None when there is none). A restore
// does this: the journal's records belong to the files the restore
// replaced, and applied over the restored ones they would mix old faces in.
JournalOutcome SetAsideSaveJournal(const std::filesystem::path& gameDir);

}  // namespace morvex
