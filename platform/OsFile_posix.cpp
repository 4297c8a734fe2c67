// The file layer on POSIX calls. Windows share modes are emulated with
// advisory whole-file locks (flock), which belong to one open file
// description, so two holders in one process exclude each other as two
// programs do:
//   Working    holds an exclusive lock: nobody else may work on the file or
//              check it;
//   CheckRead  holds a shared lock and fails while someone works on the file;
//   ReadShared, CreateWrite and CreateNew take no lock (copying, bitmaps,
//   exports, journals, restore).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/OsFile.h"
#include "platform/OsFileInternal.h"
#include "platform/Paths.h"

namespace morvex {
namespace {

// Opens without blocking: a FIFO or device would wait for a partner for
// ever. Only regular files are kept, and they ignore O_NONBLOCK, so the
// flag is never taken back.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
    // A NUL inside the name would open the shorter path before it.
    if (path.find('\0') != std::string::npos) {
        errno = EINVAL;
        return -1;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

FileIdentity IdentityFrom(const struct stat& info) { return FileIdentity{uint64_t(info.st_dev), uint64_t(info.st_ino)}; }

FileStamp StampFrom(const struct stat& info) {
    constexpr int64_t kNanosecondsPerSecond = 1000000000;
    return FileStamp{IdentityFrom(info), int64_t(info.st_size),
                     int64_t(info.st_mtim.tv_sec) * kNanosecondsPerSecond + int64_t(info.st_mtim.tv_nsec)};
}

enum class LockOutcome { Taken, Held, Unsupported };

// Only a lock held by another holder refuses the file; a file system without
// locks (or any other lock error) leaves the file usable without one.
LockOutcome LockWithoutWaiting(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return LockOutcome::Taken;
    return detail::LockErrorRefusesFile(errno) ? LockOutcome::Held : LockOutcome::Unsupported;
}

OpenFailure FailureOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return OpenFailure::Missing;
        case EACCES:
        case EPERM:
        case EROFS: return OpenFailure::Denied;
        case EISDIR:
        case ENXIO:  // a socket, or a FIFO without a reader
        case ENODEV: return OpenFailure::NotAFile;
        case EWOULDBLOCK: return OpenFailure::Held;
        case EEXIST: return OpenFailure::Exists;
        case ELOOP: return OpenFailure::LinkLoop;
        case ENAMETOOLONG: return OpenFailure::NameTooLong;
        default: return OpenFailure::Other;
    }
}

constexpr int kCreateNewFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;

// O_NOFOLLOW refused the name: a symbolic link stands there (protected), or
// an earlier part of the path loops.
OpenFailure NoFollowFailure(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return OpenFailure::Protected;
    return OpenFailure::LinkLoop;
}

// An existing output file opened to be replaced: never through a link at the
// last part, and only a regular file of one name that no OsFile holds for
// working; emptied once it passed. -1 with *failure otherwise.
int OpenOwnFileToReplace(const std::string& path, OpenFailure* failure) {
    const int fd = OpenRetrying(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        *failure = errno == ELOOP ? NoFollowFailure(path) : FailureOf(errno);
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        *failure = OpenFailure::Other;
    } else if (!S_ISREG(info.st_mode)) {
        *failure = OpenFailure::NotAFile;
    } else if (info.st_nlink != 1 || IsHeldForWorking(IdentityFrom(info))) {
        *failure = OpenFailure::Protected;
    } else if (info.st_size != 0 && ::ftruncate(fd, 0) != 0) {
        *failure = FailureOf(errno);
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

// The errors with which a file or medium refuses writing but may allow reading.
bool RefusedAsReadOnly(int error) { return error == EACCES || error == EROFS || error == EPERM; }

}  // namespace

OsFile::~OsFile() { Close(); }

OsFile::OsFile(OsFile&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_failure(std::exchange(other.m_failure, OpenFailure::None)),
      m_writable(std::exchange(other.m_writable, false)),
      m_replaced(std::exchange(other.m_replaced, false)),
      m_held(std::exchange(other.m_held, std::nullopt)),
      m_appendOffset(std::exchange(other.m_appendOffset, 0)),
      m_fd(std::exchange(other.m_fd, -1)) {}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_path = std::move(other.m_path);
        m_failure = std::exchange(other.m_failure, OpenFailure::None);
        m_writable = std::exchange(other.m_writable, false);
        m_replaced = std::exchange(other.m_replaced, false);
        m_held = std::exchange(other.m_held, std::nullopt);
        m_appendOffset = std::exchange(other.m_appendOffset, 0);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool OsFile::Open(const std::filesystem::path& where, OpenMode mode) {
    const std::string& path = where.native();
    Close();
    m_failure = OpenFailure::Missing;
    if (path.empty()) return false;

    int fd = -1;
    bool writable = false;
    bool replaced = false;
    int lock = 0;
    switch (mode) {
        case OpenMode::CheckRead:
            fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK);
            lock = LOCK_SH;
            break;
        case OpenMode::Working:
            fd = OpenRetrying(path, O_RDWR | O_NONBLOCK);
            writable = fd >= 0;
            if (fd < 0 && RefusedAsReadOnly(errno)) fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK);
            lock = LOCK_EX;
            break;
        case OpenMode::ReadShared:
            fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK);
            break;
        case OpenMode::CreateWrite:
        case OpenMode::CreateNew:
            // A file made here by O_EXCL is a new regular file of ours: no
            // further check is needed (and an export makes hundreds).
            fd = OpenRetrying(path, kCreateNewFlags, 0666);
            if (fd < 0 && mode == OpenMode::CreateWrite && errno == EEXIST) {
                OpenFailure failure = OpenFailure::Other;
                fd = OpenOwnFileToReplace(path, &failure);
                if (fd < 0) {
                    m_failure = failure;
                    return false;
                }
                replaced = true;
            }
            if (fd < 0) {
                // O_EXCL refuses any entry, links included, as existing.
                m_failure = FailureOf(errno);
                return false;
            }
            m_fd = fd;
            MarkOpened(where, true, replaced);
            return true;
    }
    if (fd < 0) {
        m_failure = FailureOf(errno);
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        m_failure = OpenFailure::NotAFile;
        return false;
    }
    if (lock != 0 && LockWithoutWaiting(fd, lock) == LockOutcome::Held) {
        ::close(fd);
        m_failure = OpenFailure::Held;
        return false;
    }

