// The face pack commands of morvex-tool: diff of two sets of faces, pack,
// apply and info.
#include <algorithm>
#include <array>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drawing/ContactSheet.h"
#include "facedata/Bitmap.h"
#include "facedata/FaceStore.h"
#include "facepack/FaceDiff.h"
#include "facepack/FaceSource.h"
#include "facedata/GameDirectory.h"
#include "facepack/OutputFile.h"
#include "facepack/PackApply.h"
#include "facepack/PackFormat.h"
#include "facepack/PackReader.h"
#include "facepack/PackWriter.h"
#include "picture/IndexedPng.h"
#include "platform/OsFile.h"
#include "tools/PackArguments.h"
#include "tools/ToolCommands.h"
#include "tools/ToolShared.h"

namespace morvex::tool {
namespace {

using namespace facepack;

// diff answers as diff does.
constexpr int kDiffSame = 0;
constexpr int kDiffDiffers = 1;
// Also the answer when a face could not be read in full, even if other faces were found to differ.
constexpr int kDiffTrouble = 2;

std::string FaceName(int slot, const std::string& label) { return "face " + std::to_string(slot) + " " + label; }

// Compares the canonical forms rather than the operands as typed, so that two spellings of one
// folder can match.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    return CanonicalFolder(a) == CanonicalFolder(b);
}

// B's game files that are A's own files under other names (hard links),
// and whether B has any other.
struct SharedFiles {
    std::vector<std::string> names;
    // Tells a B made up wholly of A's files from one that shares some of them; RunDiff answers the
    // two differently.
    bool othersToo = false;
};
// Matches by file identity, not by name: each file found in B is looked up among all those found
// in A.
SharedFiles FilesOfBothFolders(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::vector<FileIdentity> ofA;
    for (std::string_view name : kFaceFileNames)
        if (const std::optional<FileIdentity> id = IdentityOf(ResolveNoCase(a, std::string(name)))) ofA.push_back(*id);
    SharedFiles shared;
    for (std::string_view name : kFaceFileNames) {
        const std::optional<FileIdentity> inB = IdentityOf(ResolveNoCase(b, std::string(name)));
        // A file of B without an identity counts neither as shared nor as another.
        if (!inB) continue;
        if (std::find(ofA.begin(), ofA.end(), *inB) != ofA.end())
            shared.names.emplace_back(name);
        else
            shared.othersToo = true;
    }
    return shared;
}

// A pack operand names a file.
bool RequirePackFile(const std::string& path, std::ostream& err) {
    const std::filesystem::path file = PathFromText(path);
    // A path that does not exist and a path that is a folder get the same message.
    if (PathExists(file) && !IsDirectory(file)) return true;
    err << "morvex-tool: the pack is not a file: " << path << "\n";
    return false;
}

// Texts of a pack on one line each.
std::string OneLine(const std::string& text) {
    // A pack's text must not start output lines of its own: "a\r\nb" loses the carriage return and
    // shows its line break as a backslash and an n. Other control characters become spaces. The
    // cast to unsigned keeps UTF-8 bytes of 0x80 and up, which a signed char would make negative
    // and so less than 0x20.
    std::string line;
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c != '\r')
            line += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return line;
}

// A line names at most this many runs of faces, then "...": its count says how many in all.
constexpr size_t kListedRuns = 8;

// "[012], [040]-[045], [800]": consecutive faces as ranges of their labels.
std::string LabelList(const std::vector<FaceOutcome>& faces) {
    // Expects the faces in ascending order of number, as a run grows only while the next number is
    // one higher. Numbers 12, 40, 41, 42 give two runs, written as the first label alone and then
    // the labels of 40 and 42 joined by a dash.
    std::string text;
    size_t runs = 0;
    for (size_t i = 0; i < faces.size(); ++runs) {
        // Tested before a run is added, so exactly eight runs are listed without the dots and a
        // ninth brings them.
        if (runs == kListedRuns) return text + ", ...";
        size_t j = i;
        while (j + 1 < faces.size() && faces[j + 1].number == faces[j].number + 1) ++j;
        text += (text.empty() ? "" : ", ") + faces[i].label + (j > i ? "-" + faces[j].label : "");
        i = j + 1;
    }
    return text;
}

