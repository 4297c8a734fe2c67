// The file check, opening and face selection on fuzzed game files. Input:
// per game file a byte of flags (bit 0: the file exists), its size (4 bytes,
// up to 64 MiB, sparse) and the length (2 bytes) of the bytes that begin it.
#include <array>
#include <vector>

#include "FuzzSupport.h"
#include "facedata/FaceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morvex;
    const std::string folder = fuzz::ScratchFolder() + "game/";
    static const bool made = std::filesystem::create_directories(folder) || true;
    (void)made;
    fuzz::Input in(data, size);
    // What each file holds now: a file the input leaves as it was is not
    // written again, which keeps the target quick.
    static std::array<std::vector<uint8_t>, kFaceFileCount> onDisk;
    for (int i = 0; i < kFaceFileCount; ++i) {
        const uint64_t flags = in.Number(1);
        const size_t total = size_t(in.Number(4) % ((uint64_t(1) << 26) + 1));
        size_t got = 0;
        const uint8_t* start = in.Take(size_t(in.Number(2)), &got);
        std::vector<uint8_t> wanted;
        if (flags & 1) {
            wanted.assign(start, start + got);
            for (int b = 0; b < 8; ++b) wanted.push_back(uint8_t(uint64_t(total) >> (8 * b)));
            wanted.push_back(1);
        }
        if (wanted == onDisk[size_t(i)]) continue;
        const std::string path = folder + std::string(FaceFileName(FaceFileId(i)));
        if (flags & 1)
            fuzz::WriteFile(path, start, got, total);
        else
            ::unlink(path.c_str());
        onDisk[size_t(i)] = std::move(wanted);
    }
    static FaceStore* store = [] {
        auto* s = new FaceStore;
        if (!s->Initialize()) std::abort();
        return s;
    }();
    store->CheckFiles(folder);
    store->OpenFiles(folder);
    // Faces picked by the rest of the input, and the ends of the range.
    std::vector<int> slots = {0, store->FaceCount() - 1, store->BaseCount(), kSlotCount};
    for (int k = 0; k < 2; ++k) slots.push_back(int(in.Number(2) % (kSlotCount + 2)) - 1);
    std::vector<uint8_t> image(kLargePixelBytes);
    for (int slot : slots) {
        for (FaceSize faceSize : kAllFaceSizes) {
            store->ReadImage(image.data(), slot, faceSize);
            store->StoredImage(slot, faceSize, image.data());
        }
        store->Label(slot);
        store->FacePointOf(slot);
    }
    // The cache refill walks every slot: only some inputs ask for it.
    if (slots[4] % 4 == 0) {
        store->RefillCache(slots[4], slots[4] + 2);
        store->DiscardChanges();
    }
    store->CloseFiles();
    return 0;
}
