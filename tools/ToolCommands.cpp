/*
 * Carries out the demo, palette, check, export and import commands and returns each one's exit
 * code, with helpers that word the results. A command turns its operands into paths and checks the
 * folders before it opens a FaceStore on the game directory. Opening also deals with the journal
 * of an interrupted save, so its outcome is printed before the command goes on, and a journal
 * still waiting to be applied makes the exit code a failure. Results go to out and refusals mostly
 * to err, while check prints its findings to out. The range of faces can be settled only after
 * opening, because its limit is the store's face count.
 */
#include "tools/ToolCommands.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "facedata/Batch.h"
#include "res/CheckDetail.h"
#include "res/CheckTexts.h"
#include "res/UiLanguage.h"
#include "drawing/DemoGame.h"
#include "facedata/FaceStore.h"
#include "facedata/Bitmap.h"
#include "facedata/GameDirectory.h"
#include "facedata/PaletteFile.h"
#include "platform/OsFile.h"
#include "facedata/SaveJournal.h"
#include "picture/FaceExport.h"
#include "tools/ToolShared.h"

namespace morvex::tool {

// On Windows a bare drive such as "C:" means the current folder on that drive, so a separator is
// added to make it the drive's root, "C:\". A path like "C:faces" has a relative part and stays as
// given, as does a path without a root name.
std::filesystem::path FolderOperand(const std::string& operand) {
    std::filesystem::path folder = PathFromText(operand);
    if (folder.has_root_name() && !folder.has_root_directory() && folder.relative_path().empty())
        folder += std::filesystem::path::preferred_separator;
    return folder;
}

const char* SizeName(FaceSize size) {
    switch (size) {
        case FaceSize::Large: return "large";
        case FaceSize::Small: return "small";
        case FaceSize::Tiny: return "tiny";
    }
    // Reached only by a value outside the three enumerators. The switch has no default, so a
    // compiler can warn when a new size is added without a name here.
    return "";
}

// Adds a plain "s" for any number but 1, so Count(0, "face") gives "0 faces" and Count(1, "face")
// gives "1 face". The noun must therefore form its plural that way, and in a phrase it must come
// last, as in "large face".
std::string Count(int n, const std::string& what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// Every reason starts with a space and stands in brackets, so callers append it straight after the
// path. For None it is empty and the message simply ends at the path.
std::string FolderReason(FolderProblem problem) {
    switch (problem) {
        case FolderProblem::None: return "";
        case FolderProblem::Missing: return " (it does not exist)";
        case FolderProblem::NotAFolder: return " (it is a file)";
        case FolderProblem::Special: return " (it is a device or a pipe, not a folder)";
        case FolderProblem::PartIsAFile: return " (a part of its path is a file, not a folder)";
        case FolderProblem::Denied: return " (permission denied)";
        case FolderProblem::LinkLoop: return " (symbolic links on the way lead round in a circle)";
        case FolderProblem::NameTooLong: return " (the path is longer than the system allows)";
        case FolderProblem::Other: break;
    }
    return " (the system refuses it)";
}

// Returns true when the command may go on, otherwise prints one line to err and returns false.
// With listing set the folder's content has to be readable, so a denied folder or a link loop is
// refused here. Without it those two pass, and opening the game directory reports them.
bool RequireFolder(const std::filesystem::path& path, const char* what, bool listing, std::ostream& err) {
    const FolderProblem problem = CheckFolder(path, listing);
    switch (problem) {
        case FolderProblem::None: return true;
        case FolderProblem::Denied:
        case FolderProblem::LinkLoop:
            // A game directory there but out of reach: the file check names
            // it in its message, as the editor's does.
            if (!listing) return true;
            break;
        case FolderProblem::Missing:
        case FolderProblem::NotAFolder:
        case FolderProblem::Special:
        case FolderProblem::PartIsAFile:
            err << "morvex-tool: " << what << " is not a folder: " << ShownFolder(path) << FolderReason(problem) << "\n";
            return false;
        // NameTooLong and Other leave the switch here and share the message below with the denied
        // and looping folders of a listing, since none of them shows that the path is not a
        // folder.
        default: break;
    }
    err << "morvex-tool: " << what << " cannot be " << (listing ? "read" : "used") << ": " << ShownFolder(path)
        << FolderReason(problem) << "\n";
    return false;
}

// Compares the file's immediate parent only, so a file in a subfolder of the folder is not looked
// for further up.
bool IsFileInFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
    return IsSameFolder(file.parent_path(), folder);
}

namespace {
// The file check's texts in the system's language, as the editor starts in
// it (English on any but a Chinese system); the tool's own messages are
// English.
std::string CheckText(const char* source) {
    // Asked for once, on the first call, and kept for the rest of the run, so all texts of one run
    // come out in the same language.
    static const Language language = SystemLanguage();
    return TranslatedText(language, text::kCheckContext, source);
}

// The file check's message as one line.
std::string OneLine(const char* source) {
    // The line breaks are replaced after translation, because the lookup needs the source text
    // unchanged and a translation may break its lines elsewhere.
    std::string line = CheckText(source);
    for (char& c : line)
        if (c == '\n') c = ' ';
    return line;
}

// The line under it: the folder looked in and the file at fault.
std::string CheckDetail(const std::filesystem::path& gameDir, const CheckFailure& failure) {
    // The format that suits the failure is translated first and filled with the folder and file
    // afterwards; once filled it would no longer match the text the translation is looked up by.
    return text::CheckDetailLine(ShownFolder(gameDir), failure, CheckText(text::CheckDetailFormat(failure)));
}

// "[001] [784] [800]", at most a screen line of them.
std::string FaceLabels(const std::vector<int>& labels) {
    // With 25 labels the first 20 are written out and " ... (25 faces)" follows. The number in
    // brackets is the total, not the count of those left out.
    constexpr size_t kListed = 20;
    std::string text;
    for (size_t i = 0; i < labels.size() && i < kListed; ++i) {
        // Sixteen bytes hold any int: the longest, a negative number of ten digits, takes 13
        // characters with its brackets, plus the terminator. The width of 3 is a minimum, so 1000
        // becomes "[1000]" uncut.
        char label[16];
        std::snprintf(label, sizeof label, "[%03d]", labels[i]);
        text += (i == 0 ? "" : " ") + std::string(label);
    }
    if (labels.size() > kListed) text += " ... (" + std::to_string(labels.size()) + " faces)";
    return text;
}

// "made while this game directory was '/old'" for a journal of a folder
// renamed since, else nothing.
std::string MadeWhere(const JournalOutcome& journal) {
    return journal.movedFrom.empty() ? std::string()
                                     : " made while this game directory was " + ShownPath(journal.movedFrom);
}

// "; these faces may be half written: [001] [002]", or nothing.
std::string HalfWritten(const JournalOutcome& journal) {
    return journal.faceLabels.empty() ? std::string()
                                      : "; these faces may be half written: " + FaceLabels(journal.faceLabels);
}

// What became of an interrupted save's journal, in one line; false when a
// journal is left that a save must not write over.
bool PrintJournal(const JournalOutcome& journal, std::ostream& out, std::ostream& err) {
    // Only NotApplied leads to false. A completed journal has been removed and a set-aside one is
    // kept under another path, so neither is in the way of a new save.
    switch (journal.state) {
        case JournalState::None: return true;
        case JournalState::Completed:
            out << "Completed an interrupted save" << MadeWhere(journal) << ": ";
            if (journal.records == 0)
                out << "it had written everything; removed its journal " << ShownPath(journal.path) << "\n";
            else
                out << "rewrote " << Count(journal.records, "record") << " from its journal " << ShownPath(journal.path)
                    << "\n";
            return true;
        case JournalState::SetAside:
            // A warning and not an error: the command can go on. A damaged journal is named as
            // such first; otherwise the faces that match neither side of the journal are listed
            // when there are any, and the general reason is given when there are none.
            err << "morvex-tool: warning: the journal of an interrupted save" << MadeWhere(journal);
            if (journal.problem == JournalProblem::Torn)
                err << " is damaged";
            else if (!journal.otherLabels.empty())
                err << " belongs to other files: these faces hold neither what it replaces nor what it writes, "
                       "so something else wrote them since: "
                    << FaceLabels(journal.otherLabels);
            else
                err << " belongs to other files (another folder's, or files of other identities or sizes)";
            err << "; not applied, set aside as " << ShownPath(journal.path) << HalfWritten(journal) << "\n";
            return true;
        case JournalState::NotApplied: break;
    }
    err << "morvex-tool: the journal of an interrupted save" << MadeWhere(journal) << " cannot be applied now ("
        << (journal.problem == JournalProblem::FilesHeld ? "a game file is held by another program"
                                                         : "a game file cannot be written")
        << "); it is kept at " << ShownPath(journal.path) << HalfWritten(journal) << "\n";
    return false;
}

// "3 days", "5 hours", "12 minutes".
std::string Age(int64_t seconds) {
    // A unit is used only from two of it upwards, so the rounding down never hides nearly half the
    // age: 47 hours stay "47 hours" and do not become "1 day", and 119 minutes stay minutes.
    // Anything under a minute counts as "1 minute".
    constexpr int64_t kMinute = 60, kHour = 60 * kMinute, kDay = 24 * kHour;
    if (seconds >= 2 * kDay) return Count(int(seconds / kDay), "day");
    if (seconds >= 2 * kHour) return Count(int(seconds / kHour), "hour");
    return Count(int(std::max<int64_t>(seconds / kMinute, 1)), "minute");
}

// The message must be the untranslated source text, since OneLine looks up its translation. The
// result has no final newline; the caller adds it.
std::string CheckLine(const char* message, const std::filesystem::path& gameDir, const CheckResult& check) {
    return OneLine(message) + " " + CheckDetail(gameDir, check.failure);
}

// A store of no faces (archives without a whole record) has nothing to work on.
constexpr const char* kNoFaces = "the game directory holds no faces (its face files hold no whole record): ";
}  // namespace

// A true result means the store holds at least one face, not that the journal is settled: that is
// told apart in *journalOk. A command that only reads may go on when it is false and fail at the
// end, as export does, while one that saves must stop, as import does.
bool OpenGame(const std::filesystem::path& gameDir, FaceStore& store, std::ostream& out, std::ostream& err,
              bool* journalOk) {
    *journalOk = true;
    // The store must be initialized before a directory is opened in it. *journalOk is already true
    // here, so it has a defined value even on this early return.
    if (!store.Initialize()) {
        err << "morvex-tool: out of memory\n";
        return false;
    }
    const OpenReport opened = OpenGameDirectory(store, gameDir);
    *journalOk = PrintJournal(opened.journal, out, err);
    if (!opened.opened) {
        err << "morvex-tool: " << CheckLine(text::kCannotOpenFiles, gameDir, opened.check) << "\n";
        return false;
    }
    // Only a warning: the faces that could be taken from the files stay usable, and their number
    // tells the user how far the range reaches.
    if (opened.check.formatMismatch)
        err << "morvex-tool: warning: some face files do not have the expected size or header; using "
            << store.FaceCount() << " faces\n";
    if (store.FaceCount() == 0) {
        err << "morvex-tool: " << kNoFaces << ShownFolder(gameDir) << "\n";
        return false;
    }
    return true;
}

// Gives a clause without capital or full stop, which callers place inside a sentence or brackets.
// Unreadable, and any value without a case, ends in the general reason at the bottom.
std::string FileProblemReason(const CheckFailure& failure) {
    switch (failure.problem) {
        case CheckProblem::None: return "";
        case CheckProblem::Missing: return "it is not there";
        case CheckProblem::InUse: return "another program holds it";
        case CheckProblem::SameFile:
            return "it is the same file as " + std::string(FaceFileName(failure.sameAs)) + ", a link between game files";
        case CheckProblem::WrongSize: return "its size or header is not the game's";
        case CheckProblem::HeaderMismatch: return "its header does not agree with its size";
        case CheckProblem::FolderDenied: return "the game directory may not be entered";
        case CheckProblem::LinkLoop: return "symbolic links on the way lead round in a circle";
        case CheckProblem::NameTooLong: return "its path is longer than the system allows";
        case CheckProblem::Unreadable: break;
    }
    return "it cannot be opened for reading";
}

// Lists the files in the order of their ids, each with its reason already worded. The store must
// have been opened first, as it is the store that remembers what was wrong with each file.
std::vector<UnusableFile> UnusableFiles(const FaceStore& store) {
    std::vector<UnusableFile> files;
    for (int i = 0; i < kFaceFileCount; ++i) {
        const CheckFailure failure = store.FileProblem(FaceFileId(i));
        // A file that is not there is a game without it (no expansion).
        if (failure.problem == CheckProblem::None || failure.problem == CheckProblem::Missing) continue;
        files.push_back({FaceFileId(i), FileProblemReason(failure)});
    }
    return files;
}

// Without --from the range starts at face 0 and without --to it ends at the last face. Both ends
// are inclusive and checked against the opened store: with 800 faces lastFace is 799, so --to 800
// is refused. The store must hold at least one face, which OpenGame ensures.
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

// Expansion faces are numbered on from the base faces, so a different base count shifts what their
// numbers mean. The message names the first number affected within the range: with 700 base faces
// a range from 0 gives 700, and one from 720 gives 720. It has to run before the import, as it
// promises that nothing was imported.
bool RequireFaceNumbersFit(const FaceStore& store, const Range& range, std::ostream& err) {
    if (!NumbersNameOtherFaces(store, range.first, range.last)) return true;
    err << "morvex-tool: the game directory holds " << store.BaseCount() << " + " << store.ExpansionCount()
        << " faces, not " << kBaseFaceCount << " + " << kExpansionFaceCount << ": the files numbered from "
        << std::max(range.first, store.BaseCount()) << " on would go into its expansion faces, not the faces they "
        << "are numbered for; nothing imported\n";
    return false;
}

namespace {
// The end of the line of a save whose journal could not be written: where
// it was to go, and that nothing was written.
std::string JournalNotWritten(const SaveResult& saved) {
    // Continues a sentence the caller has begun and ends its line. An empty path means there was
    // no user data folder to put the journal in, so the reason takes the place of the path.
    return (saved.journalPath.empty() ? std::string(" (the system names no user data folder)")
                                      : " to " + ShownPath(saved.journalPath)) +
           ", so nothing was written into the game files\n";
}
}  // namespace

void PrintImported(const std::vector<int>& importedSlots, FaceSize size, const std::filesystem::path& inDir,
                   const std::string& detail, const SaveResult& saved, std::ostream& out) {
    const std::string faces = SizeName(size) + std::string(" face");
    // Without a journal nothing was written at all, so this comes before the counting: the faces
    // are reported as read, not as imported.
    if (saved.journalFailed) {
        out << "Not saved: " << Count(int(importedSlots.size()), faces) << " read from " << ShownFolder(inDir)
            << ", but the save journal could not be written" << JournalNotWritten(saved);
        return;
    }
    int stored = 0;
    // A slot counts as stored unless the save lists a failure for it. With slots 3, 4 and 5
    // imported and a failure for 4, the line says 2 faces, and PrintSaveFailures then names face
    // 4.
    for (int slot : importedSlots) {
        const bool failed = std::any_of(saved.failures.begin(), saved.failures.end(),
                                        [&](const SaveFailure& failure) { return failure.slot == slot; });
        stored += failed ? 0 : 1;
    }
    out << "Imported " << Count(stored, faces) << " from " << ShownFolder(inDir) << detail << "\n";
    PrintSaveFailures(saved, out);
}

void PrintSaveFailures(const SaveResult& saved, std::ostream& out) {
    if (saved.journalFailed) {
        out << "Not saved: the save journal could not be written" << JournalNotWritten(saved);
        return;
    }
    // Runs of faces in one line: a folder that cannot be written fails them all.
    for (size_t i = 0; i < saved.failures.size();) {
        // Extends j while the next failure has the very next slot number. Failures for 3, 4, 5 and
        // 9 give "faces 3-5" and "face 9". Only neighbours in the list are joined, so slots out of
        // order yield more lines but lose none.
        size_t j = i;
        while (j + 1 < saved.failures.size() && saved.failures[j + 1].slot == saved.failures[j].slot + 1) ++j;
        out << "Not saved: "
            << (j == i ? "face " + std::to_string(saved.failures[i].slot)
                       : "faces " + std::to_string(saved.failures[i].slot) + "-" + std::to_string(saved.failures[j].slot))
            << " could not be written into the game files\n";
        i = j + 1;
    }
    if (saved.journalKept)
        out << "Kept: the save journal " << ShownPath(saved.journalPath)
            << "; the next command on this game directory writes what it holds into the game files\n";
}

void PrintExported(const ExportReport& report, FaceSize size, const std::filesystem::path& outDir,
                   const std::string& extension, std::ostream& out) {
    out << "Wrote " << Count(report.written, SizeName(size) + std::string(" face file")) << " to " << ShownFolder(outDir);
    if (report.replaced > 0) out << " (" << report.replaced << " of them in place of files already there)";
    out << "\n";
    // Each list stands for a different cause: the game's data, the target file, or something in
    // the target's place. Names come from BatchFileName with the same size and extension as the
    // export.
    for (int slot : report.unreadable)
        out << "Not written: " << BatchFileName(slot, size, extension) << " (face " << slot
            << " cannot be read in full from the game files)\n";
    for (int slot : report.unwritable)
        out << "Not written: " << BatchFileName(slot, size, extension) << " (the file cannot be created or written)\n";
    for (int slot : report.refused)
        out << "Not written: " << BatchFileName(slot, size, extension)
            << " (a link, a game file, a file with other names or one another program holds is in its place; "
               "it was left alone)\n";
}

int RunDemo(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::filesystem::path dir = PathFromText(args.operands[0]);
    std::string error;
    if (!WriteDemoGame(dir, &error)) {
        // Shown writes control characters as escapes, so the message stays on one line even if the
        // error text holds a newline.
        err << "morvex-tool: " << Shown(error) << "\n";
        return kExitFailed;
    }
    out << "Wrote a demo game with " << kBaseFaceCount << " + " << kExpansionFaceCount << " faces to " << ShownPath(dir)
        << "\n";
    return kExitOk;
}

int RunPalette(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::filesystem::path path = PathFromText(args.operands[0]);
    const std::optional<PaletteFileFormat> format = PaletteFormatOf(path);
    // The file's format follows from its name alone, so an unknown ending is a usage error and is
    // refused before anything is written.
    if (!format || IsDirectory(path)) {
        err << "morvex-tool: the palette's name must end in " << kPaletteExtensionsText << " and not be a folder: "
            << ShownPath(path) << "\n";
        return kExitUsage;
    }
    switch (WritePaletteFile(path, BuiltInPalette(), *format)) {
        case WriteResult::Created:
        case WriteResult::Replaced: out << "Wrote the game's palette to " << ShownPath(path) << "\n"; return kExitOk;
        case WriteResult::Refused:
            err << "morvex-tool: not written: a link, a game file or a file with other names is in its place: "
                << ShownPath(path) << "\n";
            return kExitFailed;
        case WriteResult::Failed: break;
    }
    err << "morvex-tool: the palette could not be written: " << ShownPath(path) << "\n";
    return kExitFailed;
}

// Opens the store itself instead of through OpenGame, because it has to report counts and reasons
// where OpenGame would only refuse. Opening can complete an interrupted save, so a check may also
// change the game files. Findings are printed from the general to the particular, and the run ends
// early once there is no usable base game.
int RunCheck(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::filesystem::path gameDir = FolderOperand(args.operands[0]);
    if (!RequireFolder(gameDir, "the game directory", false, err)) return kExitUsage;
    FaceStore store;
    if (!store.Initialize()) {
        err << "morvex-tool: out of memory\n";
        return kExitFailed;
    }
    const OpenReport opened = OpenGameDirectory(store, gameDir);
    const bool journalOk = PrintJournal(opened.journal, out, err);
    const CheckResult& check = opened.check;
    // The counts are known when the archives could be read, or are not there
    // at all; while another program holds them (or they cannot be read)
    // there is no count to give.
    if (check.baseOpened || check.failure.problem == CheckProblem::Missing) {
        out << "Base faces: " << store.BaseCount() << "\n";
        out << "Expansion faces: " << store.ExpansionCount() << "\n";
    }
    if (!check.baseOpened) {
        out << OneLine(text::kCannotOpenFiles) << "\n" << CheckDetail(gameDir, check.failure) << "\n";
        return kExitFailed;
    }
    if (check.formatMismatch)
        out << OneLine(text::kFormatMismatch) << "\n" << CheckDetail(gameDir, check.failure) << "\n";
    if (store.FaceCount() == 0) {
        out << "The " << kNoFaces << ShownFolder(gameDir) << "\n";
        return kExitFailed;
    }
    // The base game's faces are the game's own: without one whole face
    // there the directory is no game to work on, whatever its expansion holds.
    if (store.BaseCount() == 0) {
        out << "The base game's face files hold no whole face: " << ShownFolder(gameDir) << "\n";
        return kExitFailed;
    }
    // A file the counts or face points could not come from is named once.
    const std::vector<UnusableFile> unusable = UnusableFiles(store);
    for (const UnusableFile& file : unusable) {
        const FaceFileId id = file.file;
        const bool points = id == FaceFileId::BasePoints || id == FaceFileId::ExpansionPoints;
        // Ids from 3 up belong to the expansion, except that the two point files are told apart by
        // name: BasePoints is kept out by !points, whatever its number, and ExpansionPoints is let
        // in by the first test.
        const bool expansion = id == FaceFileId::ExpansionPoints || (int(id) >= 3 && !points);
        out << "Not used: " << FaceFileName(id) << " (" << file.reason << "), so the "
            << (expansion ? "expansion's " : "base game's ") << (points ? "face points are" : "faces are")
            << " not read\n";
    }
    // Journals set aside stay for a week unless their folder goes: named
    // here, so that nothing set aside goes unseen.
    for (const SetAsideJournal& aside : SetAsideJournals(gameDir))
        out << "Set aside " << Age(aside.ageSeconds) << " ago: the journal " << ShownPath(aside.path) << "\n";
    // Setting a journal aside leaves journalOk true, so the faces it may have left half written
    // are tested separately. Older journals listed above do not affect the exit code.
    const bool tornFaces = !opened.journal.faceLabels.empty();
    return journalOk && !tornFaces && unusable.empty() ? kExitOk : kExitFailed;
}

int RunExport(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::filesystem::path gameDir = FolderOperand(args.operands[0]);
    const std::filesystem::path outDir = FolderOperand(args.operands[1]);
    // The size and both operands must be present by now: the size is read without a test, and no
    // default is chosen here.
    const FaceSize size = *args.size;
    if (!RequireFolder(gameDir, "the game directory", false, err)) return kExitUsage;
    // Tested before the game is opened, so a refused export does not touch an interrupted save's
    // journal.
    if (IsSameFolder(outDir, gameDir)) {
        err << "morvex-tool: cannot export into the game directory " << ShownFolder(outDir)
            << " (the exported files would mix with the game's files); choose another folder\n";
        return kExitUsage;
    }
    FaceStore store;
    bool journalOk = true;
    if (!OpenGame(gameDir, store, out, err, &journalOk)) return kExitFailed;
    Range range{};
    if (!ResolveRange(args, store, &range, err)) return kExitUsage;
    // Comes after the range check, so a wrong face number leaves no new folder behind. On failure
    // the folder is examined again to find the reason for the message.
    if (!CreateFolders(outDir)) {
        err << "morvex-tool: cannot create the folder " << ShownFolder(outDir) << FolderReason(CheckFolder(outDir, false))
            << "\n";
        return kExitFailed;
    }

    // An option that was not given compares unequal to "png", so bitmaps are the default.
    const FaceFileFormat& format = args.format == "png" ? picture::IndexedPngFiles() : BitmapFiles();
    const ExportReport report = ExportFaces(store, outDir, size, range.first, range.last, format);
    PrintExported(report, size, outDir, format.Extension(), out);
    // The faces are exported even when a journal could not be applied, but the exit code then
    // reports failure, as the game files may not hold what that save meant to write.
    return report.Ok() && journalOk ? kExitOk : kExitFailed;
}

int RunImport(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::filesystem::path gameDir = FolderOperand(args.operands[0]);
    const std::filesystem::path inDir = FolderOperand(args.operands[1]);
    if (!RequireFolder(gameDir, "the game directory", false, err)) return kExitUsage;
    // Listing is asked for here because the folder's files have to be found, so a folder that may
    // not be read is refused before the game is opened.
    if (!RequireFolder(inDir, "the import folder", true, err)) return kExitUsage;
    FaceStore store;
    bool journalOk = true;
    if (!OpenGame(gameDir, store, out, err, &journalOk)) return kExitFailed;
    // A journal that cannot be applied must not be written over by this save.
    if (!journalOk) return kExitFailed;
    Range range{};
    if (!ResolveRange(args, store, &range, err)) return kExitUsage;
    // Needs the settled range, and must pass before ImportFaceFiles, which reads the pictures,
    // saves them and supplies the exit code.
    if (!RequireFaceNumbersFit(store, range, err)) return kExitFailed;
    return ImportFaceFiles(args, store, inDir, range, out);
}

}  // namespace morvex::tool