// The game file that keeps a refused face from being applied, when it is
// one that is there but cannot be used (held by another program, ...).
std::optional<FaceFileId> RefusedFor(const FaceRefusal& face, const std::vector<UnusableFile>& unusable) {
    // The labels are compared as text, which orders them as their numbers do while they have three
    // digits: "[799]" sorts before "[800]".
    const FaceSet set = face.label >= "[800]" ? FaceSet::Expansion : FaceSet::Base;
    auto isUnusable = [&](FaceFileId id) {
        return std::any_of(unusable.begin(), unusable.end(), [&](const UnusableFile& file) { return file.file == id; });
    };
    if (face.missing) {
        // A face of the expansion is missing when its archives could not be opened.
        for (FaceSize size : kAllFaceSizes)
            if (set == FaceSet::Expansion && isUnusable(ArchiveFile(set, size))) return ArchiveFile(set, size);
        // A missing base face is not laid to a game file; the caller prints the face's own reason.
        return std::nullopt;
    }
    // One file is named for a face, so the order decides: an unusable face-point file goes before
    // the archives, and these follow in the order of kAllFaceSizes.
    if ((face.unreadable & kPointBit) && isUnusable(PointFile(set))) return PointFile(set);
    for (FaceSize size : kAllFaceSizes)
        if ((face.unreadable & ImageBit(size)) && isUnusable(ArchiveFile(set, size))) return ArchiveFile(set, size);
    return std::nullopt;
}

// The refused faces, a line each, but a line for each unusable game file
// that keeps faces from being applied, rather than one for each of them.
void PrintRefused(const std::vector<FaceRefusal>& refused, const FaceStore& store, std::ostream& out) {
    // RefusedFor and the reasons printed below must use this same list, since the second loop
    // looks up what the first one found.
    const std::vector<UnusableFile> unusable = UnusableFiles(store);
    std::map<FaceFileId, std::vector<FaceOutcome>> byFile;
    for (const FaceRefusal& face : refused) {
        if (const std::optional<FaceFileId> file = RefusedFor(face, unusable)) {
            // LabelList reads the number and the label only, so the parts are left at 0.
            byFile[*file].push_back({face.number, face.label, 0});
            continue;
        }
        out << "Refused: " << FaceName(face.number, face.label) << ": " << face.reason << "\n";
    }
    for (const auto& [file, faces] : byFile) {
        // The search cannot come up empty: byFile's keys come from RefusedFor, which returns only
        // files it found in unusable.
        const auto reason = std::find_if(unusable.begin(), unusable.end(), [&](const UnusableFile& u) { return u.file == file; });
        out << "Refused: " << Count(int(faces.size()), "face") << " (" << LabelList(faces) << "): the game file "
            << FaceFileName(file) << " cannot be used (" << reason->reason << ")\n";
    }
}

std::string ImagesAndPoints(int images, int points) {
    return Count(images, "image") + ", " + Count(points, "face point");
}

// Opens a game directory for a pack command as the other commands do;
// false (with the message printed) when it cannot be used.
bool OpenForPack(const std::filesystem::path& dir, FaceStore& store, std::ostream& out, std::ostream& err) {
    // The journal's state comes back apart from OpenGame's own result, and a pack command needs
    // both to be good.
    bool journalOk = true;
    // A journal that cannot be applied yet is never written over or read past.
    return OpenGame(dir, store, out, err, &journalOk) && journalOk;
}

