#include "tools/ToolCommands.h"

#include <string>

#include "facedata/Batch.h"
#include "res/CheckDetail.h"
#include "res/CheckTexts.h"
#include "drawing/DemoGame.h"
#include "facedata/FaceStore.h"
#include "platform/OsFile.h"
#include "facedata/SaveJournal.h"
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

std::string Count(int n, const std::string& what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

bool RequireFolder(const std::string& path, const char* what, std::ostream& err) {
    if (IsDirectory(path)) return true;
    err << "morvex-tool: " << what << " is not a folder: " << path << "\n";
    return false;
}

namespace {
// The file check's message as one line.
std::string OneLine(const char* text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n') c = ' ';
    return line;
}
}  // namespace

bool CompleteInterruptedSave(const std::string& gameDir, std::ostream& out, std::ostream& err) {
    const JournalOutcome journal = CompleteSaveJournal(gameDir);
    switch (journal.state) {
        case JournalState::None: return true;
        case JournalState::Completed:
            out << "Completed an interrupted save: rewrote " << Count(journal.records, "record")
                << " from its journal " << journal.path << "\n";
            return true;
        case JournalState::SetAside:
            err << "morvex-tool: warning: the journal of an interrupted save "
                << (journal.problem == JournalProblem::Torn ? "is damaged" : "does not match the game files")
                << "; not applied, set aside as " << journal.path << "\n";
            return true;
        case JournalState::NotApplied: break;
    }
    err << "morvex-tool: the journal of an interrupted save cannot be applied now ("
        << (journal.problem == JournalProblem::FilesHeld ? "a game file is held by another program"
                                                         : "a game file cannot be written")
        << "); it is kept at " << journal.path << "\n";
    return false;
}

bool OpenGame(const std::string& gameDir, FaceStore& store, std::ostream& err) {
    if (!store.Initialize()) {
        err << "morvex-tool: out of memory\n";
        return false;
    }
    const CheckResult check = store.CheckFiles(gameDir);
    if (!check.baseOpened) {
        err << "morvex-tool: " << OneLine(text::kCannotOpenFiles) << " " << text::CheckDetailLine(gameDir, check.failure)
            << "\n";
        return false;
    }
    if (check.formatMismatch)
        err << "morvex-tool: warning: some face files do not have the expected size or header; using "
            << store.FaceCount() << " faces\n";
    if (store.FaceCount() == 0) {
        err << "morvex-tool: the game directory holds no faces (its face files hold no whole record): " << gameDir
            << "\n";
        return false;
    }
    store.OpenFiles(gameDir);
    return true;
}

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

void PrintSaveFailures(const SaveResult& saved, std::ostream& out) {
    if (saved.journalFailed)
        out << "Not saved: the save journal could not be written"
            << (saved.journalPath.empty() ? std::string(" (the system names no user data folder)") : " to " + saved.journalPath)
            << ", so nothing was written into the game files\n";
    else
        for (const SaveFailure& failure : saved.failures)
            out << "Not saved: face " << failure.slot << " could not be written into the game files\n";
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
    const bool journalDone = CompleteInterruptedSave(gameDir, out, err);
    FaceStore store;
    const CheckResult check = store.CheckFiles(gameDir);
    out << "Base faces: " << store.BaseCount() << "\n";
    out << "Expansion faces: " << store.ExpansionCount() << "\n";
    if (!check.baseOpened) {
        out << OneLine(text::kCannotOpenFiles) << "\n" << text::CheckDetailLine(gameDir, check.failure) << "\n";
        return kExitFailed;
    }
    if (check.formatMismatch)
        out << OneLine(text::kFormatMismatch) << "\n" << text::CheckDetailLine(gameDir, check.failure) << "\n";
    return journalDone ? kExitOk : kExitFailed;
}

int RunExport(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string gameDir = AsFolder(args.operands[0]);
    const std::string outDir = AsFolder(args.operands[1]);
    const FaceSize size = *args.size;
    if (!RequireFolder(gameDir, "the game directory", err)) return kExitUsage;
    const bool journalDone = CompleteInterruptedSave(gameDir, out, err);
    FaceStore store;
    if (!OpenGame(gameDir, store, err)) return kExitFailed;
    Range range{};
    if (!ResolveRange(args, store, &range, err)) return kExitUsage;
    if (!CreateFolders(outDir)) {
        err << "morvex-tool: cannot create the folder " << outDir << "\n";
        return kExitFailed;
    }

    const bool png = args.format == "png";
    const ExportReport report = png ? ExportPngFaces(store, outDir, size, range.first, range.last)
                                    : ExportFaces(store, outDir, size, range.first, range.last);
    const std::string extension = png ? kPngExtension : kBitmapExtension;
    out << "Wrote " << Count(report.written, SizeName(size) + std::string(" face file")) << " to " << outDir << "\n";
    for (int slot : report.unreadable)
        out << "Not written: " << BatchFileName(slot, size, extension) << " (face " << slot
            << " cannot be read in full from the game files)\n";
    for (int slot : report.unwritable)
        out << "Not written: " << BatchFileName(slot, size, extension) << " (the file cannot be created or written)\n";
    return report.Ok() && journalDone ? kExitOk : kExitFailed;
}

int RunImport(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string gameDir = AsFolder(args.operands[0]);
    const std::string inDir = AsFolder(args.operands[1]);
    const FaceSize size = *args.size;
    if (!RequireFolder(gameDir, "the game directory", err)) return kExitUsage;
    if (!RequireFolder(inDir, "the import folder", err)) return kExitUsage;
    // A journal that cannot be applied must not be written over by this save.
    if (!CompleteInterruptedSave(gameDir, out, err)) return kExitFailed;
    FaceStore store;
    if (!OpenGame(gameDir, store, err)) return kExitFailed;
    Range range{};
    if (!ResolveRange(args, store, &range, err)) return kExitUsage;
    return ImportFaceFiles(args, store, inDir, range, out);
}

}  // namespace morvex::tool
