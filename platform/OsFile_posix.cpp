// The file layer on POSIX calls. Windows share modes are emulated with
// advisory whole-file locks (flock), which belong to one open file
// description, so two holders in one process exclude each other as two
// programs do:
//   Working    holds an exclusive lock: nobody else may work on the file or
//              check it;
//   CheckRead  holds a shared lock and fails while someone works on the file;
//   ReadShared and CreateWrite take no lock (copying, bitmaps, restore).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

namespace morvex {
namespace {

// Opens without blocking (a FIFO or device would wait for a partner for
// ever), then takes the blocking mode back for plain reads and writes.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
    // A NUL inside the name would open the shorter path before it.
    if (path.find('\0') != std::string::npos) {
        errno = EINVAL;
        return -1;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fd;
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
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

bool IsRegularFile(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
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
        default: return OpenFailure::Other;
    }
}

// The errors with which a file or medium refuses writing but may allow reading.
bool RefusedAsReadOnly(int error) { return error == EACCES || error == EROFS || error == EPERM; }

}  // namespace

OsFile::~OsFile() { Close(); }

OsFile::OsFile(OsFile&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_failure(std::exchange(other.m_failure, OpenFailure::None)),
      m_writable(std::exchange(other.m_writable, false)),
      m_appendOffset(std::exchange(other.m_appendOffset, 0)),
      m_fd(std::exchange(other.m_fd, -1)) {}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_path = std::move(other.m_path);
        m_failure = std::exchange(other.m_failure, OpenFailure::None);
        m_writable = std::exchange(other.m_writable, false);
        m_appendOffset = std::exchange(other.m_appendOffset, 0);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool OsFile::Open(const std::string& path, OpenMode mode) {
    Close();
    m_failure = OpenFailure::Missing;
    if (path.empty()) return false;

    int fd = -1;
    bool writable = false;
    int lock = 0;
    switch (mode) {
        case OpenMode::CheckRead:
            fd = OpenRetrying(path, O_RDONLY);
            lock = LOCK_SH;
            break;
        case OpenMode::Working:
            fd = OpenRetrying(path, O_RDWR);
            writable = fd >= 0;
            if (fd < 0 && RefusedAsReadOnly(errno)) fd = OpenRetrying(path, O_RDONLY);
            lock = LOCK_EX;
            break;
        case OpenMode::ReadShared:
            fd = OpenRetrying(path, O_RDONLY);
            break;
        case OpenMode::CreateWrite:
            fd = OpenRetrying(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
            writable = fd >= 0;
            break;
    }
    if (fd < 0) {
        m_failure = FailureOf(errno);
        return false;
    }
    if (!IsRegularFile(fd)) {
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
    m_path = path;
    m_failure = OpenFailure::None;
    m_writable = writable;
    m_appendOffset = 0;
    return true;
}

void OsFile::Close() {
    if (m_fd >= 0) ::close(m_fd);  // also drops the lock
    m_fd = -1;
    m_writable = false;
    m_appendOffset = 0;
    m_path.clear();
}

bool OsFile::IsOpen() const { return m_fd >= 0; }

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

bool OsFile::Flush() {
    if (m_fd < 0) return false;
    if (!m_writable) return true;  // nothing of ours to bring to the device
    int result;
    do {
        result = ::fsync(m_fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// --- folders and whole files --------------------------------------------------

bool PathExists(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateFolder(const std::string& path) { return !path.empty() && ::mkdir(path.c_str(), 0777) == 0; }

namespace detail {
bool LockErrorRefusesFile(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

bool IsSameFile(const std::string& source, const std::string& target) {
    struct stat sourceInfo, targetInfo;
    return ::stat(source.c_str(), &sourceInfo) == 0 && ::stat(target.c_str(), &targetInfo) == 0 &&
           sourceInfo.st_dev == targetInfo.st_dev && sourceInfo.st_ino == targetInfo.st_ino;
}
}  // namespace detail

bool ReplaceFile(const std::string& source, const std::string& target) {
    return !source.empty() && !target.empty() && ::rename(source.c_str(), target.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

std::vector<std::string> ListFolder(const std::string& folder) {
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

std::string ExecutablePath() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return std::string();
        if (size_t(length) < buffer.size()) return std::string(buffer.data(), size_t(length));
        buffer.resize(buffer.size() * 2);
    }
}

bool FlushFolder(const std::string& folder) {
    const int fd = OpenRetrying(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    ::close(fd);
    // Some file systems cannot flush a folder; the rename is then as safe as they make it.
    return result == 0 || errno == EINVAL || errno == EROFS;
}

std::string CanonicalFolder(const std::string& folder) {
    std::string path = folder.empty() ? std::string(".") : folder;
    if (path.find('\0') == std::string::npos) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            path = resolved;
            std::free(resolved);
        }
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string UserDataFolder() {
    // The XDG base folder the editor's other per-user data uses too.
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') return std::string();
        base = std::string(home) + "/.local/share";
    }
    if (base.back() != '/') base += '/';
    return base + "Morvex/";
}

namespace detail {
NewFile CreateNewFile(const std::string& path) {
    const int fd = OpenRetrying(path, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        ::close(fd);
        return NewFile::Created;
    }
    return errno == EEXIST ? NewFile::Exists : NewFile::Failed;
}
}  // namespace detail

}  // namespace morvex
