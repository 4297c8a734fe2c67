// Temporary folders and synthetic game directories for tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"

namespace morvex::test {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        auto base = std::filesystem::temp_directory_path();
        for (;;) {
            m_path = base / ("morvex-test-" + std::to_string(rd()) + std::to_string(rd()));
            if (std::filesystem::create_directory(m_path)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The folder as the programs take it (the same path).
    const std::filesystem::path& Folder() const { return m_path; }
    // A sub-folder (created).
    std::filesystem::path SubFolder(const std::string& name) const {
        std::filesystem::create_directories(m_path / name);
        return m_path / name;
    }

private:
    std::filesystem::path m_path;
};

// Points the user data folder at a folder of the test's own while it lives,
// so that a test breaking the journal folder cannot disturb the tests that
// run beside it.
class OwnUserDataFolder {
public:
#ifdef _WIN32
    static constexpr const char* kVariable = "APPDATA";
#else
    static constexpr const char* kVariable = "XDG_DATA_HOME";
#endif
    OwnUserDataFolder() {
        if (const char* old = std::getenv(kVariable)) m_old = old;
        Set(m_dir.Path().string());
    }
    ~OwnUserDataFolder() { Set(m_old); }
    OwnUserDataFolder(const OwnUserDataFolder&) = delete;
    OwnUserDataFolder& operator=(const OwnUserDataFolder&) = delete;

private:
    static void Set(const std::string& value) {
#ifdef _WIN32
        _putenv_s(kVariable, value.c_str());
#else
        if (value.empty())
            unsetenv(kVariable);
        else
            setenv(kVariable, value.c_str(), 1);
#endif
    }
    TempDir m_dir;
    std::string m_old;
};


// The pixel value synthetic archives hold at byte i of record k: distinct
// per record and size, so a read from the wrong record shows.
inline uint8_t PatternPixel(FaceSize size, int record, int i) {
    return uint8_t((record * 7 + i * 13 + SizeIndex(size) * 101 + (i / 240) * 3) & 0xFF);
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<uint8_t> bytes(size_t(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

// Changes every pixel of the face bitmaps Morvex wrote into a folder (each
// index XORed with mask), so that importing them changes every face.
inline void ChangeBitmapPixels(const std::filesystem::path& folder, uint8_t mask) {
    constexpr size_t kPixelOffset = 14 + 40 + 1024;  // the headers and the colour table
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".bmp") continue;
        std::vector<uint8_t> bytes = ReadBytes(entry.path());
        for (size_t i = kPixelOffset; i < bytes.size(); ++i) bytes[i] ^= mask;
        WriteBytes(entry.path(), bytes);
    }
}

// The image PatternPixel gives a record, and an image of one value.
inline std::vector<uint8_t> PatternImage(FaceSize size, int record) {
    std::vector<uint8_t> pixels(size_t(FacePixelBytes(size)));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = PatternPixel(size, record, int(i));
    return pixels;
}
inline std::vector<uint8_t> FilledImage(FaceSize size, uint8_t value) {
    return std::vector<uint8_t>(size_t(FacePixelBytes(size)), value);
}

// Writes an archive of `records` records of PatternPixel with a header equal
// to the file size (or headerOverride), record headers 0xEE.
inline void WriteArchive(const std::filesystem::path& path, FaceSize size, int records,
                         std::optional<uint32_t> headerOverride = std::nullopt) {
    const int64_t recordBytes = RecordBytes(size);
    const int64_t total = kArchiveHeaderBytes + records * recordBytes;
    std::vector<uint8_t> bytes(size_t(total), 0);
    uint32_t header = headerOverride ? *headerOverride : uint32_t(total);
    for (int b = 0; b < 4; ++b) bytes[size_t(b)] = uint8_t(header >> (8 * b));
    for (int k = 0; k < records; ++k) {
        size_t at = size_t(kArchiveHeaderBytes + k * recordBytes);
        for (int h = 0; h < kRecordHeaderBytes; ++h) bytes[at + size_t(h)] = 0xEE;
        size_t pix = size_t(RecordPixelOffset(size, k));
        for (int i = 0; i < FacePixelBytes(size); ++i) bytes[pix + size_t(i)] = PatternPixel(size, k, i);
    }
    WriteBytes(path, bytes);
}

inline FacePoint PatternPoint(FaceSet set, int record) {
    int k = record + (set == FaceSet::Expansion ? 1000 : 0);
    return FacePoint{uint8_t(k % (kFacePointMaxX + 1)), uint8_t((k * 3) % (kFacePointMaxY + 1))};
}

inline void WritePointFile(const std::filesystem::path& path, FaceSet set, int entries, int extraBytes = 0) {
    std::vector<uint8_t> bytes;
    for (int k = 0; k < entries; ++k) {
        FacePoint p = PatternPoint(set, k);
        bytes.push_back(p.x);
        bytes.push_back(p.y);
    }
    for (int e = 0; e < extraBytes; ++e) bytes.push_back(0xAB);
    WriteBytes(path, bytes);
}

struct GameDirOptions {
    int baseRecords = kBaseFaceCount;
    int expansionRecords = kExpansionFaceCount;
    bool withExpansion = true;
    bool withPoints = true;
};

// Writes the eight files (the expansion's four only when asked) into dir.
// The base large archive (45 MB) is written in one piece.
inline void MakeGameDir(const std::filesystem::path& dir, const GameDirOptions& options = {}) {
    std::filesystem::create_directories(dir);
    for (FaceSize size : kAllFaceSizes) {
        WriteArchive(dir / std::string(FaceFileName(ArchiveFile(FaceSet::Base, size))), size, options.baseRecords);
        if (options.withExpansion)
            WriteArchive(dir / std::string(FaceFileName(ArchiveFile(FaceSet::Expansion, size))), size,
                         options.expansionRecords);
    }
    if (options.withPoints) {
        WritePointFile(dir / std::string(FaceFileName(FaceFileId::BasePoints)), FaceSet::Base, kBaseFaceCount);
        if (options.withExpansion)
            WritePointFile(dir / std::string(FaceFileName(FaceFileId::ExpansionPoints)), FaceSet::Expansion,
                           kExpansionFaceCount);
    }
}

inline std::filesystem::path GameFile(const std::filesystem::path& dir, FaceFileId id) {
    return dir / std::string(FaceFileName(id));
}

// The identity a save journal records for a file.
inline FileIdentity IdentityOfFile(const std::filesystem::path& path) {
    return IdentityOf(path.string()).value_or(FileIdentity{});
}

}  // namespace morvex::test