// The faces of --faces on the game's faces; false with the message.
bool ResolveFaceList(const std::string& text, const FaceStore& store, std::vector<int>* slots, std::ostream& err) {
    // Turns the list's numbers and labels into slots of this store. The slots come back sorted and
    // without repeats; on failure the message is printed, and slots may already hold the items
    // before the bad one.
    std::map<std::string, int> byLabel;
    // emplace keeps the first slot should a label occur twice.
    for (int slot = 0; slot < store.FaceCount(); ++slot) byLabel.emplace(store.Label(slot), slot);
    auto resolve = [&](const FaceListEnd& end, int* slot) {
        if (end.label) {
            char label[16];
            // Pads to three digits, so [40] finds the face labeled "[040]". A value has at most
            // four digits, which the buffer holds with room to spare.
            std::snprintf(label, sizeof label, "[%03d]", end.value);
            const auto it = byLabel.find(label);
            if (it == byLabel.end()) {
                err << "morvex-tool: --faces: there is no face labeled " << label << "\n";
                return false;
            }
            *slot = it->second;
            return true;
        }
        // Only the upper bound needs a test, since ParseEnd takes digits alone and no value is
        // negative.
        if (end.value >= store.FaceCount()) {
            err << "morvex-tool: --faces: face " << end.value << " is outside the faces 0-" << store.FaceCount() - 1
                << "\n";
            return false;
        }
        *slot = end.value;
        return true;
    };
    const std::optional<std::vector<FaceListItem>> items = ParseFaceList(text);
    if (!items) return false;  // the option's value was checked already
    for (const FaceListItem& item : *items) {
        int first = 0, last = 0;
        if (!resolve(item.first, &first) || !resolve(item.last, &last)) return false;
        // The ends are compared as slots, after both were looked up, so a range may run from a
        // number to a label, as in 790-[800].
        if (first > last) {
            err << "morvex-tool: --faces: the range " << store.Label(first) << "-" << store.Label(last)
                << " runs backwards\n";
            return false;
        }
        for (int slot = first; slot <= last; ++slot) slots->push_back(slot);
    }
    // Items may overlap or come in any order: 12,10-14 collects 12, 10, 11, 12, 13, 14 and leaves
    // 10 to 14 once each. unique drops neighbors only, so the sort must come first.
    std::sort(slots->begin(), slots->end());
    slots->erase(std::unique(slots->begin(), slots->end()), slots->end());
    return true;
}

// The faces a sheet shows in each size: every face the diff lists, in each
// size in which its images differ (with a size asked for, in that one); a
// face whose images do not differ (its face point does, or one side lacks
// it) in the small size, or the size asked for.
std::array<std::vector<const FaceDifference*>, kFaceSizeCount> SheetSections(const DiffReport& diff,
                                                                            std::optional<FaceSize> asked) {
    // The sections point into diff.faces, so the report must outlive them and stay unchanged.
    std::array<std::vector<const FaceDifference*>, kFaceSizeCount> sections;
    for (const FaceDifference& face : diff.faces) {
        bool placed = false;
        for (FaceSize size : kAllFaceSizes) {
            if (asked && size != *asked) continue;
            // A face whose images differ in two sizes goes into both sections. One that is on one
            // side only is never placed here and falls to the line after the loop.
            if (face.presence == Presence::Both && (face.parts & ImageBit(size))) {
                sections[size_t(SizeIndex(size))].push_back(&face);
                placed = true;
            }
        }
        if (!placed) sections[size_t(SizeIndex(asked.value_or(FaceSize::Small)))].push_back(&face);
    }
    return sections;
}

