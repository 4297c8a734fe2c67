// The operating system's file calls, behind one small interface.
// OsFile_posix.cpp implements it here; a Windows file layer sits beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <compare>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvex {

// Paths are std::filesystem::path throughout (Paths.h turns text into them
// and back); a folder and a name are joined with operator/.

enum class OpenMode {
    // The file check: read only, shared with readers. Fails while another
    // program holds the file for working.
    CheckRead,
    // Working: read and write, shared with readers only, existing files only.
    // Falls back to read-only access when the file cannot be written
    // (read-only folder or medium); OsFile::IsWritable then says false.
    Working,
    // Reading a bitmap, a journal or a file to copy; others may read, write,
    // rename and remove it meanwhile.
    ReadShared,
    // Writing an output file (an export, a sheet, a copy): a new file, or an
    // existing one emptied, but only a plain file of its own. The last part
    // of the path is never followed when it is a symbolic link (or any other
    // reparse point), and a file with more than one name (a hard link) or a
    // file this process holds for working (a game file) is refused as
    // Protected: nothing is ever written through a link into another file.
    // ReplacedExisting() says whether a file was there. Others may read it.
    CreateWrite,
    // A new file only (journals, backups, the demo game): any existing entry
    // of that name, a dangling link included, is refused as Exists.
    CreateNew,
};

// Why the last Open of an OsFile failed.
enum class OpenFailure {
    None,
    Missing,     // no such file or folder
    NotAFile,    // a folder, device, pipe or socket: only regular files are opened
    Held,        // another holder's lock or share mode refuses it
    Denied,      // no permission
    Exists,      // CreateNew: the name is taken
    Protected,   // CreateWrite: a link, a file of several names or a game file is in the way
    LinkLoop,    // symbolic links that lead round in a circle
    NameTooLong, // longer than the system allows
    Other,
};

// What names one file however it is reached: the device (on Windows the
// volume serial number) and the inode (the file index).
struct FileIdentity {
    uint64_t device = 0;
    uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
    auto operator<=>(const FileIdentity&) const = default;
};

// What tells whether another program changed a file: which file it is, its
// size and the time it was last written (in the system's own units: on
// POSIX nanoseconds, on Windows 100-nanosecond ticks). A file replaced by
// a rename has another identity; one written in place another time.
struct FileStamp {
    FileIdentity identity;
    int64_t size = 0;
    int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};

// An open file. Movable, not copyable; closes itself.
class OsFile {
public:
    OsFile() = default;
    ~OsFile();
    OsFile(OsFile&& other) noexcept;
    OsFile& operator=(OsFile&& other) noexcept;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;

    // Opens path; on failure the file stays closed, the result is false and
    // LastFailure() says why. Opening never waits: a pipe or device is
    // refused rather than waited on.
    bool Open(const std::filesystem::path& path, OpenMode mode);
    OpenFailure LastFailure() const { return m_failure; }
    void Close();
    bool IsOpen() const;
    bool IsWritable() const { return IsOpen() && m_writable; }
    // CreateWrite: an existing file was emptied rather than a new one made.
    bool ReplacedExisting() const { return m_replaced; }
    // The open file's identity; nothing when the system cannot say.
    std::optional<FileIdentity> Identity() const;
    // The open file's identity, size and last write; nothing when the
    // system cannot say.
    std::optional<FileStamp> Stamp() const;

