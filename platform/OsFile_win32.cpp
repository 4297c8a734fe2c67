// The file layer on the Win32 file API. Paths hold wide-character names and
// go to the wide-character calls as they are (text is UTF-8, Paths.h), so
// folders with any name work whatever the system's code page is. Share modes are mandatory on Windows: while the
// store holds a game file for working, other programs can only read it, and
// only when they allow writing themselves.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// <windows.h> maps ReplaceFile to ReplaceFileA/W; ours is a plain function.
#undef ReplaceFile

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/OsFile.h"
#include "platform/OsFileInternal.h"
#include "platform/Paths.h"

namespace morvex {
namespace {

// One ReadFile/WriteFile call moves at most this many bytes (a DWORD count).
constexpr size_t kMaxTransferBytes = size_t(1) << 30;

// The path's wide-character name; nothing for one with a NUL inside, which
// the wide calls would take as the end of a shorter path.
std::optional<std::wstring> ToWide(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.find(L'\0') != std::wstring::npos) return std::nullopt;
    return wide;
}

std::string ToUtf8(const wchar_t* text, size_t length) {
    if (length == 0) return std::string();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string narrow(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, int(length), narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

HANDLE AsHandle(void* handle) { return handle ? static_cast<HANDLE>(handle) : INVALID_HANDLE_VALUE; }

OVERLAPPED At(int64_t offset) {
    OVERLAPPED position{};
    position.Offset = DWORD(uint64_t(offset) & 0xFFFFFFFFu);
    position.OffsetHigh = DWORD(uint64_t(offset) >> 32);
    return position;
}

// Working access was refused because the file or its medium cannot be
// written (read-only attribute, read-only share or write-protected disk),
// not because another program holds it.
bool RefusedAsReadOnly(DWORD error, const std::wstring& path) {
    if (error == ERROR_WRITE_PROTECT) return true;
    if (error != ERROR_ACCESS_DENIED) return false;
    // Denied with or without the read-only attribute (a share or folder the
    // user may read but not write): reading is still worth a try. A folder
    // is denied for other reasons.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

OpenFailure FailureOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH: return OpenFailure::Missing;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return OpenFailure::Held;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return OpenFailure::Denied;
        case ERROR_PIPE_BUSY: return OpenFailure::NotAFile;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return OpenFailure::Exists;
        case ERROR_CANT_RESOLVE_FILENAME: return OpenFailure::LinkLoop;
        case ERROR_FILENAME_EXCED_RANGE: return OpenFailure::NameTooLong;
        default: return OpenFailure::Other;
    }
}

HANDLE OpenWide(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
    return CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& info) {
    return FileIdentity{info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

FileStamp StampFrom(const BY_HANDLE_FILE_INFORMATION& info) {
    const uint64_t size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const uint64_t written = (uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    return FileStamp{IdentityFrom(info), int64_t(size), int64_t(written)};
}

// An existing output file opened to be replaced: the name itself (a
// symbolic link or junction is opened as the reparse point it is, and
// refused), only a disk file of one name that no OsFile holds for working;
// emptied once it passed. INVALID_HANDLE_VALUE with *failure otherwise.
HANDLE OpenOwnFileToReplace(const std::wstring& path, OpenFailure* failure) {
    HANDLE handle = OpenWide(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) {
        *failure = FailureOf(GetLastError());
        return handle;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *failure = OpenFailure::NotAFile;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || info.nNumberOfLinks != 1 ||
               IsHeldForWorking(IdentityFrom(info))) {
        *failure = OpenFailure::Protected;
    } else if ((info.nFileSizeHigh != 0 || info.nFileSizeLow != 0) && !SetEndOfFile(handle)) {
        *failure = FailureOf(GetLastError());  // the new handle stands at 0: this empties the file
    } else {
        return handle;
    }
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
}

// The volume and file index that name one file however the path spells it
// (dir\.\file, 8.3 short names, other letter case); nothing when it is missing.
// A handle without access rights (as here) is never refused by the share
// modes of the file's other holders.
std::optional<BY_HANDLE_FILE_INFORMATION> InformationOfPath(const std::filesystem::path& path) {
    const std::optional<std::wstring> wide = ToWide(path);
    if (!wide || wide->empty()) return std::nullopt;
    // Backup semantics: a folder opens too, as stat takes one on POSIX.
    HANDLE handle = OpenWide(*wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) return std::nullopt;
    return info;
}

std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& path) {
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationOfPath(path);
    if (!info) return std::nullopt;
    return IdentityFrom(*info);
}

}  // namespace

// --- OsFile -------------------------------------------------------------------

OsFile::~OsFile() { Close(); }

OsFile::OsFile(OsFile&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_failure(std::exchange(other.m_failure, OpenFailure::None)),
      m_writable(std::exchange(other.m_writable, false)),
      m_replaced(std::exchange(other.m_replaced, false)),
      m_held(std::exchange(other.m_held, std::nullopt)),
      m_appendOffset(std::exchange(other.m_appendOffset, 0)),
      m_handle(std::exchange(other.m_handle, nullptr)) {}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_path = std::move(other.m_path);
        m_failure = std::exchange(other.m_failure, OpenFailure::None);
        m_writable = std::exchange(other.m_writable, false);
        m_replaced = std::exchange(other.m_replaced, false);
        m_held = std::exchange(other.m_held, std::nullopt);
        m_appendOffset = std::exchange(other.m_appendOffset, 0);
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

bool OsFile::Open(const std::filesystem::path& path, OpenMode mode) {
    Close();
    m_failure = OpenFailure::Missing;
    const std::optional<std::wstring> wide = ToWide(path);
    if (!wide || wide->empty()) return false;

    if (mode == OpenMode::CreateWrite || mode == OpenMode::CreateNew) {
        // CREATE_NEW on the name itself: any entry, a link or junction
        // included, makes it fail, so nothing is followed.
        HANDLE handle = OpenWide(*wide, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW,
                                 FILE_FLAG_OPEN_REPARSE_POINT);
        bool replaced = false;
        if (handle == INVALID_HANDLE_VALUE) {
            m_failure = FailureOf(GetLastError());
            // A folder of that name may be refused as access denied.
            const DWORD attributes = GetFileAttributesW(wide->c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                m_failure = mode == OpenMode::CreateNew ? OpenFailure::Exists : OpenFailure::NotAFile;
            if (mode == OpenMode::CreateNew || m_failure != OpenFailure::Exists) return false;
            handle = OpenOwnFileToReplace(*wide, &m_failure);
            if (handle == INVALID_HANDLE_VALUE) return false;
            replaced = true;
        } else if (GetFileType(handle) != FILE_TYPE_DISK) {
            // Device names ("NUL", "COM1") "open" in any folder.
            CloseHandle(handle);
            m_failure = OpenFailure::NotAFile;
            return false;
        }
        m_handle = handle;
        MarkOpened(path, true, replaced);
        return true;
    }

    DWORD access = GENERIC_READ;
    DWORD share = FILE_SHARE_READ;
    switch (mode) {
        case OpenMode::CheckRead:
            break;
        case OpenMode::Working:
            access = GENERIC_READ | GENERIC_WRITE;
            break;
        case OpenMode::ReadShared:
            // A reader never stands in the way of another program removing
            // or renaming the file (a journal that program has completed).
            share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
            break;
        case OpenMode::CreateWrite:
        case OpenMode::CreateNew:
            break;  // above
    }

    HANDLE handle = OpenWide(*wide, access, share, OPEN_EXISTING);
    bool writable = (access & GENERIC_WRITE) != 0;
    if (handle == INVALID_HANDLE_VALUE && mode == OpenMode::Working && RefusedAsReadOnly(GetLastError(), *wide)) {
        handle = OpenWide(*wide, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        writable = false;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        m_failure = FailureOf(GetLastError());
        // A folder is refused as access denied; it is no file at all.
        if (m_failure == OpenFailure::Denied) {
            const DWORD attributes = GetFileAttributesW(wide->c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                m_failure = OpenFailure::NotAFile;
        }
        return false;
    }
    // Device names ("NUL", "COM1") and pipes open in any folder; only disk
    // files count. A folder cannot be opened this way at all.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        m_failure = OpenFailure::NotAFile;
        return false;
    }

    m_handle = handle;
    MarkOpened(path, writable, false);
    if (mode == OpenMode::Working) {
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileInformationByHandle(handle, &info)) Hold(IdentityFrom(info));
    }
    return true;
}

void OsFile::Close() {
    if (m_handle) CloseHandle(AsHandle(m_handle));
    if (m_held) detail::RemoveHeld(*m_held);
    m_held.reset();
    m_handle = nullptr;
    m_writable = false;
    m_replaced = false;
    m_appendOffset = 0;
    m_path.clear();
}

bool OsFile::IsOpen() const { return m_handle != nullptr; }

std::optional<FileIdentity> OsFile::Identity() const {
    BY_HANDLE_FILE_INFORMATION info;
    if (!IsOpen() || !GetFileInformationByHandle(AsHandle(m_handle), &info)) return std::nullopt;
    return IdentityFrom(info);
}

std::optional<FileStamp> OsFile::Stamp() const {
    BY_HANDLE_FILE_INFORMATION info;
    if (!IsOpen() || !GetFileInformationByHandle(AsHandle(m_handle), &info)) return std::nullopt;
    return StampFrom(info);
}

int64_t OsFile::Size() const {
    LARGE_INTEGER size;
    if (!IsOpen() || !GetFileSizeEx(AsHandle(m_handle), &size)) return -1;
    return size.QuadPart;
}

int64_t OsFile::ReadAt(int64_t offset, void* buffer, size_t len) const {
    if (!IsOpen() || offset < 0) return -1;
    auto* target = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < len) {
        const DWORD chunk = DWORD(std::min(len - done, kMaxTransferBytes));
        OVERLAPPED position = At(offset + int64_t(done));
        DWORD got = 0;
        if (!ReadFile(AsHandle(m_handle), target + done, chunk, &got, &position)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return -1;
        }
        if (got == 0) break;
        done += got;
    }
    return int64_t(done);
}

bool OsFile::WriteAt(int64_t offset, const void* data, size_t len) {
    if (!IsWritable() || offset < 0) return false;
    if (detail::WriteShouldFail(m_path, offset, len)) return false;
    const auto* source = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < len) {
        const DWORD chunk = DWORD(std::min(len - done, kMaxTransferBytes));
        OVERLAPPED position = At(offset + int64_t(done));
        DWORD put = 0;
        if (!WriteFile(AsHandle(m_handle), source + done, chunk, &put, &position) || put == 0) return false;
        done += put;
    }
    return true;
}

// WriteFileGather takes only whole pages of unbuffered files: a write a range.
bool OsFile::WriteGatheredAt(int64_t offset, const ByteRange* ranges, size_t count, size_t) {
    for (size_t i = 0; i < count; ++i) {
        const auto* source = static_cast<const unsigned char*>(ranges[i].data);
        for (size_t done = 0; done < ranges[i].len;) {
            const DWORD chunk = DWORD(std::min(ranges[i].len - done, kMaxTransferBytes));
            OVERLAPPED position = At(offset);
            DWORD put = 0;
            if (!WriteFile(AsHandle(m_handle), source + done, chunk, &put, &position) || put == 0) return false;
            done += put;
            offset += int64_t(put);
        }
    }
    return true;
}

bool OsFile::Flush() {
    if (!IsOpen()) return false;
    if (!m_writable) return true;  // nothing of ours to bring to the device
    if (detail::FlushShouldFail(m_path)) return false;
    return FlushFileBuffers(AsHandle(m_handle)) != 0;
}

// --- folders and whole files --------------------------------------------------

bool PathExists(const std::filesystem::path& path) {
    const std::optional<std::wstring> wide = ToWide(path);
    return wide && !wide->empty() && GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

// GetFileAttributesW describes a symbolic link itself, not what it leads to.
bool EntryExists(const std::filesystem::path& path) { return PathExists(path); }

bool IsDirectory(const std::filesystem::path& path) {
    const std::optional<std::wstring> wide = ToWide(path);
    if (!wide || wide->empty()) return false;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsLink(const std::filesystem::path& path) {
    const std::optional<std::wstring> wide = ToWide(path);
    if (!wide || wide->empty()) return false;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

namespace {
// A part of the path before its last is a file, not a folder ("a-file\\out").
bool RunsThroughAFile(std::wstring path) {
    for (;;) {
        const size_t cut = path.find_last_of(L"\\/");
        if (cut == std::wstring::npos || cut == 0) return false;
        path.resize(cut);
        if (path.size() == 2 && path[1] == L':') return false;  // the drive itself
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
}
}  // namespace

std::optional<int64_t> ModifiedTime(const std::filesystem::path& path) {
    const std::optional<std::wstring> wide = ToWide(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!wide || wide->empty() || !GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    // 100-nanosecond steps since 1601-01-01, the Unix epoch this many seconds later.
    constexpr int64_t kTicksPerSecond = 10000000;
    constexpr int64_t kEpochSeconds = 11644473600;
    const uint64_t ticks = uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
    return int64_t(ticks / kTicksPerSecond) - kEpochSeconds;
}

FolderProblem CheckFolder(const std::filesystem::path& path, bool listing) {
    std::optional<std::wstring> wide = ToWide(path.empty() ? std::filesystem::path(L".") : path);
    if (!wide) return FolderProblem::Missing;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // "a-file\": the name itself is a file.
        std::wstring name = *wide;
        while (name.size() > 1 && (name.back() == L'\\' || name.back() == L'/')) name.pop_back();
        const DWORD itself = name.size() < wide->size() ? GetFileAttributesW(name.c_str()) : INVALID_FILE_ATTRIBUTES;
        if (itself != INVALID_FILE_ATTRIBUTES && !(itself & FILE_ATTRIBUTE_DIRECTORY)) return FolderProblem::NotAFolder;
        if (error == ERROR_DIRECTORY || (error == ERROR_PATH_NOT_FOUND && RunsThroughAFile(name)))
            return FolderProblem::PartIsAFile;
        switch (error) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME:
            case ERROR_BAD_NETPATH: return FolderProblem::Missing;
            case ERROR_ACCESS_DENIED: return FolderProblem::Denied;
            case ERROR_CANT_RESOLVE_FILENAME: return FolderProblem::LinkLoop;
            case ERROR_FILENAME_EXCED_RANGE: return FolderProblem::NameTooLong;
            default: return FolderProblem::Other;
        }
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return FolderProblem::NotAFolder;
    if (!listing) return FolderProblem::None;
    if (wide->back() != L'\\' && wide->back() != L'/') wide->push_back(L'\\');
    wide->push_back(L'*');
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(wide->c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_ACCESS_DENIED ? FolderProblem::Denied : FolderProblem::None;
    FindClose(search);
    return FolderProblem::None;
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) { return IdentityOfPath(path); }

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationOfPath(path);
    if (!info) return std::nullopt;
    return StampFrom(*info);
}

bool CreateFolder(const std::filesystem::path& path) {
    const std::optional<std::wstring> wide = ToWide(path);
    return wide && !wide->empty() && CreateDirectoryW(wide->c_str(), nullptr) != 0;
}

namespace detail {
// A file whose identity cannot be taken counts as the same: better no copy
// than one that truncates its own source.
bool IsSameFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    const auto sourceId = IdentityOfPath(source);
    return !sourceId || sourceId == IdentityOfPath(target);
}
}  // namespace detail

bool ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    const std::optional<std::wstring> from = ToWide(source);
    const std::optional<std::wstring> to = ToWide(target);
    return from && to && !from->empty() && !to->empty() &&
           MoveFileExW(from->c_str(), to->c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool RemoveFile(const std::filesystem::path& path) {
    const std::optional<std::wstring> wide = ToWide(path);
    return wide && !wide->empty() && DeleteFileW(wide->c_str()) != 0;
}

std::vector<std::string> ListFolder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::optional<std::wstring> pattern = ToWide(folder);
    if (!pattern) return names;
    if (!pattern->empty() && pattern->back() != L'\\' && pattern->back() != L'/') pattern->push_back(L'\\');
    pattern->push_back(L'*');
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(pattern->c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(ToUtf8(name.data(), name.size()));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    // Sorted as on every platform, so the first case-insensitive match is
    // the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path ExecutablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length));
        if (buffer.size() >= 32768) return {};  // longer than any Windows path
        buffer.resize(buffer.size() * 2);
    }
}

bool FlushFolder(const std::filesystem::path&) { return true; }  // NTFS keeps its own metadata log

std::filesystem::path CanonicalFolder(const std::filesystem::path& folder) {
    const std::optional<std::wstring> wide = ToWide(folder.empty() ? std::filesystem::path(L".") : folder);
    if (!wide) return folder;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(wide->c_str(), DWORD(full.size()), full.data(), nullptr);
        if (length == 0) return folder;
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length + 1);
    }
    // Windows names ignore case; one spelling for the folder whatever the user typed.
    for (wchar_t& c : full) c = c == L'/' ? L'\\' : wchar_t(std::towlower(c));
    while (full.size() > 3 && full.back() == L'\\') full.pop_back();
    return std::filesystem::path(full);
}

std::filesystem::path UserDataFolder() {
    // The roaming application data folder, as the editor's other per-user data.
    std::filesystem::path base;
    if (const wchar_t* data = _wgetenv(L"APPDATA"); data && data[0]) {
        base = std::filesystem::path(std::wstring(data));
    } else if (const wchar_t* profile = _wgetenv(L"USERPROFILE"); profile && profile[0]) {
        base = std::filesystem::path(std::wstring(profile)) / L"AppData" / L"Roaming";
    }
    if (base.empty()) return {};
    return base / L"Morvex";
}

std::filesystem::path PathFromText(std::string_view text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(), length);
    return std::filesystem::path(wide);
}

std::string PathText(const std::filesystem::path& path) { return ToUtf8(path.native().data(), path.native().size()); }

}  // namespace morvex
