// What the fuzz targets share: a scratch folder of their own (in memory
// where the system has one), quick file writes, and a reader that takes
// numbers and byte runs from the front of a fuzz input.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace morvex::fuzz {

// "<memory or temp>/morvex-fuzz-<pid>/", made on first use and removed at
// exit (kept on the heap: the exit handler runs after static destructors).
inline const std::string& ScratchFolder() {
    static const std::string* folder = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
        const std::filesystem::path dir = base / ("morvex-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir, ec);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return new std::string(dir.string() + "/");
    }();
    return *folder;
}

// Replaces the file with `len` bytes of data followed by zeros up to total
// (a sparse file: big archives cost nothing).
inline void WriteFile(const std::string& path, const uint8_t* data, size_t len, size_t total) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (len > 0 && ::pwrite(fd, data, len, 0) != ssize_t(len)) std::abort();
    if (total > len && ::ftruncate(fd, off_t(total)) != 0) std::abort();
    ::close(fd);
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint64_t Number(int bytes) {
        uint64_t v = 0;
        for (int b = 0; b < bytes && m_at < m_size; ++b) v |= uint64_t(m_data[m_at++]) << (8 * b);
        return v;
    }
    // Up to len bytes from the front; *got says how many there were.
    const uint8_t* Take(size_t len, size_t* got) {
        *got = len < m_size - m_at ? len : m_size - m_at;
        const uint8_t* at = m_data + m_at;
        m_at += *got;
        return at;
    }
    const uint8_t* Rest(size_t* got) { return Take(m_size - m_at, got); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace morvex::fuzz
