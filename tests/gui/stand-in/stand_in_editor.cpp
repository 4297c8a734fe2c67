// Stands in for an image editor in the window tests of editing outside
// Morvex. Morvex starts it with the working file's path as its one
// argument; it notes that argument, as it arrived, on a line of the file
// MORVEX_STAND_IN_LOG names, then saves over the working file what
// MORVEX_STAND_IN_ACTION asks for:
//   inplace:SOURCE  the bytes of SOURCE written into the file where it is
//   rename:SOURCE   written into a new file beside it, renamed over it
//   half:SOURCE     half of them written in place, the rest after a pause
//   (anything else) nothing
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

// The environment's and the command line's texts are UTF-8 on both systems
// (the Windows programs run with the UTF-8 code page).
fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::vector<char> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const char* data, size_t size, std::ios::openmode mode) {
    std::ofstream out(path, std::ios::binary | mode);
    out.write(data, std::streamsize(size));
}

void Replace(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
    MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
#else
    fs::rename(from, to);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* log = std::getenv("MORVEX_STAND_IN_LOG")) {
        std::ofstream out(PathOf(log), std::ios::binary | std::ios::app);
        for (int i = 1; i < argc; ++i) out << (i > 1 ? "|" : "") << argv[i];
        out << "\n";
    }
    const char* action = std::getenv("MORVEX_STAND_IN_ACTION");
    if (argc != 2 || !action) return 0;
    const std::string text = action;
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return 0;
    const std::string how = text.substr(0, colon);
    const std::vector<char> bytes = Read(PathOf(text.substr(colon + 1)));
    const fs::path target = PathOf(argv[1]);
    if (how == "inplace") {
        Write(target, bytes.data(), bytes.size(), std::ios::trunc);
    } else if (how == "rename") {
        fs::path temporary = target;
        temporary += ".saving";
        Write(temporary, bytes.data(), bytes.size(), std::ios::trunc);
        Replace(temporary, target);
    } else if (how == "half") {
        const size_t half = bytes.size() / 2;
        Write(target, bytes.data(), half, std::ios::trunc);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        Write(target, bytes.data() + half, bytes.size() - half, std::ios::app);
    }
    return 0;
}