// One size's faces in rows, each row of A's faces above the same faces of B
// (an empty cell where a side lacks the face).
SheetImage SizeSheet(const std::vector<const FaceDifference*>& shown, const FaceSource& a, const FaceSource& b,
                     FaceSize size) {
    // A short list narrows the sheet: three faces take three columns even where the default is
    // wider. The lower bound of 1 keeps the row step from being zero.
    const int columns = std::max(1, std::min<int>(DefaultSheetColumns(size), int(shown.size())));
    std::vector<std::vector<uint8_t>> images;
    // A buffer for each side of each face. The cells hold bare pointers into these buffers, so
    // images must live until MakeContactSheet has returned.
    images.reserve(shown.size() * 2);
    std::vector<SheetFace> cells;
    for (size_t row = 0; row < shown.size(); row += size_t(columns)) {
        // The side loop lies inside the row loop, which puts B's cells right under A's. Five faces
        // in three columns give A 0-2, B 0-2, then A 3-4 and an empty cell, then B 3-4 and an
        // empty cell.
        for (const FaceSource* side : {&a, &b}) {
            for (size_t i = row; i < row + size_t(columns); ++i) {
                // Fills up the last row; without the empty cells B's faces would move up into A's
                // row and no longer stand under their partners.
                if (i >= shown.size()) {
                    cells.push_back({"", nullptr});
                    continue;
                }
                const FaceDifference& face = *shown[i];
                // For a face on one side only, the two comparisons must agree: with OnlyB, side A
                // gives false == true and is skipped, side B gives false == false and is read.
                const bool onSide = face.presence == Presence::Both || (face.presence == Presence::OnlyA) == (side == &a);
                // The same face may sit in different slots of the two folders, so B is read by its
                // own slot number.
                const int slot = side == &a ? face.slot : face.slotB;
                images.emplace_back(size_t(FacePixelBytes(size)));
                const bool read = onSide && side->ReadImage(slot, size, images.back().data());
                // A face that is absent or cannot be read keeps its label but has no picture.
                cells.push_back({face.label, read ? images.back().data() : nullptr});
            }
        }
    }
    return MakeContactSheet(cells, size, columns);
}

// "1 large face, 2 small faces and 1 tiny face".
std::string SheetContents(const std::array<std::vector<const FaceDifference*>, kFaceSizeCount>& sections) {
    // Counts faces for each size, so a face shown in two sizes is counted in both. The last part
    // is joined with "and", the ones before it with commas.
    std::vector<std::string> parts;
    for (FaceSize size : kAllFaceSizes)
        if (const size_t n = sections[size_t(SizeIndex(size))].size())
            parts.push_back(Count(int(n), SizeName(size) + std::string(" face")));
    if (parts.empty()) return Count(0, "face");
    std::string text = parts.front();
    for (size_t i = 1; i < parts.size(); ++i) text += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

bool WriteDiffSheet(const std::string& path, const DiffReport& diff, const FaceSource& a, const FaceSource& b,
                    std::optional<FaceSize> asked, std::ostream& out, std::ostream& err) {
    const auto sections = SheetSections(diff, asked);
    std::vector<SheetImage> sheets;
    for (FaceSize size : kAllFaceSizes)
        if (!sections[size_t(SizeIndex(size))].empty()) sheets.push_back(SizeSheet(sections[size_t(SizeIndex(size))], a, b, size));
    // Nothing differs: the sheet is one empty cell of the size a sheet would show.
    if (sheets.empty()) sheets.push_back(MakeContactSheet({}, asked.value_or(FaceSize::Small), 1));
    // The sizes were drawn as separate sheets, in the order of kAllFaceSizes, and become one
    // picture here.
    const SheetImage sheet = StackSheets(sheets);
    std::vector<uint8_t> png;
    // The text for a failed encoding, which sets no message itself; WriteOutputFile is handed the
    // string for its own reason.
    std::string error = "its picture could not be encoded";
    // The || stops at a failed encoding, so WriteOutputFile is not reached with an incomplete
    // picture.
    if (!picture::EncodeIndexedPng(sheet.pixels.data(), BuiltInPalette(), sheet.width, sheet.height, &png) ||
        !WriteOutputFile(PathFromText(path), png.data(), png.size(), &error)) {
        err << "morvex-tool: cannot write the sheet " << path << ": " << error << "\n";
        return false;
    }
    out << "Wrote a sheet of " << SheetContents(sections) << " (" << sheet.width << "x" << sheet.height
        << "), A above B, to " << path << "\n";
    return true;
}

// Here a and b are the folders' texts for display. The listed differences come first, then what
// was not compared, and the summary line last.
void PrintDiff(const DiffReport& diff, const std::string& a, const std::string& b, std::ostream& out) {
    for (const FaceDifference& face : diff.faces) {
        switch (face.presence) {
            case Presence::Both: out << FaceName(face.slot, face.label) << ": " << DescribeParts(face.parts) << "\n"; break;
            case Presence::OnlyA: out << FaceName(face.slot, face.label) << ": only in " << a << "\n"; break;
            case Presence::OnlyB: out << FaceName(face.slot, face.label) << ": only in " << b << "\n"; break;
        }
    }
    for (const UnreadableFace& face : diff.unreadable)
        out << "Not compared: " << face.label << " " << SizeName(face.size) << " (it cannot be read in full from "
            << (face.inA ? a : b) << ")\n";
    if (diff.pointsNotCompared > 0)
        out << "Face points not compared for " << Count(diff.pointsNotCompared, "face")
            << " (a face-point file is missing)\n";
    if (diff.Same())
        out << "The faces are the same\n";
    else
        out << Count(int(diff.faces.size()), "face") << (diff.faces.size() == 1 ? " differs" : " differ") << "\n";
}

}  // namespace

