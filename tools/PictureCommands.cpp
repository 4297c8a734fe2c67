// The picture commands of morvex-tool: fitted import of pictures of any
// kind, export as indexed PNG files and the contact sheet.
#include <cstring>
#include <string>
#include <vector>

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
    image->resize(size_t(FacePixelBytes(size)));
    if (const uint8_t* cached = store.CachedImage(slot, size)) {
        std::memcpy(image->data(), cached, image->size());
        return true;
    }
    return store.ReadImage(image->data(), slot, size);
}

}  // namespace

int ImportFittedPictures(const Arguments& args, FaceStore& store, const std::string& inDir, const Range& range,
                         std::ostream& out) {
    const FaceSize size = *args.size;
    picture::PictureImportOptions options;
    options.dither = args.dither == "none" ? DitherMode::Nearest : DitherMode::Diffuse;
    options.strength = args.strength.value_or(100) / 100.0;
    const picture::PictureImportReport report =
        picture::ImportPictures(store, inDir, size, range.first, range.last, options);
    const SaveResult saved = store.Save();
    out << "Imported " << Count(report.imported, SizeName(size) + std::string(" face")) << " from " << inDir << " ("
        << report.fitted << " fitted)\n";
    for (const picture::RefusedPicture& refused : report.refused)
        out << "Refused: " << refused.name << " (" << refused.reason << ")\n";
    PrintSaveFailures(saved, out);
    return report.Ok() && saved.Ok() ? kExitOk : kExitFailed;
}

ExportReport ExportPngFaces(const FaceStore& store, const std::string& outDir, FaceSize size, int first, int last) {
    ExportReport report;
    std::vector<uint8_t> image;
    for (int slot = first; slot <= last; ++slot) {
        if (!FaceImage(store, slot, size, &image))
            report.unreadable.push_back(slot);
        else if (!picture::WriteIndexedPng(outDir + BatchFileName(slot, size, kPngExtension), image.data(),
                                           store.Palette(), FaceWidth(size), FaceHeight(size)))
            report.unwritable.push_back(slot);
        else
            ++report.written;
    }
    return report;
}

int RunSheet(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string gameDir = AsFolder(args.operands[0]);
    const std::string& outPath = args.operands[1];
    const FaceSize size = *args.size;
    if (!RequireFolder(gameDir, "the game directory", err)) return kExitUsage;
    if (IsDirectory(outPath)) {
        err << "morvex-tool: the sheet's file name is a folder: " << outPath << "\n";
        return kExitUsage;
    }
    const bool journalDone = CompleteInterruptedSave(gameDir, out, err);
    FaceStore store;
    if (!OpenGame(gameDir, store, err)) return kExitFailed;
    Range range{};
    if (!ResolveRange(args, store, &range, err)) return kExitUsage;

    std::vector<std::vector<uint8_t>> images;
    std::vector<SheetFace> faces;
    bool ok = true;
    for (int slot = range.first; slot <= range.last; ++slot) {
        images.emplace_back();
        if (!FaceImage(store, slot, size, &images.back())) {
            out << "Left empty: face " << slot << " (it cannot be read in full from the game files)\n";
            images.back().clear();
            ok = false;
        }
    }
    for (int slot = range.first; slot <= range.last; ++slot) {
        const std::vector<uint8_t>& image = images[size_t(slot - range.first)];
        faces.push_back({store.Label(slot), image.empty() ? nullptr : image.data()});
    }
    const SheetImage sheet = MakeContactSheet(faces, size, args.columns.value_or(DefaultSheetColumns(size)));
    if (!picture::WriteIndexedPng(outPath, sheet.pixels.data(), store.Palette(), sheet.width, sheet.height)) {
        err << "morvex-tool: cannot write the sheet " << outPath << "\n";
        return kExitFailed;
    }
    out << "Wrote a sheet of " << Count(int(faces.size()), SizeName(size) + std::string(" face")) << " ("
        << sheet.width << "x" << sheet.height << ") to " << outPath << "\n";
    return ok && journalDone ? kExitOk : kExitFailed;
}

}  // namespace morvex::tool
