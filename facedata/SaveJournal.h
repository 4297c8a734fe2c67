// The save journal: before a save writes into the game's files in place, it
// writes every record it is about to write (file, offset, the new bytes and
// the hashes of the bytes they replace) into a journal in the user's data
// folder, one per game directory, and brings it to the device. Only then
// are the game files written and flushed; only when every record is known
// to be on the device does the journal go. A journal found when the
// directory is opened again belongs to a save that was cut off or failed;
// writing its records once more makes every face wholly new.
//
// A journal names what it belongs to: the game directory's path and, for
// every file it writes, that file's identity and size, and for every block
// it writes the bytes it was written against. Its records can only be what
// a save writes: whole pixel areas of records and whole face-point entries.
// Everything about a journal happens under the game directory's lock, that
// is while the files are held for working.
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

// A write is cut into blocks at every multiple of kJournalBlockBytes of its
// file, the pages in which the system writes a file: a write cut off part
// way (a killed program, a power cut) leaves each block wholly old or wholly
// new. The journal keeps the hash of each block's old and new bytes.
inline constexpr int64_t kJournalBlockBytes = 4096;
// The number of blocks of len bytes written at offset.
size_t JournalBlockCount(int64_t offset, size_t len);
// The hash of each block of len bytes at offset (JournalBlockCount of them).
std::vector<uint64_t> JournalBlockHashes(int64_t offset, const uint8_t* bytes, size_t len);

struct JournalRecord {
    FaceFileId file;
    int64_t offset;
    std::vector<uint8_t> bytes;  // what the save writes
    // Per block, the hash of the bytes the record replaces: what its file
    // held there when the save began.
    std::vector<uint64_t> replaced = {};
    // Per block, the hash of bytes (filled by DecodeSaveJournal, which
    // checked them; EncodeSaveJournal makes them from bytes).
    std::vector<uint64_t> written = {};
};

struct SaveJournal {
    std::string gameDir;  // CanonicalFolder of the game directory, as text (Paths.h)
    // The size each written file had when the save began; -1 for files the
    // save does not write.
    std::array<int64_t, kFaceFileCount> sizes{};
    // The identity of each written file (zero for the others).
    std::array<FileIdentity, kFaceFileCount> identities{};
    std::vector<JournalRecord> records;
    // The save ran to its end, some of its writes having failed: it was not
    // cut off in the middle of a write.
    bool ended = false;
};

// True when a save may write len bytes at offset of that file: the whole
// pixel area of one record of the set, or one whole face-point entry.
bool IsSaveWrite(FaceFileId file, int64_t offset, size_t len);

// A record larger than any face image is never written, so never accepted.
inline constexpr size_t kMaxJournalRecordBytes = size_t(1) << 20;

// The journal's bytes as a save writes them (whole, for tests and tools).
std::vector<uint8_t> EncodeSaveJournal(const SaveJournal& journal);
// The journal in data, or nothing when it is torn, damaged or not a journal:
// every check, the end mark and the record count must agree, and every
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
    // The hashes a record carries: for each of its blocks in turn, the hash
    // of the bytes its place holds now (old) and of the bytes it writes,
    // 2 x JournalBlockCount(offset, len) of them. Apart from Add, so that a
    // save may hash its records on several processors.
    static void HashRecord(int64_t offset, const uint8_t* data, const uint8_t* old, size_t len, uint64_t* hashes);
    // A record: len bytes at offset of the file, with its HashRecord
    // hashes. The bytes are written from where they are, so they must stay
    // as they are until Finish.
    bool Add(FaceFileId file, int64_t offset, const uint8_t* data, size_t len, const uint64_t* hashes);
    bool Finish();
    // After every record was written and flushed: the journal goes.
    void Remove();
    // After a failed write or flush: the journal stays for the next save or
    // opening, marked as a save that ran to its end.
    void Keep();
    // A journal that could not be finished is removed with its parts.
    void Abandon();
    const std::filesystem::path& Path() const { return m_path; }

