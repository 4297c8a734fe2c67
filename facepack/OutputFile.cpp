/*
 * Writes one output file and turns each way it can fail into an English phrase for the caller. The
 * name and folder checks come before the write, so a refusal there leaves the disk untouched.
 */
#include "facepack/OutputFile.h"

#include "facedata/GameDirectory.h"
#include "platform/OsFile.h"

namespace morvex::facepack {

// error must not be null: each failure writes through it, while success leaves its text alone.
bool WriteOutputFile(const std::filesystem::path& path, const uint8_t* data, size_t len, std::string* error) {
    if (IsGameFileName(path)) {
        *error = "it has the name of a game file";
        return false;
    }
    if (IsDirectory(path)) {
        *error = "it is a folder";
        return false;
    }
    switch (WriteWholeFile(path, data, len, OpenMode::CreateWrite, true)) {
        case WriteResult::Created:
        case WriteResult::Replaced: return true;
        case WriteResult::Refused:
            *error = "a link, a game file, a file with other names or one another program holds has its name; it was "
                     "left alone";
            return false;
        case WriteResult::Failed: break;
    }
    *error = "it could not be written in full";
    return false;
}

}  // namespace morvex::facepack
