#include "facepack/OutputFile.h"

#include <cctype>

#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"

namespace morvex::facepack {
namespace {

size_t NameStart(const std::string& path) {
    const size_t slash = path.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

bool SameIgnoringCase(const std::string& a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

bool IsGameFileName(const std::string& path) {
    std::string name = path.substr(NameStart(path));
    // Windows drops dots and spaces at the end of a name: "G_FaceL.S9." is the game file.
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    for (std::string_view game : kFaceFileNames)
        if (SameIgnoringCase(name, game)) return true;
    return false;
}

bool WriteOutputFile(const std::string& path, const uint8_t* data, size_t len, std::string* error) {
    if (IsGameFileName(path)) {
        *error = "it has the name of a game file";
        return false;
    }
    if (IsDirectory(path)) {
        *error = "it is a folder";
        return false;
    }
    const std::string folder = path.substr(0, NameStart(path));
    const std::string part = CreateUniqueFile(folder, ".morvex-part-");
    if (part.empty()) {
        *error = "a new file cannot be created in its folder";
        return false;
    }
    OsFile file;
    bool written = file.Open(part, OpenMode::CreateWrite) && file.Append(data, len) && file.Flush();
    file.Close();
    written = written && ReplaceFile(part, path);
    if (!written) {
        RemoveFile(part);
        *error = "it could not be written in full";
    }
    return written;
}

}  // namespace morvex::facepack