    m_fd = fd;
    MarkOpened(where, writable, false);
    if (mode == OpenMode::Working) Hold(IdentityFrom(info));
    return true;
}

void OsFile::Close() {
    if (m_fd >= 0) ::close(m_fd);  // also drops the lock
    if (m_held) detail::RemoveHeld(*m_held);
    m_held.reset();
    m_fd = -1;
    m_writable = false;
    m_replaced = false;
    m_appendOffset = 0;
    m_path.clear();
}

bool OsFile::IsOpen() const { return m_fd >= 0; }

std::optional<FileIdentity> OsFile::Identity() const {
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) return std::nullopt;
    return IdentityFrom(info);
}

std::optional<FileStamp> OsFile::Stamp() const {
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) return std::nullopt;
    return StampFrom(info);
}

int64_t OsFile::Size() const {
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) return -1;
    return int64_t(info.st_size);
}

int64_t OsFile::ReadAt(int64_t offset, void* buffer, size_t len) const {
    if (m_fd < 0 || offset < 0) return -1;
    auto* target = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < len) {
        const size_t chunk = std::min(len - done, size_t(INT_MAX));
        const ssize_t got = ::pread(m_fd, target + done, chunk, off_t(offset + int64_t(done)));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;  // end of file
        done += size_t(got);
    }
    return int64_t(done);
}

bool OsFile::WriteAt(int64_t offset, const void* data, size_t len) {
    if (!IsWritable() || offset < 0) return false;
    if (detail::WriteShouldFail(m_path, offset, len)) return false;
    const auto* source = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < len) {
        const size_t chunk = std::min(len - done, size_t(INT_MAX));
        const ssize_t put = ::pwrite(m_fd, source + done, chunk, off_t(offset + int64_t(done)));
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (put == 0) return false;
        done += size_t(put);
    }
    return true;
}

bool OsFile::WriteGatheredAt(int64_t offset, const ByteRange* ranges, size_t count, size_t total) {
    std::vector<iovec> parts;
    parts.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (ranges[i].len > 0) parts.push_back(iovec{const_cast<void*>(ranges[i].data), ranges[i].len});
    size_t first = 0;
    for (size_t done = 0; done < total;) {
        const int take = int(std::min(parts.size() - first, size_t(IOV_MAX)));
        const ssize_t put = ::pwritev(m_fd, parts.data() + first, take, off_t(offset + int64_t(done)));
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (put == 0) return false;
        done += size_t(put);
        // Past the parts written whole; into the one written in part.
        for (size_t left = size_t(put); left > 0;) {
            iovec& part = parts[first];
            const size_t step = std::min(left, part.iov_len);
            part.iov_base = static_cast<char*>(part.iov_base) + step;
            part.iov_len -= step;
            left -= step;
            if (part.iov_len == 0) ++first;
        }
    }
    return true;
}

