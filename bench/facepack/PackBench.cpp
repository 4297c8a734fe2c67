// Face packs against what a user would do without them, each pair timed in
// turn so that the machine's load weighs on both alike:
//   pack of all 836 faces in three sizes  /  export --format png of them (three runs of morvex-tool)
//   apply of that pack onto a clean game  /  import of the same faces as bitmaps (three runs)
//   diff of two games alike                /  reading both games' eight files once (plain calls)
//   info of a hostile pack (every entry at one local header, a stream that
//   inflates to 64 MiB), refused          /  info of the pack of every face
// The first two run morvex-tool as its users do; the diff is timed in the
// process, as the plain reads are, so that starting a program does not hide it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "HostilePack.h"
#include "MedianReporter.h"
#include "PairedTiming.h"
#include "TestGameDir.h"
#include "drawing/DemoGame.h"
#include "facedata/FaceStore.h"
#include "facedata/SaveJournal.h"
#include "facepack/FaceDiff.h"
#include "facepack/FaceSource.h"

namespace morvex::bench {
namespace {

namespace fs = std::filesystem;

constexpr double kPackGoal = 2.0;
constexpr double kApplyGoal = 1.5;
constexpr double kDiffGoal = 1.2;
// A hostile pack is refused by its directory, long before a reader that
// trusted it would have inflated its first entries.
constexpr double kHostileGoal = 0.5;

constexpr const char* kSizeNames[kFaceSizeCount] = {"large", "small", "tiny"};
// The plain reads go 1 MB at a time into a buffer that starts half a page
// in: some processors copy several times slower between addresses a few
// bytes apart within their pages, and a file read from its start into a
// buffer just past a page boundary is such a copy. This is the fastest way
// found to read the files once.
constexpr size_t kPlainReadBytes = size_t(1) << 20;
constexpr size_t kPlainBufferOffset = 2048;

void Run(const std::string& command, int exitStatus = 0) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != exitStatus) throw std::runtime_error("failed: " + command);
}
std::string Tool() { return MORVEX_TOOL_PATH; }

// The games: the demo (the base), and the same with every face of every
// size and every face point changed (the modder's); a pack of all of them
// and the same images as bitmap files.
struct Games {
    test::TempDir dir;
    std::string base, modded, pack, bitmaps, hostile;

    Games() {
        // Saves write their journals beside the games.
        setenv("XDG_DATA_HOME", (dir.Path() / "user-data").string().c_str(), 1);
        base = dir.SubFolder("base");
        std::string error;
        if (!WriteDemoGame(base, &error)) throw std::runtime_error(error);
        modded = dir.SubFolder("modded");
        for (std::string_view name : kFaceFileNames) fs::copy_file(base + std::string(name), modded + std::string(name));
        for (FaceSet set : {FaceSet::Base, FaceSet::Expansion}) {
            for (FaceSize size : kAllFaceSizes) {
                const fs::path path = modded + std::string(FaceFileName(ArchiveFile(set, size)));
                std::vector<uint8_t> bytes = test::ReadBytes(path);
                for (int record = 0; record < SetFaceCount(set); ++record) {
                    uint8_t* pixels = bytes.data() + RecordPixelOffset(size, record);
                    for (int i = 0; i < FacePixelBytes(size); ++i) pixels[i] = uint8_t(1 + (pixels[i] + 37) % 254);
                }
                test::WriteBytes(path, bytes);
            }
            const fs::path points = modded + std::string(FaceFileName(PointFile(set)));
            std::vector<uint8_t> bytes = test::ReadBytes(points);
            for (uint8_t& b : bytes) b = uint8_t((b + 1) % 57);
            test::WriteBytes(points, bytes);
        }
        pack = (dir.Path() / "all.mvxpack").string();
        Run(Tool() + " pack " + modded + " " + pack + " --base " + base);
        hostile = (dir.Path() / "hostile.mvxpack").string();
        const QByteArray hostileBytes = test::HostilePack();
        test::WriteBytes(hostile, std::vector<uint8_t>(hostileBytes.begin(), hostileBytes.end()));
        bitmaps = dir.SubFolder("bitmaps");
        for (const char* size : kSizeNames) Run(Tool() + " export " + modded + " " + bitmaps + " --size " + size);
    }

    // A fresh copy of the base as target.
    std::string CleanTarget(const std::string& name) const {
        const fs::path target = dir.Path() / name;
        fs::remove_all(target);
        fs::create_directories(target);
        for (std::string_view file : kFaceFileNames) fs::copy_file(base + std::string(file), target / std::string(file));
        return target.string() + "/";
    }
};

Games& TheGames() {
    static Games games;
    return games;
}

void PackAgainstExport(benchmark::State& state) {
    const Games& games = TheGames();
    const std::string out = (games.dir.Path() / "out.mvxpack").string();
    const std::string png = (games.dir.Path() / "png").string();
    Paired(
        state, [&] { fs::remove_all(png); },
        [&] {
            for (const char* size : kSizeNames)
                Run(Tool() + " export " + games.modded + " " + png + " --size " + size + " --format png");
        },
        [&] { Run(Tool() + " pack " + games.modded + " " + out + " --base " + games.base); });
}

