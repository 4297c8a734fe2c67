// Fast game directories for the store's tests: archives of the full size
// made sparse, with only the records a test looks at filled in, and a way
// to make a file refuse writing even to root; changing a face's images
// and face point as the editor's steps do.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif
#endif

#include <gtest/gtest.h>

#include "facedata/FaceFormat.h"
#include "facedata/FaceStore.h"
#include "platform/OsFile.h"
#include "platform/Paths.h"
#include "TestGameDir.h"

namespace morvex::test {

// Expansion records carry the pattern of record 1000 + k, so that reading
// the wrong set shows as clearly as reading the wrong record.
inline int PatternRecord(FaceSet set, int record) { return set == FaceSet::Expansion ? 1000 + record : record; }

inline void WriteAt(const std::filesystem::path& path, int64_t offset, const std::vector<uint8_t>& bytes) {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(offset);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadAt(const std::filesystem::path& path, int64_t offset, size_t len) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    std::vector<uint8_t> bytes(len);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(len));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

inline std::vector<uint8_t> RecordPattern(FaceSet set, FaceSize size, int record) {
    std::vector<uint8_t> pixels(size_t(FacePixelBytes(size)));
    for (int i = 0; i < FacePixelBytes(size); ++i)
        pixels[size_t(i)] = PatternPixel(size, PatternRecord(set, record), i);
    return pixels;
}

// An archive of `records` records whose header is its size (or header),
// sparse apart from the records listed in filled.
inline void WriteSparseArchive(const std::filesystem::path& path, FaceSet set, FaceSize size, int records,
                               const std::vector<int>& filled, std::optional<uint32_t> header = std::nullopt) {
    const int64_t total = kArchiveHeaderBytes + int64_t(records) * RecordBytes(size);
    { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
    std::filesystem::resize_file(path, uint64_t(total));
    const uint32_t value = header ? *header : uint32_t(total);
    WriteAt(path, 0, {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
    for (int k : filled) {
        if (k < 0 || k >= records) continue;
        WriteAt(path, RecordPixelOffset(size, k) - kRecordHeaderBytes, std::vector<uint8_t>(kRecordHeaderBytes, 0xEE));
        WriteAt(path, RecordPixelOffset(size, k), RecordPattern(set, size, k));
    }
}

struct SparseDirOptions {
    std::array<int, kFaceSizeCount> baseRecords{kBaseFaceCount, kBaseFaceCount, kBaseFaceCount};
    std::array<int, kFaceSizeCount> expansionRecords{kExpansionFaceCount, kExpansionFaceCount, kExpansionFaceCount};
    bool withExpansion = true;
    bool withPoints = true;
    // Records given their pattern in every archive (others read as zeros).
    std::vector<int> filled{0, 1, 2, 48, 49, 783, 784, 785};
};

inline void MakeSparseGameDir(const std::filesystem::path& dir, const SparseDirOptions& options = {}) {
    std::filesystem::create_directories(dir);
    for (FaceSize size : kAllFaceSizes) {
        WriteSparseArchive(GameFile(dir, ArchiveFile(FaceSet::Base, size)), FaceSet::Base, size,
                           options.baseRecords[size_t(SizeIndex(size))], options.filled);
        if (options.withExpansion)
            WriteSparseArchive(GameFile(dir, ArchiveFile(FaceSet::Expansion, size)), FaceSet::Expansion, size,
                               options.expansionRecords[size_t(SizeIndex(size))], options.filled);
    }
    if (options.withPoints) {
        WritePointFile(GameFile(dir, FaceFileId::BasePoints), FaceSet::Base, kBaseFaceCount);
        if (options.withExpansion)
            WritePointFile(GameFile(dir, FaceFileId::ExpansionPoints), FaceSet::Expansion, kExpansionFaceCount);
    }
}

// Every write into the game's files the file layer is asked for while it
// lives (the save journal's own writes are not counted); fails those whose
// path ends with failName.
class WriteRecorder {
public:
    struct Write {
        std::string path;
        int64_t offset;
        size_t len;
    };
    explicit WriteRecorder(std::string failName = {}) : m_failName(std::move(failName)) {
        SetWriteFaultHookForTesting([this](const std::filesystem::path& file, int64_t offset, size_t len) {
            const std::string path = PathText(file);
            const std::string data = PathText(UserDataFolder());
            if (!data.empty() && path.rfind(data, 0) == 0) return false;
            writes.push_back(Write{path, offset, len});
            return !m_failName.empty() && path.size() >= m_failName.size() &&
                   path.compare(path.size() - m_failName.size(), m_failName.size(), m_failName) == 0;
        });
    }
    ~WriteRecorder() { SetWriteFaultHookForTesting(nullptr); }
    WriteRecorder(const WriteRecorder&) = delete;
    WriteRecorder& operator=(const WriteRecorder&) = delete;

    std::vector<Write> writes;

private:
    std::string m_failName;
};

inline std::string FileNameOf(const std::filesystem::path& path) { return PathText(path.filename()); }

#ifndef _WIN32
// Makes a file refuse opening for writing while it lives: mode 0444 and, for
// root (whom modes do not stop), the immutable attribute. Works() says
// whether it took effect on this machine.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::filesystem::path path) : m_path(std::move(path)) {
        ::chmod(m_path.c_str(), 0444);
#ifdef __linux__
        if (::geteuid() == 0) SetImmutable(true);
#endif
    }
    ~ReadOnlyFile() {
#ifdef __linux__
        if (::geteuid() == 0) SetImmutable(false);
#endif
        ::chmod(m_path.c_str(), 0644);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool Works() const {
        const int fd = ::open(m_path.c_str(), O_RDWR);
        if (fd >= 0) ::close(fd);
        return fd < 0;
    }

private:
#ifdef __linux__
    void SetImmutable(bool on) {
        const int fd = ::open(m_path.c_str(), O_RDONLY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
#endif
    std::filesystem::path m_path;
};
#endif

// A store that has checked and opened a sparse game directory.
// What the store holds for the slot's image of a size (StoredImage), as bytes.
inline std::vector<uint8_t> StoredBytes(const FaceStore& store, int slot, FaceSize size) {
    std::vector<uint8_t> image(size_t(FacePixelBytes(size)));
    store.StoredImage(slot, size, image.data());
    return image;
}

// Stores all three images of the slot, each what the store holds as edit
// leaves it, as the editor's Replace does.
inline void ReplaceFace(FaceStore& store, int slot, const std::function<void(FaceSize, uint8_t*)>& edit = {}) {
    for (FaceSize size : kAllFaceSizes) {
        std::vector<uint8_t> image = StoredBytes(store, slot, size);
        if (edit) edit(size, image.data());
        store.StoreImage(slot, size, image.data());
    }
}

// Every image of the slot stored filled with value.
inline void FillFace(FaceStore& store, int slot, uint8_t value) {
    ReplaceFace(store, slot, [value](FaceSize size, uint8_t* image) { std::fill_n(image, FacePixelBytes(size), value); });
}

// Flags the slot's face point as changed, as a drag of the mask does.
inline void FlagFacePoint(FaceStore& store, int slot) {
    store.SetDirtyFlags(slot, uint8_t(store.DirtyFlags(slot) | kPointBit));
}

class OpenStoreTest : public ::testing::Test {
protected:
    void Open(const SparseDirOptions& options = {}) {
        MakeSparseGameDir(dir.Path(), options);
        ASSERT_TRUE(store.Initialize());
        ASSERT_TRUE(store.CheckFiles(dir.Folder()).baseOpened);
        store.OpenFiles(dir.Folder());
    }
    std::filesystem::path File(FaceFileId id) const { return GameFile(dir.Path(), id); }

    TempDir dir;
    FaceStore store;
};

}  // namespace morvex::test
