#include "facedata/BackupCompare.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"

namespace morvex {
namespace {

// Each side is read this much at a time.
constexpr int64_t kChunkBytes = int64_t(4) << 20;

// One file's entries (archive records or face points) laid out at fixed
// places: entry k's compared bytes are `bytes` long at first + k * stride.
struct EntryLayout {
    int64_t first;
    int64_t stride;
    int64_t bytes;
    int64_t Count(int64_t fileSize) const {
        return fileSize < first + bytes ? 0 : (fileSize - first - bytes) / stride + 1;
    }
};

EntryLayout LayoutOf(FaceFileId id) {
    if (id == FaceFileId::BasePoints || id == FaceFileId::ExpansionPoints)
        return {0, kFacePointBytes, kFacePointBytes};
    const FaceSize size = kAllFaceSizes[size_t(int(id) % kFaceSizeCount)];
    return {RecordPixelOffset(size, 0), RecordBytes(size), FacePixelBytes(size)};
}

FaceSet SetOf(FaceFileId id) {
    return id == FaceFileId::BasePoints || int(id) < 3 ? FaceSet::Base : FaceSet::Expansion;
}

// A file opened to compare, or none when it is not there.
struct Side {
    OsFile file;
    int64_t size = 0;
    bool present = false;
};

// Opens folder's file of that name; false when it is there but cannot be read.
bool OpenSide(const std::filesystem::path& folder, const std::string& name, Side& side) {
    const std::filesystem::path path = ResolveNoCase(folder, name);
    if (!PathExists(path)) return true;
    if (!side.file.Open(path, OpenMode::ReadShared)) return false;
    side.size = side.file.Size();
    side.present = side.size >= 0;
    return side.present;
}

// Reads len bytes at offset, or fewer at the file's end; false on an error.
bool ReadChunk(const Side& side, int64_t offset, std::vector<uint8_t>& buffer, size_t len) {
    buffer.assign(len, 0);
    if (!side.present || offset >= side.size) return true;
    const size_t wanted = size_t(std::min<int64_t>(int64_t(len), side.size - offset));
    return side.file.ReadAt(offset, buffer.data(), wanted) == int64_t(wanted);
}

}  // namespace

BackupComparison CompareBackup(const std::filesystem::path& backupFolder, const std::filesystem::path& gameDir,
                               const std::atomic<bool>* stop) {
    BackupComparison result;
    // The faces that differ, per set, by entry.
    std::vector<bool> differs[2];
    for (int i = 0; i < kFaceFileCount; ++i) {
        if (stop && stop->load()) {
            result.stopped = true;
            break;
        }
        const FaceFileId id = FaceFileId(i);
        const std::string name(FaceFileName(id));
        Side backup, game;
        if (!OpenSide(backupFolder, name, backup)) {
            result.unreadable.push_back(name);
            continue;
        }
        if (!backup.present) continue;  // not restored: nothing changes
        ++result.filesCompared;
        if (!OpenSide(gameDir, name, game)) {
            result.unreadable.push_back(name);
            continue;
        }
        const EntryLayout layout = LayoutOf(id);
        const int64_t entries = std::max(layout.Count(backup.size), game.present ? layout.Count(game.size) : 0);
        std::vector<bool>& marks = differs[int(SetOf(id))];
        if (int64_t(marks.size()) < entries) marks.resize(size_t(entries), false);
        // Whole chunks of entries at a time; only a chunk that differs is looked into.
        const int64_t perChunk = std::max<int64_t>(1, kChunkBytes / layout.stride);
        std::vector<uint8_t> a, b;
        for (int64_t from = 0; from < entries; from += perChunk) {
            if (stop && stop->load()) {
                result.stopped = true;
                break;
            }
            const int64_t count = std::min(perChunk, entries - from);
            const int64_t offset = layout.first + from * layout.stride;
            const size_t len = size_t((count - 1) * layout.stride + layout.bytes);
            if (!ReadChunk(backup, offset, a, len) || !ReadChunk(game, offset, b, len)) {
                result.unreadable.push_back(name);
                break;
            }
            if (a == b && offset + int64_t(len) <= std::min(backup.size, game.present ? game.size : 0)) continue;
            for (int64_t k = 0; k < count; ++k) {
                const int64_t at = layout.first + (from + k) * layout.stride;
                // An entry one side lacks differs whatever the other holds.
                const bool inBoth = game.present && at + layout.bytes <= game.size && at + layout.bytes <= backup.size;
                const size_t start = size_t(k * layout.stride);
                if (!inBoth || std::memcmp(a.data() + start, b.data() + start, size_t(layout.bytes)) != 0)
                    marks[size_t(from + k)] = true;
            }
        }
        if (result.stopped) break;
    }
    // Base entry k is face [k], expansion entry k face [800 + k], whatever the counts.
    for (int set = 0; set < 2; ++set) {
        const int firstLabel = set == int(FaceSet::Base) ? 0 : kExpansionLabelFirst;
        for (size_t k = 0; k < differs[set].size(); ++k)
            if (differs[set][k]) result.differingLabels.push_back(firstLabel + int(k));
    }
    result.differingFaces = int(result.differingLabels.size());
    return result;
}

}  // namespace morvex
