// The operating system's file calls, behind one small interface.
// OsFile_posix.cpp implements it here; a Windows file layer sits beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace morvex {

// The platform's folder separator; a folder string ends with it and a file
// name is appended directly.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

enum class OpenMode {
    // The file check: read only, shared with readers. Fails while another
    // program holds the file for working.
    CheckRead,
    // Working: read and write, shared with readers only, existing files only.
    // Falls back to read-only access when the file cannot be written
    // (read-only folder or medium); OsFile::IsWritable then says false.
    Working,
    // Reading a bitmap or a file to copy; others may read and write it.
    ReadShared,
    // Create or truncate for writing; others may read it.
    CreateWrite,
};

// Why the last Open of an OsFile failed.
enum class OpenFailure {
    None,
    Missing,     // no such file or folder
    NotAFile,    // a folder, device, pipe or socket: only regular files are opened
    Held,        // another holder's lock or share mode refuses it
    Denied,      // no permission
    Other,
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
    bool Open(const std::string& path, OpenMode mode);
    OpenFailure LastFailure() const { return m_failure; }
    void Close();
    bool IsOpen() const;
    bool IsWritable() const { return IsOpen() && m_writable; }

    // Size in bytes, or -1 when it cannot be taken.
    int64_t Size() const;
    // Reads up to len bytes at offset; returns the number of bytes read
    // (0 at or past the end), or -1 on an error.
    int64_t ReadAt(int64_t offset, void* buffer, size_t len) const;
    // Writes all len bytes at offset; false when any of them was not written.
    bool WriteAt(int64_t offset, const void* data, size_t len);
    // Appends len bytes at the current end (for files made with CreateWrite).
    bool Append(const void* data, size_t len);
    // Flushes written data to the device.
    bool Flush();

private:
    std::string m_path;
    OpenFailure m_failure = OpenFailure::None;
    bool m_writable = false;
    int64_t m_appendOffset = 0;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

// --- folders and whole files --------------------------------------------------
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
// Creates one folder; false when it exists already or cannot be made.
bool CreateFolder(const std::string& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);
// Copies source over target, replacing it; false on any failure.
bool CopyWholeFile(const std::string& source, const std::string& target);
// Renames, replacing an existing target.
bool ReplaceFile(const std::string& source, const std::string& target);
bool RemoveFile(const std::string& path);
// Names of the entries of a folder (no "." or ".."); empty on failure.
std::vector<std::string> ListFolder(const std::string& folder);
// The executable's full path, or empty.
std::string ExecutablePath();
// Brings a folder's entries (a rename into it) to the device; true where the
// platform has nothing to do.
bool FlushFolder(const std::string& folder);
// One spelling for a folder however it is given (links, "." and "..", and
// on Windows letter case and separators), without its final separator; the
// path as given when it cannot be resolved.
std::string CanonicalFolder(const std::string& folder);
// The user's own data folder for Morvex ("~/.local/share/Morvex/" or
// "%APPDATA%\Morvex\"), ending with its separator; empty when the system
// names none. Not created here.
std::string UserDataFolder();
// Creates a new empty file in folder under a random name starting with
// prefix, never an existing one; returns its path, or empty.
std::string CreateUniqueFile(const std::string& folder, const std::string& prefix);

// Game files and import files come from case-insensitive Windows file
// systems: returns folder + name when it exists, else folder + the first
// entry of the folder whose name equals name ignoring ASCII case, else
// folder + name unchanged.
std::string ResolveNoCase(const std::string& folder, const std::string& name);

// --- test seam ------------------------------------------------------------------
// When set, every WriteAt/Append asks the hook first; a true answer makes
// that write fail as a full or failing device would. Tests only.
using WriteFaultHook = std::function<bool(const std::string& path, int64_t offset, size_t len)>;
void SetWriteFaultHookForTesting(WriteFaultHook hook);

}  // namespace morvex
