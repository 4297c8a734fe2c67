// The store's reads: a cache refill beside the plain reads it makes, and
// the reopen's check and open.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

namespace morvex::bench {
namespace {

constexpr int kRefillSlots = 60;  // about what the face list shows at once

// The range moves on every time, as it does while the list scrolls.
int RefillFirst(int64_t round) { return int((round * kRefillSlots) % (kSlotCount - kRefillSlots)); }

void RefillCache(benchmark::State& state) {
    FaceStore store;
    OpenStore(store);
    int64_t round = 0;
    for (auto _ : state) {
        const int first = RefillFirst(round++);
        store.RefillCache(first, first + kRefillSlots - 1);
    }
}

// Three records a slot, each read into a new buffer as the cache takes them.
void RefillCachePlain(benchmark::State& state) {
    std::vector<int> files;
    for (int slot : {0, kExpansionFirstEntry})
        for (FaceSize size : kAllFaceSizes) files.push_back(PlainOpen(ArchivePath(slot, size), O_RDONLY));
    std::vector<std::vector<uint8_t>> images(size_t(kRefillSlots) * kFaceSizeCount);
    int64_t round = 0;
    for (auto _ : state) {
        const int first = RefillFirst(round++);
        for (int i = 0; i < kRefillSlots; ++i) {
            const int slot = first + i;
            for (FaceSize size : kAllFaceSizes) {
                std::vector<uint8_t>& image = images[size_t(i * kFaceSizeCount + SizeIndex(size))];
                image = std::vector<uint8_t>(size_t(FacePixelBytes(size)));
                const int fd = files[size_t((slot < kBaseFaceCount ? 0 : kFaceSizeCount) + SizeIndex(size))];
                PlainReadAt(fd, RecordPixelOffset(size, RecordOfSlot(slot)), image.data(), image.size());
            }
        }
    }
    for (int fd : files) ::close(fd);
}

void CheckAndOpen(benchmark::State& state) {
    FaceStore store;
    store.Initialize();
    for (auto _ : state) {
        store.CloseFiles();
        const CheckResult check = store.CheckFiles(GameFolder());
        store.OpenFiles(GameFolder());
        if (!check.baseOpened) state.SkipWithError("check failed");
    }
}

void Register() {
    const std::string refill = "RefillCache/60 slots";
    Paired(benchmark::RegisterBenchmark(refill.c_str(), RefillCache), benchmark::kMicrosecond);
    Paired(benchmark::RegisterBenchmark((refill + kPlainSuffix).c_str(), RefillCachePlain), benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("CheckFiles+OpenFiles", CheckAndOpen)->Unit(benchmark::kMicrosecond);
}

const bool registered = (Register(), true);

}  // namespace
}  // namespace morvex::bench
