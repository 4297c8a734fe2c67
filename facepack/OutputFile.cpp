#include "facepack/OutputFile.h"


#include "facedata/GameDirectory.h"
#include "platform/OsFile.h"

namespace morvex::facepack {

bool WriteOutputFile(const std::filesystem::path& path, const uint8_t* data, size_t len, std::string* error) {
    if (IsGameFileName(path)) {
        *error = "it has the name of a game file";
        return false;
    }
    if (IsDirectory(path)) {
        *error = "it is a folder";
        return false;
    }
    const std::filesystem::path part = CreateUniqueFile(path.parent_path(), ".morvex-part-");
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