void ApplyAgainstImport(benchmark::State& state) {
    const Games& games = TheGames();
    std::string imported, applied;
    Paired(
        state,
        [&] {
            imported = games.CleanTarget("imported");
            applied = games.CleanTarget("applied");
        },
        [&] {
            for (const char* size : kSizeNames) Run(Tool() + " import " + imported + " " + games.bitmaps + " --size " + size);
        },
        [&] { Run(Tool() + " apply " + applied + " " + games.pack); });
}

// Every byte of the eight files of both games, read as plainly as it gets.
size_t ReadBothPlainly(const std::string& a, const std::string& b, std::vector<uint8_t>& buffer) {
    size_t total = 0;
    for (const std::string* dir : {&a, &b}) {
        for (std::string_view name : kFaceFileNames) {
            const int fd = ::open((*dir + std::string(name)).c_str(), O_RDONLY);
            uint8_t* into = buffer.data() + (kPlainBufferOffset - reinterpret_cast<uintptr_t>(buffer.data()) % 4096) % 4096;
            for (ssize_t got; (got = ::read(fd, into, kPlainReadBytes)) > 0;) total += size_t(got);
            ::close(fd);
        }
    }
    return total;
}

// As the command does: complete a cut-off save, check and open each game, compare.
facepack::DiffReport DiffGames(const std::string& a, const std::string& b) {
    FaceStore storeA, storeB;
    for (auto [store, dir] : {std::pair{&storeA, &a}, std::pair{&storeB, &b}}) {
        CompleteSaveJournal(*dir);
        store->Initialize();
        store->CheckFiles(*dir);
        store->OpenFiles(*dir);
    }
    return facepack::DiffFaces(facepack::StoreFaces(storeA), facepack::StoreFaces(storeB), {});
}

// Two games alike: every byte of them is compared.
void DiffAgainstReading(benchmark::State& state) {
    const Games& games = TheGames();
    const std::string copy = games.CleanTarget("copy");
    std::vector<uint8_t> buffer(kPlainReadBytes + 4096);
    Paired(
        state, [] {}, [&] { benchmark::DoNotOptimize(ReadBothPlainly(games.base, copy, buffer)); },
        [&] {
            if (!DiffGames(games.base, copy).Same()) state.SkipWithError("the copy differs");
        });
}

// Two games that differ in every face: each comparison ends at once.
void DiffAllAgainstReading(benchmark::State& state) {
    const Games& games = TheGames();
    std::vector<uint8_t> buffer(kPlainReadBytes + 4096);
    Paired(
        state, [] {}, [&] { benchmark::DoNotOptimize(ReadBothPlainly(games.base, games.modded, buffer)); },
        [&] {
            if (DiffGames(games.base, games.modded).faces.size() != size_t(kSlotCount))
                state.SkipWithError("the games do not differ in every face");
        });
}

void HostileAgainstPack(benchmark::State& state) {
    const Games& games = TheGames();
    Paired(
        state, [&] { Run(Tool() + " info " + games.pack); }, [&] { Run(Tool() + " info " + games.hostile, 1); });
}

void Repeated(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
}

BENCHMARK(PackAgainstExport)->Apply(Repeated)->Iterations(3);
BENCHMARK(ApplyAgainstImport)->Apply(Repeated)->Iterations(3);
BENCHMARK(DiffAgainstReading)->Apply(Repeated)->Iterations(20);
BENCHMARK(DiffAllAgainstReading)->Apply(Repeated)->Iterations(20);
BENCHMARK(HostileAgainstPack)->Apply(Repeated)->Iterations(3);

}  // namespace
}  // namespace morvex::bench

int main(int argc, char** argv) {
    using namespace morvex::bench;
    const auto kept = RunMedians(argc, argv);
    if (!kept) return 1;
    std::map<std::string, double> ratios;
    for (const auto& run : *kept) {
        const auto ratio = run.counters.find("ratio");
        if (ratio != run.counters.end()) ratios[run.run_name.function_name] = ratio->second;
    }
    struct Figure {
        const char* name;
        const char* text;
        double goal;
    };
    const Figure figures[] = {
        {"PackAgainstExport", "pack of 836 faces x 3 sizes / export --format png of them", kPackGoal},
        {"ApplyAgainstImport", "apply of that pack onto a clean game / import as bitmaps", kApplyGoal},
        {"DiffAgainstReading", "diff of two games / reading both games' files once", kDiffGoal},
        {"HostileAgainstPack", "info of a hostile pack, refused / info of every face's pack", kHostileGoal},
    };
    int over = 0;
    std::printf("\nFace packs (medians of the paired runs):\n");
    for (const Figure& figure : figures) {
        if (!ratios.count(figure.name)) {
            std::printf("  %-58s not measured\n", figure.text);
            ++over;
            continue;
        }
        const double ratio = ratios[figure.name];
        const bool ok = ratio <= figure.goal;
        over += ok ? 0 : 1;
        std::printf("  %-58s ratio %.2f (goal at most %.2f)  %s\n", figure.text, ratio, figure.goal,
                    ok ? "ok" : "OVER THE GOAL");
    }
    if (ratios.count("DiffAllAgainstReading"))
        std::printf("  %-58s ratio %.2f (for comparison)\n", "  the same, of two games that differ in every face",
                    ratios["DiffAllAgainstReading"]);
    return over == 0 ? 0 : 1;
}
