#include "tools/ToolCommands.h"

#include <string>

#include "facedata/Batch.h"
#include "res/CheckTexts.h"
#include "facedata/DemoGame.h"
#include "facedata/FaceStore.h"
#include "facedata/OsFile.h"
#include "tools/ToolShared.h"

namespace morvex::tool {

// Folder strings end with their separator; a file name is appended directly.
std::string AsFolder(const std::string& path) {
    if (path.back() == kPathSeparator || path.back() == '/') return path;
    return path + kPathSeparator;
}

const char* SizeName(FaceSize size) {
    switch (size) {
        case FaceSize::Large: return "large";
        case FaceSize::Small: return "small";
        case FaceSize::Tiny: return "tiny";
    }
    return "";
}

// "1 small face", "3 small faces".
std::string Count(int n, const std::string& what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

bool RequireFolder(const std::string& path, const char* what, std::ostream& err) {
    if (IsDirectory(path)) return true;
    err << "morvex-tool: " << what << " is not a folder: " << path << "\n";
    return false;
}

// Opens the game directory for export or import; false (with the error
// printed) when it is not a game directory.
bool OpenGame(const std::string& gameDir, FaceStore& store, std::ostream& err) {
    if (!store.Initialize()) {
        err << "morvex-tool: out of memory\n";
        return false;
    }
    const CheckResult check = store.CheckFiles(gameDir);
    if (!check.baseOpened) {
        err << "morvex-tool: not a game directory (the base face files cannot be opened): " << gameDir << "\n";
        return false;
    }
    if (check.formatMismatch)
        err << "morvex-tool: warning: some face files do not have the expected size or header; using "
            << store.FaceCount() << " faces\n";
    store.OpenFiles(gameDir);
    return true;
}

// The faces asked for, all of them by default; false when outside the faces.
bool ResolveRange(const Arguments& args, const FaceStore& store, Range* range, std::ostream& err) {
    const int lastFace = store.FaceCount() - 1;
    range->first = args.from.value_or(0);
    range->last = args.to.value_or(lastFace);
    for (int number : {range->first, range->last}) {
        if (number > lastFace) {
            err << "morvex-tool: face " << number << " is outside the faces 0-" << lastFace << "\n";
            return false;
        }
    }
    return true;
}

int RunDemo(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string& dir = args.operands[0];
    std::string error;
    if (!WriteDemoGame(dir, &error)) {
        err << "morvex-tool: " << error << "\n";
        return kExitFailed;
    }
    out << "Wrote a demo game with " << kBaseFaceCount << " + " << kExpansionFaceCount << " faces to " << dir << "\n";
    return kExitOk;
}

int RunCheck(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string gameDir = AsFolder(args.operands[0]);
    if (!RequireFolder(gameDir, "the game directory", err)) return kExitUsage;
    FaceStore store;
    const CheckResult check = store.CheckFiles(gameDir);
    out << "Base faces: " << store.BaseCount() << "\n";
    out << "Expansion faces: " << store.ExpansionCount() << "\n";
    if (!check.baseOpened) {
        out << text::kCannotOpenFiles << "\n";
        return kExitFailed;
    }
    if (check.formatMismatch) out << text::kFormatMismatch << "\n";
    return kExitOk;
}

int RunExport(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string gameDir = AsFolder(args.operands[0]);
    const std::string outDir = AsFolder(args.operands[1]);
    const FaceSize size = *args.size;
    if (args.format == "png") return RunExportPng(args, out, err);
    if (!RequireFolder(gameDir, "the game directory", err)) return kExitUsage;
    FaceStore store;
    if (!OpenGame(gameDir, store, err)) return kExitUsage;
    Range range{};
    if (!ResolveRange(args, store, &range, err)) return kExitUsage;
    if (!CreateFolders(outDir)) {
        err << "morvex-tool: cannot create the folder " << outDir << "\n";
        return kExitFailed;
    }

    const ExportReport report = ExportFaces(store, outDir, size, range.first, range.last);
    out << "Wrote " << Count(report.written, SizeName(size) + std::string(" face file")) << " to " << outDir << "\n";
    for (int slot : report.unreadable)
        out << "Not written: " << BatchFileName(slot, size) << " (face " << slot
            << " cannot be read in full from the game files)\n";
    for (int slot : report.unwritable)
        out << "Not written: " << BatchFileName(slot, size) << " (the file cannot be created or written)\n";
    return report.Ok() ? kExitOk : kExitFailed;
}

int RunImport(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string gameDir = AsFolder(args.operands[0]);
    const std::string inDir = AsFolder(args.operands[1]);
    const FaceSize size = *args.size;
    if (args.fit) return RunImportFit(args, out, err);
    if (!RequireFolder(gameDir, "the game directory", err)) return kExitUsage;
    if (!RequireFolder(inDir, "the import folder", err)) return kExitUsage;
    FaceStore store;
    if (!OpenGame(gameDir, store, err)) return kExitUsage;
    Range range{};
    if (!ResolveRange(args, store, &range, err)) return kExitUsage;

    const ImportReport report = ImportFaces(store, inDir, size, range.first, range.last);
    const SaveResult saved = store.Save();
    out << "Imported " << Count(report.imported, SizeName(size) + std::string(" face")) << " from " << inDir << "\n";
    for (const std::string& name : report.refused)
        out << "Refused: " << name << " (not an uncompressed 256-colour bitmap of " << FaceWidth(size) << "x"
            << FaceHeight(size) << ")\n";
    for (const SaveFailure& failure : saved.failures)
        out << "Not saved: face " << failure.slot << " could not be written into the game files\n";
    return report.Ok() && saved.Ok() ? kExitOk : kExitFailed;
}

}  // namespace morvex::tool