// Settles what it can from the paths and file identities before it opens a store. Then it
// compares, prints the result, writes the sheet if one was asked for, and picks the exit code from
// the report.
int RunDiff(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::filesystem::path a = FolderOperand(args.operands[0]), b = FolderOperand(args.operands[1]);
    if (!RequireFolder(a, "A", false, err) || !RequireFolder(b, "B", false, err)) return kDiffTrouble;
    const std::filesystem::path sheet = args.sheet ? PathFromText(*args.sheet) : std::filesystem::path();
    // Checked before the folders are opened, so a bad name ends the command early. A game file's
    // name is refused in whatever folder the sheet would go.
    if (args.sheet && (IsDirectory(sheet) || IsGameFileName(sheet))) {
        err << "morvex-tool: the sheet's file name is " << (IsDirectory(sheet) ? "a folder" : "a game file's")
            << ": " << *args.sheet << "\n";
        return kDiffTrouble;
    }
    if (SameFolder(a, b)) {
        out << "The faces are the same (A and B are one folder)\n";
        return kDiffSame;
    }
    // Files of both folders could not be held for comparing twice.
    const SharedFiles shared = FilesOfBothFolders(a, b);
    if (!shared.names.empty() && !shared.othersToo) {
        out << "The faces are the same (B's game files are A's under other names: hard links)\n";
        return kDiffSame;
    }
    if (!shared.names.empty()) {
        std::string names;
        for (const std::string& name : shared.names) names += (names.empty() ? "" : ", ") + name;
        err << "morvex-tool: some of B's game files are A's under other names (hard links): " << names
            << "; compare a copy of one folder\n";
        return kDiffTrouble;
    }
    FaceStore storeA, storeB;
    // B is not opened when A could not be.
    if (!OpenForPack(a, storeA, out, err) || !OpenForPack(b, storeB, out, err)) return kDiffTrouble;
    const StoreFaces facesA(storeA), facesB(storeB);
    DiffOptions options;
    // With a size asked for, that size alone is compared and face points are left out, so a face
    // that differs elsewhere is not reported.
    if (args.size) {
        options.sizes.fill(false);
        options.sizes[size_t(SizeIndex(*args.size))] = true;
        options.points = false;
    }
    const DiffReport diff = DiffFaces(facesA, facesB, options);
    PrintDiff(diff, FolderText(a), FolderText(b), out);
    if (args.sheet && !WriteDiffSheet(*args.sheet, diff, facesA, facesB, args.size, out, err))
        return kDiffTrouble;
    // Goes before the verdict: a face that could not be read leaves the comparison incomplete, so
    // the answer is trouble even when differences were listed.
    if (!diff.unreadable.empty()) return kDiffTrouble;
    return diff.Same() ? kDiffSame : kDiffDiffers;
}

