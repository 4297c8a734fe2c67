// Helpers of the tool's commands, shared by the picture commands.
#pragma once

#include <ostream>
#include <string>

#include "facedata/FaceFormat.h"
#include "tools/ToolArguments.h"

namespace morvex {
class FaceStore;
struct SaveResult;
}

namespace morvex::tool {

// Folder strings end with their separator; a file name is appended directly.
std::string AsFolder(const std::string& path);
const char* SizeName(FaceSize size);
// "1 small face", "3 small faces".
std::string Count(int n, const std::string& what);
bool RequireFolder(const std::string& path, const char* what, std::ostream& err);
// Completes a save that was cut off in this game directory, and says so in
// one line; false when a journal is left that a save must not write over.
bool CompleteInterruptedSave(const std::string& gameDir, std::ostream& out, std::ostream& err);
// Opens the game directory; false (with the check's message printed) when
// its files cannot be opened or it holds no faces.
bool OpenGame(const std::string& gameDir, FaceStore& store, std::ostream& err);

struct Range {
    int first;
    int last;
};
// The faces asked for, all of them by default; false when outside the faces.
bool ResolveRange(const Arguments& args, const FaceStore& store, Range* range, std::ostream& err);

// What of a save did not reach the game files, a line each.
void PrintSaveFailures(const SaveResult& saved, std::ostream& out);

}  // namespace morvex::tool
