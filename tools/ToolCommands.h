// The commands of morvex-tool. Each returns its exit status; results go to
// out, errors and warnings to err.
#pragma once

#include <ostream>
#include <string>

#include "facedata/Batch.h"
#include "tools/ToolArguments.h"
#include "tools/ToolShared.h"

namespace morvex::tool {

int RunDemo(const Arguments& args, std::ostream& out, std::ostream& err);
// The game's palette as a GIMP, Photoshop or JASC palette file.
int RunPalette(const Arguments& args, std::ostream& out, std::ostream& err);
int RunCheck(const Arguments& args, std::ostream& out, std::ostream& err);
int RunExport(const Arguments& args, std::ostream& out, std::ostream& err);
int RunImport(const Arguments& args, std::ostream& out, std::ostream& err);
// The picture commands: the import of bitmaps, and with --fit of pictures
// (on the open store, the range resolved, saving it), sheet, and the PNG
// files of export --format png.
int ImportFaceFiles(const Arguments& args, FaceStore& store, const std::filesystem::path& inDir, const Range& range,
                    std::ostream& out);
int RunSheet(const Arguments& args, std::ostream& out, std::ostream& err);
// The face pack commands.
int RunDiff(const Arguments& args, std::ostream& out, std::ostream& err);
int RunPack(const Arguments& args, std::ostream& out, std::ostream& err);
int RunApply(const Arguments& args, std::ostream& out, std::ostream& err);
int RunInfo(const Arguments& args, std::ostream& out, std::ostream& err);

}  // namespace morvex::tool
