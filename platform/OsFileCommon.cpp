// The parts of the file layer that do not depend on the platform: name
// matching, nested folder creation, appending, whole-file copies and
// writes, the list of files held for working and the fault test seam.
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/OsFile.h"
#include "platform/OsFileInternal.h"
#include "platform/Paths.h"

namespace morvex {
namespace {

std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

WriteFaultHook& Hook() {
    static WriteFaultHook hook;
    return hook;
}

FlushFaultHook& FlushHook() {
    static FlushFaultHook hook;
    return hook;
}

// Identity -> how many OsFiles hold it for working.
std::mutex& HeldMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<FileIdentity, int>& HeldFiles() {
    static std::map<FileIdentity, int> held;
    return held;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

}  // namespace

std::optional<FileIdentity> FolderIdentity(const std::filesystem::path& folder) {
    return IdentityOf(folder.empty() ? std::filesystem::path(".") : folder);
}

bool IsSameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::optional<FileIdentity> first = FolderIdentity(a);
    return first && first == FolderIdentity(b);
}

namespace detail {

bool WriteShouldFail(const std::filesystem::path& path, int64_t offset, size_t len) {
    std::lock_guard<std::mutex> lock(HookMutex());
    return Hook() && Hook()(path, offset, len);
}

bool FlushShouldFail(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> lock(HookMutex());
    return FlushHook() && FlushHook()(path);
}

void AddHeld(const FileIdentity& identity) {
    std::lock_guard<std::mutex> lock(HeldMutex());
    ++HeldFiles()[identity];
}

void RemoveHeld(const FileIdentity& identity) {
    std::lock_guard<std::mutex> lock(HeldMutex());
    auto it = HeldFiles().find(identity);
    if (it != HeldFiles().end() && --it->second <= 0) HeldFiles().erase(it);
}

}  // namespace detail

void SetWriteFaultHookForTesting(WriteFaultHook hook) {
    std::lock_guard<std::mutex> lock(HookMutex());
    Hook() = std::move(hook);
}

void SetFlushFaultHookForTesting(FlushFaultHook hook) {
    std::lock_guard<std::mutex> lock(HookMutex());
    FlushHook() = std::move(hook);
}

bool IsHeldForWorking(const FileIdentity& identity) {
    std::lock_guard<std::mutex> lock(HeldMutex());
    return HeldFiles().count(identity) != 0;
}

void OsFile::MarkOpened(const std::filesystem::path& path, bool writable, bool replaced) {
    m_path = path;
    m_failure = OpenFailure::None;
    m_writable = writable;
    m_replaced = replaced;
    m_appendOffset = 0;
}

void OsFile::Hold(const FileIdentity& identity) {
    detail::AddHeld(identity);
    m_held = identity;
}

std::filesystem::path ResolveNoCase(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path exact = folder / PathFromText(name);
    if (PathExists(exact)) return exact;
    for (const std::string& entry : ListFolder(folder))
        if (EqualsIgnoringAsciiCase(entry, name)) return folder / PathFromText(entry);
    return exact;
}

bool CreateFolders(const std::filesystem::path& path) {
    if (path.empty()) return false;
    if (IsDirectory(path)) return true;
    // Make every folder on the way, then the whole path; those that already
    // exist or cannot be made (a drive, a share) are passed over, and only
    // the final folder's existence decides.
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : path) {
        if (part.empty()) continue;  // the end of a path that ends in a separator
        prefix /= part;
        if (!IsDirectory(prefix)) CreateFolder(prefix);
    }
    return IsDirectory(path);
}

std::string FolderText(const std::filesystem::path& folder) {
    std::string text = PathText(folder);
    // A path without a last name ends with its separator already (or is a root).
    if (!text.empty() && folder.has_filename()) text += char(std::filesystem::path::preferred_separator);
    return text;
}

WriteResult WriteWholeFile(const std::filesystem::path& path, const void* data, size_t len, OpenMode mode, bool flush) {
    OsFile out;
    if (!out.Open(path, mode)) {
        const OpenFailure failure = out.LastFailure();
        const bool inTheWay =
            failure == OpenFailure::Protected || failure == OpenFailure::Exists || failure == OpenFailure::Held;
        return inTheWay ? WriteResult::Refused : WriteResult::Failed;
    }
    const bool replaced = out.ReplacedExisting();
    const bool written = out.Append(data, len) && (!flush || out.Flush());
    out.Close();
    if (written) return replaced ? WriteResult::Replaced : WriteResult::Created;
    // The file is ours (made or emptied here): a part of it must not stay.
    RemoveFile(path);
    return WriteResult::Failed;
}

bool OsFile::Append(const void* data, size_t len) {
    if (!WriteAt(m_appendOffset, data, len)) return false;
    m_appendOffset += int64_t(len);
    return true;
}

bool OsFile::AppendGathered(const ByteRange* ranges, size_t count) {
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) total += ranges[i].len;
    if (!IsWritable() || detail::WriteShouldFail(m_path, m_appendOffset, total)) return false;
    if (!WriteGatheredAt(m_appendOffset, ranges, count, total)) return false;
    m_appendOffset += int64_t(total);
    return true;
}

bool CopyWholeFile(const std::filesystem::path& source, const std::filesystem::path& target, OpenMode mode) {
    // Our own loop rather than the system's copy call: the store holds the
    // game files for working, and only a reader that shares writing gets in.
    OsFile from;
    if (!from.Open(source, OpenMode::ReadShared)) return false;
    // Copying a file onto itself would truncate it before reading it.
    if (detail::IsSameFile(source, target)) return false;
    OsFile to;
    if (!to.Open(target, mode)) return false;
    const auto copied = [&] {
        constexpr size_t kCopyChunkBytes = size_t(1) << 20;
        std::vector<unsigned char> buffer(kCopyChunkBytes);
        for (int64_t offset = 0;;) {
            const int64_t got = from.ReadAt(offset, buffer.data(), buffer.size());
            if (got < 0) return false;
            if (got == 0) break;
            if (!to.Append(buffer.data(), size_t(got))) return false;
            offset += got;
        }
        return to.Flush();
    }();
    if (copied) return true;
    // The file under the name is the one this call opened: a part of a copy.
    to.Close();
    RemoveFile(target);
    return false;
}

std::filesystem::path CreateUniqueFile(const std::filesystem::path& folder, const std::string& prefix) {
    std::random_device random;
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 12; ++i) name += kDigits[random() % 36];
        const std::filesystem::path path = folder / PathFromText(name);
        OsFile file;
        if (file.Open(path, OpenMode::CreateNew)) return path;
        if (file.LastFailure() != OpenFailure::Exists) return {};
        // taken: another name
    }
    return {};
}

}  // namespace morvex
