// The picture commands of morvex-tool: fitted import of pictures of any
// kind and the contact sheet.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "facedata/GameDirectory.h"
#include "facedata/Batch.h"
#include "drawing/ContactSheet.h"
#include "facedata/FaceStore.h"
#include "platform/OsFile.h"
#include "picture/PictureFile.h"
#include "picture/PictureImport.h"
#include "tools/ToolCommands.h"
#include "tools/ToolShared.h"

namespace morvex::tool {
namespace {

// The image a face has now: its unsaved image, else the record in the game
// file; false when the record cannot be read in full.
bool FaceImage(const FaceStore& store, int slot, FaceSize size, std::vector<uint8_t>* image) {
    // ReadHeldImage writes through a bare pointer, so the buffer must have its full size first.
    // After a false return the vector keeps that size and its content must not be used, which is
    // why RunSheet clears it.
    image->resize(size_t(FacePixelBytes(size)));
    return store.ReadHeldImage(slot, size, image->data());
}

}  // namespace

// ImportPictures hands back the images in its report, StorePart puts them into the store, and one
// Save after the loop writes them out. The store must be open and the range settled on entry;
// args.size must be set, which ParseArguments ensures by requiring --size for import.
int ImportFaceFiles(const Arguments& args, FaceStore& store, const std::filesystem::path& inDir, const Range& range,
                    std::ostream& out) {
    const FaceSize size = *args.size;
    picture::PictureImportOptions options;
    options.others = args.fit ? picture::OtherPictures::Fit : picture::OtherPictures::Refuse;
    // Only the word none turns diffusion off; an absent --dither gives Diffuse as well.
    options.dither = args.dither == "none" ? DitherMode::Nearest : DitherMode::Diffuse;
    // Percent to fraction: 35 becomes 0.35. An absent --strength counts as 100, so 1.0, while a
    // given 0 stays 0.0.
    options.strength = args.strength.value_or(100) / 100.0;
    const picture::PictureImportReport report =
        picture::ImportPictures(store, inDir, size, range.first, range.last, options);
    for (const FacePartValue& image : report.images) store.StorePart(image);
    const SaveResult saved = store.Save();
    std::vector<std::string> counts;
    if (args.fit) counts.push_back(std::to_string(report.fitted) + " fitted");
    if (report.byColour > 0) counts.push_back(std::to_string(report.byColour) + " by their own palette's colors");
    std::string detail;
    // The first count opens the bracket and later ones follow a comma, as in " (3 fitted, 2 by
    // their own palette's colors"; the bracket is closed below only if a count opened it.
    for (const std::string& count : counts) detail += (detail.empty() ? " (" : ", ") + count;
    if (!detail.empty()) detail += ")";
    if (!report.unchangedSlots.empty())
        detail += "; " + Count(int(report.unchangedSlots.size()), "file") + " held what the face holds already";
    PrintImported(report.importedSlots, size, inDir, detail, saved, out);
    for (const picture::ImportedPicture& imported : report.importedFiles) {
        if (!imported.ownPalette) continue;
        out << (imported.fitted ? "Mapped: " : "By color: ") << Shown(imported.name)
            << (imported.fitted ? " (its palette is not the game's, and some of its colors the game's palette lacks)\n"
                                : " (its palette is not the game's; each of its colors is the game's)\n");
    }
    for (const picture::RefusedPicture& refused : report.refused)
        out << "Refused: " << Shown(refused.name) << " (" << Shown(refused.reason) << ")\n";
    for (const picture::PassedOver& passed : report.passedOver)
        out << "Passed over: " << Shown(passed.name) << " ("
            << picture::DescribePassedOver(passed, size, range.first, range.last, args.fit)
            << (passed.why == picture::PassedOver::Why::NotPicturesToo ? "; --fit takes pictures" : "") << ")\n";
    // Files passed over are named, but the import did all it looked for.
    return report.Ok() && saved.Ok() ? kExitOk : kExitFailed;
}

int RunSheet(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::filesystem::path gameDir = FolderOperand(args.operands[0]);
    const std::string& outPath = args.operands[1];
    const std::filesystem::path outFile = PathFromText(outPath);
    const FaceSize size = *args.size;
    if (!RequireFolder(gameDir, "the game directory", false, err)) return kExitUsage;
    // The checks on the output name need nothing but paths, so a bad name ends the command before
    // OpenGame works on the game directory.
    if (IsDirectory(outFile)) {
        err << "morvex-tool: the sheet's file name is a folder: " << Shown(outPath) << "\n";
        return kExitUsage;
    }
    if (IsGameFileName(outFile)) {
        err << "morvex-tool: the sheet's file name is a game file's: " << Shown(outPath) << "\n";
        return kExitUsage;
    }
    if (IsFileInFolder(outFile, gameDir)) {
        err << "morvex-tool: the sheet may not go into the game directory: " << Shown(outPath) << "\n";
        return kExitUsage;
    }
    FaceStore store;
    bool journalOk = true;
    // journalOk is a second result beside the return value: when it comes back false the sheet is
    // still drawn, but the exit status is kExitFailed.
    if (!OpenGame(gameDir, store, out, err, &journalOk)) return kExitFailed;
    Range range{};
    if (!ResolveRange(args, store, &range, err)) return kExitUsage;

    std::vector<std::vector<uint8_t>> images;
    std::vector<SheetFace> faces;
    bool ok = true;
    // An unreadable face does not end the run. Its entry stays in images as an empty vector, so
    // positions keep matching slots, and ok carries the failure to the exit status.
    for (int slot = range.first; slot <= range.last; ++slot) {
        images.emplace_back();
        if (!FaceImage(store, slot, size, &images.back())) {
            out << "Left empty: face " << slot << " (it cannot be read in full from the game files)\n";
            images.back().clear();
            ok = false;
        }
    }
    for (int slot = range.first; slot <= range.last; ++slot) {
        // Slots count from range.first and images from 0: with --from 10, face 12 is images[2]. An
        // empty entry becomes a null pointer, so the face keeps its label and its place in the
        // list. The pointers lead into images, which must stay unchanged until MakeContactSheet
        // returns.
        const std::vector<uint8_t>& image = images[size_t(slot - range.first)];
        faces.push_back({store.Label(slot), image.empty() ? nullptr : image.data()});
    }
    const SheetImage sheet = MakeContactSheet(faces, size, args.columns.value_or(DefaultSheetColumns(size)));
    // Never through a link, never over a game file the store holds.
    WriteResult written = WriteResult::Failed;
    // written starts as Failed, so a call that returned without setting it would be reported as a
    // failed write.
    picture::WriteIndexedPng(outFile, sheet.pixels.data(), store.Palette(), sheet.width, sheet.height, &written);
    if (written == WriteResult::Refused) {
        err << "morvex-tool: a link, a game file, a file with other names or one another program holds has the "
               "sheet's name; it was left alone: "
            << Shown(outPath) << "\n";
        return kExitFailed;
    }
    if (!Written(written)) {
        err << "morvex-tool: cannot write the sheet " << Shown(outPath) << "\n";
        return kExitFailed;
    }
    out << "Wrote a sheet of " << Count(int(faces.size()), SizeName(size) + std::string(" face")) << " ("
        << sheet.width << "x" << sheet.height << ") to " << Shown(outPath)
        << (written == WriteResult::Replaced ? " in place of the file that was there" : "") << "\n";
    return ok && journalOk ? kExitOk : kExitFailed;
}

}  // namespace morvex::tool