private:
    // The journal is written a chunk at a time, not a record at a time.
    static constexpr size_t kJournalChunkBytes = size_t(1) << 20;
    // A piece of the journal to write: the record's own bytes where they
    // are (data), or bytes of m_pending from `at` on (data null).
    struct Piece {
        const uint8_t* data;
        size_t at;
        size_t len;
    };
    bool Put(const std::vector<uint8_t>& bytes);
    // Writes the pending pieces once a chunk is full, or all of them.
    bool WritePending(bool all);
    OsFile m_file;
    std::vector<uint8_t> m_pending;  // the journal's own fields and hashes
    std::vector<Piece> m_pieces;
    size_t m_pieceBytes = 0;
    std::filesystem::path m_path;
    std::filesystem::path m_partPath;
    std::optional<FileIdentity> m_identity;  // of the journal written
    int64_t m_size = 0;                      // its length
    uint64_t m_check = 0;                    // the chained check so far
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
    Torn,             // a check, the end mark or the form does not agree
    // Another directory's, the files' identities or sizes differ from the
    // journal's, or a record's bytes in the file are neither those it
    // replaces nor those it writes: something else wrote there since.
    OtherFiles,
    FilesHeld,        // another program holds a game file
    FilesUnwritable,  // a game file cannot be opened for writing or a write failed
};

struct JournalOutcome {
    JournalState state = JournalState::None;
    JournalProblem problem = JournalProblem::None;
    std::filesystem::path path;  // the journal, or where it was set aside
    int records = 0;   // records rewritten (Completed)
    // The folder the save was made in, when the folder has been renamed or
    // moved since (the journal is of these very files); empty otherwise.
    std::filesystem::path movedFrom;
    // Faces, by their labels' numbers (0-785, 800-849), that a save cut off
    // may have left half written while its journal is not applied.
    std::vector<int> faceLabels;
    // Faces whose bytes are neither those the journal replaces nor those it
    // writes (OtherFiles): left alone.
    std::vector<int> otherLabels;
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
// own, a journal of the same files made under another path (the folder was
// renamed since) is completed the same way, saying where it was made.
//
// A journal is applied only to the bytes it was written against: each block
// of each record must hold what the record replaces or what it writes. A
// save cut off in the middle of a write may have left one record's bytes
// anything (the last one it wrote, after which it wrote nothing); a save
// that ran to its end leaves none. Any other record holding other bytes
// means something else wrote the files since: the journal is set aside,
// naming those faces.
JournalOutcome CompleteSaveJournal(const std::filesystem::path& gameDir, const HeldGameFiles& held);
// The same, taking the files for working for the time it runs.
JournalOutcome CompleteSaveJournal(const std::filesystem::path& gameDir);

// Renames the game directory's journal aside, unapplied, when there is one
// (state SetAside with its new path; None when there is none). A restore
// does this: the journal's records belong to the files the restore
// replaced, and applied over the restored ones they would mix old faces in.
JournalOutcome SetAsideSaveJournal(const std::filesystem::path& gameDir);

// --- leftovers ----------------------------------------------------------------------
// A journal set aside, and how long ago.
struct SetAsideJournal {
    std::filesystem::path path;
    int64_t ageSeconds = 0;
};
// The journals set aside for gameDir (under its journal's name, or naming
// it as their folder), oldest first.
std::vector<SetAsideJournal> SetAsideJournals(const std::filesystem::path& gameDir);

// Leftovers are kept this long: parts of journals never finished (a save
// cut off while writing its journal) and journals set aside.
inline constexpr int64_t kJournalLeftoverSeconds = int64_t(7) * 24 * 60 * 60;
// Removes the leftovers of the journal folder that are older than that, or
// whose game directory no longer exists; run at start. The number removed.
int RemoveJournalLeftovers();

}  // namespace morvex