bool OsFile::Flush() {
    if (m_fd < 0) return false;
    if (!m_writable) return true;  // nothing of ours to bring to the device
    if (detail::FlushShouldFail(m_path)) return false;
    int result;
    do {
        result = ::fsync(m_fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// --- folders and whole files --------------------------------------------------

bool PathExists(const std::filesystem::path& where) {
    const std::string& path = where.native();
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool EntryExists(const std::filesystem::path& where) {
    const std::string& path = where.native();
    struct stat info;
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::filesystem::path& where) {
    const std::string& path = where.native();
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsLink(const std::filesystem::path& path) {
    struct stat info;
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<int64_t> ModifiedTime(const std::filesystem::path& path) {
    struct stat info;
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return int64_t(info.st_mtime);
}

FolderProblem CheckFolder(const std::filesystem::path& where, bool listing) {
    const std::string& path = where.native();
    const std::string folder = path.empty() ? std::string(".") : path;
    if (folder.find('\0') != std::string::npos) return FolderProblem::Missing;
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0) {
        switch (errno) {
            case ENOENT: return FolderProblem::Missing;
            case ENOTDIR: {
                // "/dev/null/", "a-file/": the name itself is something
                // else than a folder, or a part on the way is.
                std::string name = folder;
                while (name.size() > 1 && name.back() == '/') name.pop_back();
                if (::stat(name.c_str(), &info) != 0) return FolderProblem::PartIsAFile;
                return S_ISREG(info.st_mode) ? FolderProblem::NotAFolder : FolderProblem::Special;
            }
            case EACCES:
            case EPERM: return FolderProblem::Denied;
            case ELOOP: return FolderProblem::LinkLoop;
            case ENAMETOOLONG: return FolderProblem::NameTooLong;
            default: return FolderProblem::Other;
        }
    }
    if (!S_ISDIR(info.st_mode)) return S_ISREG(info.st_mode) ? FolderProblem::NotAFolder : FolderProblem::Special;
    // Its own "." can be looked at only from inside: a folder that may not
    // be entered says so here.
    if (::stat((folder + "/.").c_str(), &info) != 0)
        return errno == EACCES || errno == EPERM ? FolderProblem::Denied : FolderProblem::Other;
    if (!listing) return FolderProblem::None;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return errno == EACCES || errno == EPERM ? FolderProblem::Denied : FolderProblem::Other;
    ::closedir(dir);
    return FolderProblem::None;
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& where) {
    const std::string& path = where.native();
    struct stat info;
    if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    return IdentityFrom(info);
}

std::optional<FileStamp> StampOf(const std::filesystem::path& where) {
    const std::string& path = where.native();
    struct stat info;
    if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    return StampFrom(info);
}

bool CreateFolder(const std::filesystem::path& path) { return !path.empty() && ::mkdir(path.c_str(), 0777) == 0; }

namespace detail {
bool LockErrorRefusesFile(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

bool IsSameFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    struct stat sourceInfo, targetInfo;
    return ::stat(source.c_str(), &sourceInfo) == 0 && ::stat(target.c_str(), &targetInfo) == 0 &&
           sourceInfo.st_dev == targetInfo.st_dev && sourceInfo.st_ino == targetInfo.st_ino;
}
}  // namespace detail

bool ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    return !source.empty() && !target.empty() && ::rename(source.c_str(), target.c_str()) == 0;
}

bool RemoveFile(const std::filesystem::path& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

std::vector<std::string> ListFolder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    // The directory's own order is arbitrary; sorting makes the first
    // case-insensitive match the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path ExecutablePath() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (size_t(length) < buffer.size()) return std::filesystem::path(std::string(buffer.data(), size_t(length)));
        buffer.resize(buffer.size() * 2);
    }
}

bool FlushFolder(const std::filesystem::path& folder) {
    const int fd = OpenRetrying(folder.empty() ? "." : folder.native(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    ::close(fd);
    // Some file systems cannot flush a folder; the rename is then as safe as they make it.
    return result == 0 || errno == EINVAL || errno == EROFS;
}

std::filesystem::path CanonicalFolder(const std::filesystem::path& folder) {
    std::string path = folder.empty() ? std::string(".") : folder.native();
    if (path.find('\0') == std::string::npos) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            path = resolved;
            std::free(resolved);
        }
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return std::filesystem::path(path);
}

std::filesystem::path UserDataFolder() {
    // The XDG base folder the editor's other per-user data uses too.
    const char* data = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (data && data[0] == '/') {
        base = std::filesystem::path(std::string(data));
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') return {};
        base = std::filesystem::path(std::string(home)) / ".local" / "share";
    }
    return base / "Morvex";
}

// The names of the file layer are the bytes of the names.
std::filesystem::path PathFromText(std::string_view text) { return std::filesystem::path(std::string(text)); }
std::string PathText(const std::filesystem::path& path) { return path.native(); }

}  // namespace morvex