    // Size in bytes, or -1 when it cannot be taken.
    int64_t Size() const;
    // Reads up to len bytes at offset; returns the number of bytes read
    // (0 at or past the end), or -1 on an error.
    int64_t ReadAt(int64_t offset, void* buffer, size_t len) const;
    // Writes all len bytes at offset; false when any of them was not written.
    bool WriteAt(int64_t offset, const void* data, size_t len);
    // Appends len bytes at the current end (for files made with CreateWrite).
    bool Append(const void* data, size_t len);
    // Appends the ranges one after another, in one call where the system
    // has one, so that bytes spread over memory need not be copied together.
    struct ByteRange {
        const void* data;
        size_t len;
    };
    bool AppendGathered(const ByteRange* ranges, size_t count);
    // Flushes written data to the device.
    bool Flush();

private:
    // Files opened for working are listed process-wide by identity, so that
    // no output file is ever written over one of them.
    void Hold(const FileIdentity& identity);
    // The fields every successful Open sets once the handle is in place.
    void MarkOpened(const std::filesystem::path& path, bool writable, bool replaced);
    // Writes the ranges one after another from offset; false when any byte was not written.
    bool WriteGatheredAt(int64_t offset, const ByteRange* ranges, size_t count, size_t total);
    std::filesystem::path m_path;
    OpenFailure m_failure = OpenFailure::None;
    bool m_writable = false;
    bool m_replaced = false;
    std::optional<FileIdentity> m_held;
    int64_t m_appendOffset = 0;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

// True when an OsFile of this process holds a file of that identity for working.
bool IsHeldForWorking(const FileIdentity& identity);
// The identity of the file or folder a path leads to (links followed, as an
// open would); nothing when it cannot be reached.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);
// The stamp of the file a path leads to (links followed); nothing when it
// cannot be reached. Never refused by another holder's share mode.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

// The identity of a folder, an empty path being the working folder (as a
// bare file name resolves against it).
std::optional<FileIdentity> FolderIdentity(const std::filesystem::path& folder);
// Whether two paths lead to one folder, however they are spelt (case,
// separators, links, an empty path for the working folder): compared by
// identity; false when either cannot be reached.
bool IsSameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

// --- whole output files --------------------------------------------------------
enum class WriteResult {
    Created,   // a new file
    Replaced,  // an existing file of its own emptied and written (CreateWrite)
    Refused,   // a link, a game file, a file of several names, a file another
               // program holds, or (CreateNew) any existing entry is in the
               // way: left alone
    Failed,    // could not be created or written; nothing is left under the name
};
inline bool Written(WriteResult result) { return result == WriteResult::Created || result == WriteResult::Replaced; }
// Writes len bytes as the whole file through mode (CreateWrite or
// CreateNew), brought to the device when flush is set. A file cut short (a
// full disk) is removed, so it never passes for a whole one.
WriteResult WriteWholeFile(const std::filesystem::path& path, const void* data, size_t len, OpenMode mode, bool flush = false);

// --- folders and whole files --------------------------------------------------
// Follows links: true when the path leads to something.
bool PathExists(const std::filesystem::path& path);
// Does not follow a link at the last part: true for a dangling link too.
bool EntryExists(const std::filesystem::path& path);
bool IsDirectory(const std::filesystem::path& path);
// The last part of the path is a symbolic link (or, on Windows, any
// reparse point: a junction too), whatever it leads to.
bool IsLink(const std::filesystem::path& path);
// When the entry (a link itself, not followed) was last written, in seconds
// since 1970-01-01 UTC; nothing when it cannot be reached.
std::optional<int64_t> ModifiedTime(const std::filesystem::path& path);

// Why a folder cannot be used.
enum class FolderProblem {
    None,
    Missing,      // nothing of that name (or a part of the path is missing)
    NotAFolder,   // a file
    Special,      // a device, a pipe or a socket
    PartIsAFile,  // a part of the path before its last is a file, not a folder
    Denied,       // no permission to enter it (or, when listing is asked, to list it)
    LinkLoop,     // symbolic links that lead round in a circle
    NameTooLong,  // longer than the system allows
    Other,
};
// The folder's problem; with listing, also whether its entries can be read.
FolderProblem CheckFolder(const std::filesystem::path& path, bool listing);
// Creates one folder; false when it exists already or cannot be made.
bool CreateFolder(const std::filesystem::path& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateFolders(const std::filesystem::path& path);
// Copies source to target through mode: CreateWrite (only a plain file of
// its own is replaced) or CreateNew (only a new file is made; anything
// under the name, a link included, is left alone). False on any failure; a
// target this call made or emptied and could not fill is removed, so it
// never passes for a whole copy.
bool CopyWholeFile(const std::filesystem::path& source, const std::filesystem::path& target, OpenMode mode = OpenMode::CreateWrite);
// Renames, replacing an existing target.
bool ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target);
bool RemoveFile(const std::filesystem::path& path);
// Names of the entries of a folder (no "." or ".."), as text (Paths.h);
// empty on failure.
std::vector<std::string> ListFolder(const std::filesystem::path& folder);
// The executable's full path, or empty.
std::filesystem::path ExecutablePath();
// Brings a folder's entries (a rename into it) to the device; true where the
// platform has nothing to do.
bool FlushFolder(const std::filesystem::path& folder);
// One spelling for a folder however it is given (links, "." and "..", and
// on Windows letter case and separators), without its final separator; the
// path as given when it cannot be resolved.
std::filesystem::path CanonicalFolder(const std::filesystem::path& folder);
// The user's own data folder for Morvex ("~/.local/share/Morvex" or
// "%APPDATA%\Morvex"); empty when the system names none. Not created here.
std::filesystem::path UserDataFolder();
// Creates a new empty file in folder under a random name starting with
// prefix, never an existing one; returns its path, or empty.
std::filesystem::path CreateUniqueFile(const std::filesystem::path& folder, const std::string& prefix);

// Game files and import files come from case-insensitive Windows file
// systems: returns folder / name when it exists, else folder / the first
// entry of the folder whose name equals name ignoring ASCII case, else
// folder / name unchanged.
std::filesystem::path ResolveNoCase(const std::filesystem::path& folder, const std::string& name);

// --- test seam ------------------------------------------------------------------
// When set, every WriteAt/Append asks the hook first; a true answer makes
// that write fail as a full or failing device would. Tests only.
using WriteFaultHook = std::function<bool(const std::filesystem::path& path, int64_t offset, size_t len)>;
void SetWriteFaultHookForTesting(WriteFaultHook hook);
// The same for Flush of a file that was opened for writing: a true answer
// makes it fail as a device that lost the data would.
using FlushFaultHook = std::function<bool(const std::filesystem::path& path)>;
void SetFlushFaultHookForTesting(FlushFaultHook hook);

}  // namespace morvex
