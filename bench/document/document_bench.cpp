// The face document's history: undoing a batch import of every large face
// against the import itself (goal: at most 1.25 times as long), and the
// bytes the history keeps per step of each kind; showing a face that is not
// cached.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MedianReporter.h"
#include "TestGameDir.h"
#include "document/FaceDocument.h"
#include "facedata/Batch.h"
#include "picture/PictureImport.h"

using namespace morvex;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kUndoRatioGoal = 1.25;

const test::TempDir& GameDir() {
    static test::TempDir dir;
    static bool made = false;
    if (!made) {
        test::MakeGameDir(dir.Path());
        made = true;
    }
    return dir;
}

void Open(FaceDocument& doc) {
    doc.Initialize();
    doc.Open(GameDir().Folder());
}

// Bitmap files of every large face, with other pixels than the archives hold.
const std::filesystem::path& ImportFolder() {
    static test::TempDir dir;
    static bool made = false;
    if (!made) {
        FaceDocument doc;
        Open(doc);
        ExportFaces(doc.Store(), dir.Folder(), FaceSize::Large, 0, kSlotCount - 1);
        test::ChangeBitmapPixels(dir.Path(), 1);
        made = true;
    }
    static const std::filesystem::path folder = dir.Folder();
    return folder;
}

// The batch import of every large face from the folder, as one step.
int ImportBitmaps(FaceDocument& doc, const std::filesystem::path& folder) {
    picture::PictureImportOptions options;
    options.others = picture::OtherPictures::Refuse;
    picture::PictureImportReport report =
        picture::ImportPictures(doc.Store(), folder, FaceSize::Large, 0, kSlotCount - 1, options);
    doc.SetFaceParts(std::move(report.images), QStringLiteral("批量导入"));
    return report.imported;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_UndoOfLargeImport(benchmark::State& state) {
    const std::filesystem::path& folder = ImportFolder();
    FaceDocument doc;
    Open(doc);
    Clock::duration importTime{}, undoTime{};
    size_t bytes = 0;
    for (auto _ : state) {
        // Each round starts from the files as they are, with an empty history.
        doc.Reopen();
        auto t0 = Clock::now();
        const int imported = ImportBitmaps(doc, folder);
        auto t1 = Clock::now();
        doc.Undo();
        auto t2 = Clock::now();
        if (imported != kSlotCount || !doc.CanRedo()) state.SkipWithError("import or undo failed");
        bytes = doc.HistoryBytes();
        importTime += t1 - t0;
        undoTime += t2 - t1;
    }
    state.counters["import_ms"] = Seconds(importTime) * 1000 / double(state.iterations());
    state.counters["undo_ms"] = Seconds(undoTime) * 1000 / double(state.iterations());
    state.counters["ratio"] = Seconds(undoTime) / Seconds(importTime);
    state.counters["history_MB"] = double(bytes) / double(1 << 20);
}
BENCHMARK(BM_UndoOfLargeImport)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// The history's bytes for one step of each kind (no timing).
void BM_HistoryBytesPerStep(benchmark::State& state) {
    FaceDocument doc;
    Open(doc);
    std::map<std::string, double> perStep;
    for (auto _ : state) {
        doc.Reopen();
        doc.ShowFace(3);
        auto measure = [&](const char* name, auto&& step) {
            const size_t before = doc.HistoryBytes();
            step();
            perStep[name] = double(doc.HistoryBytes() - before);
        };
        std::vector<uint8_t> large(size_t(kLargePixelBytes), 1);
        measure("edit_large", [&] { doc.EditCurrentImage(FaceSize::Large, large.data(), QStringLiteral("x")); });
        measure("replace", [&] { doc.Replace(); });
        measure("drag", [&] {
            doc.BeginPointDrag();
            doc.DragPointTo(40, 30);
            doc.EndPointDrag();
        });
        measure("import_836_large", [&] { ImportBitmaps(doc, ImportFolder()); });
    }
    for (const auto& [name, bytes] : perStep) state.counters[name + "_bytes"] = bytes;
}
BENCHMARK(BM_HistoryBytesPerStep)->Iterations(1);

// Showing a face whose images the list has not read ahead: its three records.
void BM_ShowUncachedFace(benchmark::State& state) {
    FaceDocument doc;
    Open(doc);
    int slot = 0;
    for (auto _ : state) {
        doc.ShowFace(slot);
        slot = (slot + 97) % kSlotCount;
    }
}
BENCHMARK(BM_ShowUncachedFace)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto kept = morvex::bench::RunMedians(argc, argv);
    if (!kept) return 1;
    int over = 0;
    std::printf("\nUndo of a batch import of %d large faces against the import (goal: at most %.2f):\n", kSlotCount,
                kUndoRatioGoal);
    for (const auto& run : *kept) {
        auto it = run.counters.find("ratio");
        if (it == run.counters.end()) continue;
        const bool ok = it->second.value <= kUndoRatioGoal;
        over += ok ? 0 : 1;
        std::printf("  %-44s ratio %.2f  %s\n", run.run_name.str().c_str(), it->second.value, ok ? "ok" : "OVER THE GOAL");
    }
    return over == 0 ? 0 : 1;
}