// Checks the paths, opens both folders, chooses the faces, builds the pack in memory and writes it
// last. Bad operands give kExitUsage; trouble with the files, or a pack that lacks something
// wanted, gives kExitFailed.
int RunPack(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::filesystem::path dir = FolderOperand(args.operands[0]);
    const std::string& packPath = args.operands[1];
    const std::filesystem::path packFile = PathFromText(packPath);
    const std::filesystem::path base = FolderOperand(*args.base);
    if (!RequireFolder(dir, "the game directory", false, err) || !RequireFolder(base, "the base", false, err)) return kExitUsage;
    // The title made from the file name further down relies on this test of the ending.
    if (!HasPackExtension(packPath) || IsDirectory(packFile)) {
        err << "morvex-tool: the pack's name must end in " << kPackExtension << " and not be a folder: " << packPath
            << "\n";
        return kExitUsage;
    }
    if (SameFolder(dir, base)) {
        err << "morvex-tool: the game directory and the base are one folder: " << FolderText(dir) << "\n";
        return kExitUsage;
    }
    if (IsFileInFolder(packFile, dir)) {
        err << "morvex-tool: the pack may not go into the game directory: " << Shown(packPath) << "\n";
        return kExitUsage;
    }
    FaceStore source, baseStore;
    if (!OpenForPack(dir, source, out, err) || !OpenForPack(base, baseStore, out, err)) return kExitFailed;
    const StoreFaces sourceFaces(source), baseFaces(baseStore);

    std::vector<PackChoice> choices;
    // Turns false when something wanted is left out. The pack is still written with the rest, but
    // the command then ends with kExitFailed.
    bool complete = true;
    if (args.faces) {
        std::vector<int> slots;
        if (!ResolveFaceList(*args.faces, source, &slots, err)) return kExitUsage;
        // Named faces are handed over as whole faces by slot, without a diff; the branch below
        // takes what DiffFaces found to differ.
        choices = WholeFaces(slots, sourceFaces, baseFaces);
    } else {
        const DiffReport diff = DiffFaces(sourceFaces, baseFaces, DiffOptions{});
        choices = ChangedFaces(diff);
        for (const UnreadableFace& face : diff.unreadable) {
            out << "Not packed: " << face.label << " " << SizeName(face.size) << " (it cannot be read in full from "
                << FolderText(face.inA ? dir : base) << ")\n";
            complete = false;
        }
    }
    if (choices.empty()) {
        out << "No face of " << FolderText(dir) << " differs from " << FolderText(base) << ": nothing to pack\n";
        return kExitFailed;
    }

    PackTexts texts{args.title, args.author, args.note};
    // Asks whether the option was given, not whether its text is empty, so an explicit empty title
    // stays empty.
    if (!args.options.count("title")) {
        texts.title = PathText(packFile.filename());
        // Cuts the extension off the name. The name was checked to end in it, so the subtraction
        // cannot go below zero.
        texts.title.resize(texts.title.size() - std::string(kPackExtension).size());
    }
    const PackBuildReport built = BuildPack(sourceFaces, baseFaces, choices, texts, CreationTimeNow());
    for (const std::string& label : built.notInBase) out << "Not packed: " << label << " (the base has no such face)\n";
    for (const std::string& label : built.unreadable)
        out << "Not packed: " << label << " (it cannot be read in full from the game files)\n";
    for (const std::string& label : built.pointOutOfReach)
        out << "Not packed: " << label << "'s face point (it lies outside the large image's 0-" << kFacePointMaxX
            << ", 0-" << kFacePointMaxY << ", where the mask cannot be dragged)\n";
    // Keeps a false set earlier by the diff's unreadable faces and adds the three kinds of
    // omission BuildPack reports.
    complete = complete && built.notInBase.empty() && built.unreadable.empty() && built.pointOutOfReach.empty();
    // With every choice left out no file is written; the lines above have already given the
    // reasons.
    if (built.pack.faces.empty()) {
        out << "No face could be packed\n";
        return kExitFailed;
    }
    std::string error;
    if (!WritePack(packFile, built.pack, &error)) {
        err << "morvex-tool: cannot write the pack " << packPath << ": " << error << "\n";
        return kExitFailed;
    }
    out << "Wrote " << packPath << ": " << Count(int(built.pack.faces.size()), "face") << " ("
        << ImagesAndPoints(built.pack.ImageCount(), built.pack.PointCount()) << ")\n";
    return complete ? kExitOk : kExitFailed;
}

