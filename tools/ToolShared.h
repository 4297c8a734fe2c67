// Helpers of the tool's commands, shared by the picture commands.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "facedata/FaceStore.h"
#include "platform/OsFile.h"
#include "platform/Paths.h"
#include "tools/ToolArguments.h"

namespace morvex {
class FaceStore;
struct ExportReport;
struct SaveResult;
}

namespace morvex::tool {

// The folder an operand names. On Windows a drive alone ("D:") is its root
// ("D:\\"), as a folder is everywhere else the path as typed.
std::filesystem::path FolderOperand(const std::string& operand);
// A path and a folder as a message shows them (Shown); a folder ends with
// its separator.
inline std::string ShownPath(const std::filesystem::path& path) { return Shown(PathText(path)); }
inline std::string ShownFolder(const std::filesystem::path& folder) { return Shown(FolderText(folder)); }
const char* SizeName(FaceSize size);
// "1 small face", "3 small faces".
std::string Count(int n, const std::string& what);
// False with a message when path names no folder that can be used; listing
// also asks that its entries can be read (an import folder). Without it (a
// game directory) one that is there but out of reach passes, for the file
// check to name.
bool RequireFolder(const std::filesystem::path& path, const char* what, bool listing, std::ostream& err);
// True when the file's path names a file in that folder itself (however
// either is spelt, compared by the folders' identities): no output of the
// tool goes among a game's files.
bool IsFileInFolder(const std::filesystem::path& file, const std::filesystem::path& folder);
// Why a folder could not be used, for a message: " (permission denied)".
std::string FolderReason(FolderProblem problem);

// Opens the game directory through the one open sequence (lock, complete an
// interrupted save, check, open) and says in one line each what became of
// the journal of a save cut off there and what the check found. False when
// the directory's faces cannot be used (the message printed). *journalOk
// is false when a journal is left that a save must not write over.
bool OpenGame(const std::filesystem::path& gameDir, FaceStore& store, std::ostream& out, std::ostream& err,
              bool* journalOk);

// Why a game file is not used, in words: "another program holds it", "it
// is the same file as D_FacPnt.S9 (a link between game files)", ...
std::string FileProblemReason(const CheckFailure& failure);
// The game files that are there but cannot be used (held by another program,
// the same file as another, unreadable), each named once: what of the
// faces they keep from the command.
struct UnusableFile {
    FaceFileId file;
    std::string reason;
};
std::vector<UnusableFile> UnusableFiles(const FaceStore& store);

struct Range {
    int first;
    int last;
};
// The faces asked for, all of them by default; false when outside the faces.
bool ResolveRange(const Arguments& args, const FaceStore& store, Range* range, std::ostream& err);
// False with a message when the import's file numbers would land on other
// faces of a game whose base set is short.
bool RequireFaceNumbersFit(const FaceStore& store, const Range& range, std::ostream& err);

// What an import did, once its save has run: how many faces reached the
// game files (" (3 fitted)" and the like in detail), then what did not.
// What a save left undone, a line each; nothing when it wrote everything.
void PrintSaveFailures(const SaveResult& saved, std::ostream& out);
void PrintImported(const std::vector<int>& importedSlots, FaceSize size, const std::filesystem::path& inDir,
                   const std::string& detail, const SaveResult& saved, std::ostream& out);

// The export's summary line and a line for every file not written.
void PrintExported(const ExportReport& report, FaceSize size, const std::filesystem::path& outDir,
                   const std::string& extension, std::ostream& out);

}  // namespace morvex::tool
