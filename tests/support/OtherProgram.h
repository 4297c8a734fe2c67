// What another program does to a game file while Morvex holds it: writes it
// anew and renames it into place, rewrites part of it in place, or cuts it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "TestGameDir.h"

namespace morvex::test {

// The file's bytes with bytes put at offset.
inline std::vector<uint8_t> Patched(const std::filesystem::path& path, int64_t offset, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> all = ReadBytes(path);
    std::copy(bytes.begin(), bytes.end(), all.begin() + offset);
    return all;
}

// Writes bytes as a new file beside path and renames it over path, as
// installers, sync tools and many editors save. On Windows the rename fails
// while a program holds the file without sharing its removal: the error says so.
inline std::error_code ReplaceByRename(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path temporary = path;
    temporary += ".new";
    WriteBytes(temporary, bytes);
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) std::filesystem::remove(temporary);
    return error;
}

// Moves the file's time of last writing on: a write in the same tick of the
// file system's clock as the one before would not change it.
inline void TouchLater(const std::filesystem::path& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (!error) std::filesystem::last_write_time(path, written + std::chrono::seconds(2), error);
}

// Writes bytes into the file at offset, in place. False when the file could
// not be opened for writing (on Windows, while Morvex holds it).
inline bool RewriteInPlace(const std::filesystem::path& path, int64_t offset, const std::vector<uint8_t>& bytes,
                           bool keepTime = false) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        if (!out) return false;
        out.seekp(offset);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush()) return false;
    }
    if (keepTime)
        std::filesystem::last_write_time(path, written, error);
    else
        TouchLater(path);
    return true;
}

}  // namespace morvex::test