// Reads the pack, plans against the opened store, reports what the plan leaves out, then saves and
// counts from the save's result. The store is not changed before the plan is complete.
int RunApply(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::filesystem::path dir = FolderOperand(args.operands[0]);
    const std::string& packPath = args.operands[1];
    if (!RequireFolder(dir, "the game directory", false, err) || !RequirePackFile(packPath, err)) return kExitUsage;
    // The pack is checked whole before the game directory is touched.
    const PackReadResult read = ReadPack(PathFromText(packPath));
    if (!read.Ok()) {
        err << "morvex-tool: " << RefusalMessage(packPath, read.problems.front()) << "\n";
        return kExitFailed;
    }
    FaceStore store;
    if (!OpenForPack(dir, store, out, err)) return kExitFailed;
    const FacePack& pack = read.pack;
    // Comparing holds a copy of the installation's images: memory running
    // short refuses the pack, as reading it would have.
    ApplyPlan plan;
    try {
        const std::vector<FaceStatus> statuses = ClassifyPack(pack, StoreFaces(store));
        // The plan is declared outside the try block because everything after it uses it; statuses
        // is needed only to build it. --force is passed to the selection of faces here, so it
        // shapes the plan and not the saving.
        plan = PlanApply(pack, statuses, EveryFace(statuses, args.force));
    } catch (const std::bad_alloc&) {
        err << "morvex-tool: "
            << RefusalMessage(packPath, {PackProblemKind::OutOfMemory, "there is not enough free memory to apply it"})
            << "\n";
        return kExitFailed;
    }
    const ApplyReport& report = plan.report;

    for (const FaceOutcome& face : report.conflicts)
        out << "Conflict: " << FaceName(face.number, face.label) << ": " << DescribeParts(face.parts)
            << " (changed here since the pack was made; left alone, --force applies it)\n";
    for (const FaceOutcome& face : report.forced)
        out << "Forced: " << FaceName(face.number, face.label) << ": " << DescribeParts(face.parts)
            << " (changed here since the pack was made)\n";
    PrintRefused(report.refused, store, out);
    if (!report.alreadyThere.empty())
        out << "Already there: " << Count(int(report.alreadyThere.size()), "face") << " ("
            << LabelList(report.alreadyThere) << ")\n";

    SaveResult saved;
    // On a dry run or with no changes nothing is saved, and saved keeps its initial state; the
    // counts below then come from the plan.
    if (!args.dryRun && !plan.changes.empty()) {
        // Puts the changes into the open store; Save then takes them to the game files.
        ApplyToStore(plan, store);
        saved = store.Save();
    }
    if (saved.journalFailed) {
        // Nothing reached the game files: no face is said to be applied.
        PrintSaveFailures(saved, out);
        return kExitFailed;
    }
    // Only what reached the game files counts as applied.
    std::map<int, FaceParts> failedParts;
    // One slot can fail in several parts, so their bits are gathered with |=.
    for (const SaveFailure& failure : saved.failures) failedParts[failure.slot] |= failure.parts;
    int images = 0, points = 0;
    std::map<int, bool> faceWritten;  // slot: every part of it reached the files
    for (const PackChange& change : plan.changes) {
        // For a slot without failures the lookup adds an entry of no parts, so its changes count
        // as written.
        const bool written = !(failedParts[change.slot] & PartBit(change.part));
        (IsImage(change.part) ? images : points) += written ? 1 : 0;
        // emplace inserts true at a slot's first change and otherwise finds the entry already
        // there; &= then turns it false for good once a part failed. A face with one image written
        // and one failed adds 1 to images but is not counted as a face.
        faceWritten.emplace(change.slot, true).first->second &= written;
    }
    const int faces = int(std::count_if(faceWritten.begin(), faceWritten.end(), [](const auto& f) { return f.second; }));
    // Named by their labels, as the plan matched them.
    std::set<std::string> writtenLabels;
    // The slots are the store's own, while the outcomes carry the plan's number and label, so the
    // label links the two.
    for (const auto& [slot, whole] : faceWritten)
        if (whole) writtenLabels.insert(store.Label(slot));
    std::vector<FaceOutcome> named;
    for (const FaceOutcome& face : report.applied)
        if (writtenLabels.count(face.label)) named.push_back(face);
    out << (args.dryRun ? "Would apply " : "Applied ") << Count(faces, "face")
        << (named.empty() ? "" : " (" + LabelList(named) + ")") << " from " << packPath << " ("
        << ImagesAndPoints(images, points) << ")";
    // The difference is the faces planned but not written whole; a face written in part is among
    // them.
    if (faces < int(report.applied.size()))
        out << "; " << Count(int(report.applied.size()) - faces, "face") << " of the pack could not be written";
    out << "\n";
    PrintSaveFailures(saved, out);
    // A clean save is not enough: a plan whose report is not Ok also makes the command fail, on a
    // dry run too.
    return report.Ok() && saved.Ok() ? kExitOk : kExitFailed;
}

