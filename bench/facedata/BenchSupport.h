// Shared set-up of the face data benchmarks: one demo game directory, the
// plain calls the baselines are made of, and the pairs whose ratio is checked.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drawing/DemoGame.h"
#include "facedata/FaceFormat.h"
#include "facedata/FaceStore.h"
#include "TestGameDir.h"

namespace morvex::bench {

// Appended to the name of a baseline: "ExportFaces/large (plain calls)".
inline constexpr const char* kPlainSuffix = " (plain calls)";
// Morvex may take at most this much longer than the plain calls.
inline constexpr double kRatioGoal = 1.25;
// A batch export makes each file link-safe with no call beyond the plain
// writer's (open, write, close and the record's read): a tighter goal.
inline constexpr double kExportRatioGoal = 1.15;
inline double RatioGoal(const std::string& name) {
    return name.rfind("ExportFaces/", 0) == 0 ? kExportRatioGoal : kRatioGoal;
}

// Paired runs are repeated and compared by their medians: the machines are shared.
inline void Paired(benchmark::internal::Benchmark* b, benchmark::TimeUnit unit) {
    b->Unit(unit)->Repetitions(3)->ReportAggregatesOnly(true);
}

inline const char* SizeName(FaceSize size) {
    return size == FaceSize::Large ? "large" : size == FaceSize::Small ? "small" : "tiny";
}

// The demo game, made once for the whole run.
inline test::TempDir& Scratch() {
    static test::TempDir dir;
    return dir;
}
inline const std::string& GameFolder() {
    static const std::string folder = [] {
        const std::filesystem::path game = Scratch().SubFolder("game");
        std::string error;
        if (!WriteDemoGame(game, &error)) throw std::runtime_error(error);
        return game.string() + "/";
    }();
    return folder;
}

inline void OpenStore(FaceStore& store) {
    store.Initialize();
    store.CheckFiles(GameFolder());
    store.OpenFiles(GameFolder());
}

// An empty folder of that name in the scratch folder (emptied when it exists).
inline std::string EmptyFolder(const std::string& name) {
    const std::filesystem::path path = Scratch().Path() / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path.string() + "/";
}

// --- plain calls -------------------------------------------------------------------
inline int PlainOpen(const std::string& path, int flags) { return ::open(path.c_str(), flags, 0666); }

inline void PlainReadAt(int fd, int64_t offset, uint8_t* buffer, size_t len) {
    if (::pread(fd, buffer, len, off_t(offset)) != ssize_t(len)) throw std::runtime_error("short read");
}

inline void PlainWriteFile(const std::string& path, const uint8_t* bytes, size_t len) {
    const int fd = PlainOpen(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0 || ::write(fd, bytes, len) != ssize_t(len)) throw std::runtime_error("cannot write " + path);
    ::close(fd);
}

// The archive that holds a slot's image and the record in it.
inline std::string ArchivePath(int slot, FaceSize size) {
    const FaceSet set = slot < kBaseFaceCount ? FaceSet::Base : FaceSet::Expansion;
    return GameFolder() + std::string(FaceFileName(ArchiveFile(set, size)));
}
inline int RecordOfSlot(int slot) { return slot < kBaseFaceCount ? slot : slot - kExpansionFirstEntry; }

}  // namespace morvex::bench
