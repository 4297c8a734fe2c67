// Batch import of a fuzzed file into an opened game: first byte picks the
// size, the spelling of the name and whether pictures are fitted, the rest
// is the file.
#include <vector>

#include "FuzzSupport.h"
#include "facedata/Batch.h"
#include "facedata/FaceStore.h"
#include "picture/PictureImport.h"

namespace {

// A complete game of sparse archives, opened once.
morvex::FaceStore& Game() {
    using namespace morvex;
    // Built on the first call and kept for the whole process, so every input shares one opened
    // store. The files must be on disk before CheckFiles, and OpenFiles follows it.
    static FaceStore* store = [] {
        const std::string folder = fuzz::ScratchFolder() + "game/";
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kFaceFileCount; ++i) {
            const FaceFileId id = FaceFileId(i);
            const std::string path = folder + std::string(FaceFileName(id));
            const bool points = id == FaceFileId::BasePoints || id == FaceFileId::ExpansionPoints;
            // Indices 0 to 2 are the base archives, one for each size that i % 3 gives.
            const FaceSet set = i == 0 || i == 1 || i == 2 || id == FaceFileId::BasePoints ? FaceSet::Base : FaceSet::Expansion;
            const size_t total = points ? size_t(SetFaceCount(set) * kFacePointBytes)
                                        : size_t(ExpectedArchiveBytes(set, FaceSize(i % 3)));
            uint8_t header[4];
            for (int b = 0; b < 4; ++b) header[b] = uint8_t(total >> (8 * b));
            // An archive begins with its own total size, lowest byte first (0x01020304 is written
            // as 04 03 02 01); a points file gets no header and is all zeros.
            fuzz::WriteFile(path, header, points ? 0 : 4, total);
        }
        auto* s = new FaceStore;
        if (!s->Initialize() || !s->CheckFiles(folder).baseOpened || s->FaceCount() != kSlotCount) std::abort();
        s->OpenFiles(folder);
        return s;
    }();
    return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morvex;
    FaceStore& store = Game();
    const std::string folder = fuzz::ScratchFolder() + "in/";
    // create_directories returns false for a folder that already exists, so its result is ignored;
    // the static makes the call happen once.
    static const bool made = std::filesystem::create_directories(folder) || true;
    (void)made;
    fuzz::Input in(data, size);
    // For example 0x31 (49) gives size 1, slot 835, swapped letter case and Refuse. An empty input
    // reads as 0: size 0, slot 7 and an empty file.
    const uint64_t choice = in.Number(1);
    const FaceSize faceSize = FaceSize(choice % 3);
    const int slot = (choice & 0x10) ? 835 : 7;
    std::string name = BatchFileName(slot, faceSize);
    if (choice & 0x20)  // a name in other letter case is found too
        for (char& c : name) c = char(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
    size_t got = 0;
    const uint8_t* file = in.Rest(&got);
    fuzz::WriteFile(folder + name, file, got, got);

    picture::PictureImportOptions options;
    options.others = (choice & 0x40) ? picture::OtherPictures::Fit : picture::OtherPictures::Refuse;
    options.threads = 1;
    const picture::PictureImportReport report =
        picture::ImportPictures(store, folder, faceSize, slot - 1, slot + 1, options);
    // The folder holds a single file and the range spans its slot and both neighbours, so exactly
    // one outcome must be counted. This relies on the unlink below: a file left by an earlier
    // input could be counted too.
    if (report.imported + int(report.refused.size()) + int(report.unchangedSlots.size()) != 1) __builtin_trap();
    if (report.images.size() != size_t(report.imported)) __builtin_trap();
    for (const FacePartValue& image : report.images)
        if (image.slot != slot || image.part != ImagePart(faceSize) || image.pixels.size() != size_t(FacePixelBytes(faceSize)))
            __builtin_trap();
    if (store.IsModified()) __builtin_trap();  // the import only reads the store
    ::unlink((folder + name).c_str());
    store.DiscardChanges();
    return 0;
}