// Describes a pack without opening a game directory, and lists its faces and problems even when it
// would be refused.
int RunInfo(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string& packPath = args.operands[0];
    if (!RequirePackFile(packPath, err)) return kExitUsage;
    const PackReadResult read = ReadPack(PathFromText(packPath));
    // Asks for described, not Ok(): a pack with problems is still shown as far as it was read, and
    // its problems follow at the end.
    if (!read.described) {
        err << "morvex-tool: " << RefusalMessage(packPath, read.problems.front()) << "\n";
        return kExitFailed;
    }
    const FacePack& pack = read.pack;
    out << "Pack: " << packPath << "\n";
    out << "Title: " << OneLine(pack.title) << "\n";
    out << "Author: " << OneLine(pack.author) << "\n";
    out << "Note: " << OneLine(pack.note) << "\n";
    out << "Created: " << OneLine(pack.created) << "\n";
    out << "Made from: " << pack.baseCount << " + " << pack.expansionCount << " faces\n";
    // The braces set the counters to zero; without them the increments would start from undefined
    // values.
    std::array<int, kFaceSizeCount> perSize{};
    for (const PackFace& face : pack.faces)
        for (const PackImage& image : face.images) ++perSize[size_t(SizeIndex(image.size))];
    // The fixed words rely on SizeIndex giving large 0, small 1 and tiny 2.
    out << "Faces: " << pack.faces.size() << " (" << perSize[0] << " large, " << perSize[1] << " small, "
        << perSize[2] << " tiny, " << Count(pack.PointCount(), "face point") << ")\n";
    for (const PackFace& face : pack.faces) {
        // Rebuilds the bit set from what the pack holds for the face, so that DescribeParts can
        // word it as it does for diff and apply.
        FaceParts parts = face.point ? kPointBit : 0;
        for (const PackImage& image : face.images) parts |= ImageBit(image.size);
        out << FaceName(face.number, face.label) << ": " << DescribeParts(parts) << "\n";
    }
    for (const PackProblem& problem : read.problems) out << "Does not check: " << problem.detail << "\n";
    if (read.Ok())
        out << "Every member checks\n";
    else
        out << Count(int(read.problems.size()), "problem") << ": the pack would be refused\n";
    // The listing may look complete and the answer still be failure, so a script can use the exit
    // code to check a pack.
    return read.Ok() ? kExitOk : kExitFailed;
}

}  // namespace morvex::tool
