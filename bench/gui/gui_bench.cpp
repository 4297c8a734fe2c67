// Window-layer speed, as ratios against plain baselines measured in the same
// run: paging through the face list from the first face to the last (reading,
// making and painting thumbnails) versus reading the same records and
// converting them with a plain loop, with the memory the list and the store
// hold meanwhile against what the page shown needs; undoing a batch import of
// every large face in the window (the list following each face) versus the
// import; the main window's start-up versus showing an empty window; and
// noticing a game file replaced by another program (GameWatchBench.cpp)
// against one second; taking back a face saved by an image editor outside
// Morvex (OutsideEditBench.cpp) against 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "app/MainWindow.h"
#include "ui/FaceListView.h"
#include "app/PictureBatch.h"
#include "facedata/FaceStore.h"
#include "picture/PictureImport.h"
#include "toolkit/Look.h"
#include "MedianReporter.h"
#include "TestGameDir.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using Clock = std::chrono::steady_clock;

namespace {

// Paging through the list may take at most this much longer than reading and
// converting the same records by hand.
constexpr double kPagingRatioGoal = 2.0;
// Undoing an import may take at most this much longer than the import.
constexpr double kUndoRatioGoal = 1.25;
// While paging, the store and the list hold at most what the page on show needs.
constexpr double kMemoryRatioGoal = 1.0;

const test::TempDir& DemoDir() {
    static test::TempDir dir;
    static bool made = false;
    if (!made) {
        test::MakeGameDir(dir.Path());
        made = true;
    }
    return dir;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Lets the list paint what the scrolling exposed, as the event loop does for a user.
void PaintNow(FaceListView*) { QCoreApplication::processEvents(); }

// The images the store caches and the thumbnails the list keeps, against
// what the range the list last asked for needs: its faces' three images and
// their thumbnails. Nothing else may stay in memory (no changes are pending).
double HeldMemoryRatio(const MainWindow& dlg) {
    const FaceListModel& model = *dlg.FaceList()->Model();
    const FaceStore& store = dlg.Document().Store();
    const FaceSize mode = model.DisplayMode();
    const double thumbnailBytes = 4.0 * FaceWidth(mode) * FaceHeight(mode);
    double held = model.ThumbnailImages().Count() * thumbnailBytes;
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (FaceSize size : kAllFaceSizes)
            if (store.CachedImage(slot, size)) held += FacePixelBytes(size);
    const auto [first, last] = model.ThumbnailRange();
    const double needed = (last - first + 1) * (kLargePixelBytes + kSmallPixelBytes + kTinyPixelBytes + thumbnailBytes);
    return needed > 0 ? held / needed : 0.0;
}

// Pages through the whole list from the first face to the last; returns the
// ranges the list asked thumbnails for, and the largest HeldMemoryRatio of a
// page when asked.
std::vector<std::pair<int, int>> PageThrough(MainWindow& dlg, double* heldRatio = nullptr) {
    FaceListView* list = dlg.FaceList();
    QScrollBar* bar = list->verticalScrollBar();
    std::vector<std::pair<int, int>> ranges;
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(std::min(value, bar->maximum()));
        PaintNow(list);
        ranges.push_back(dlg.FaceList()->Model()->ThumbnailRange());
        if (heldRatio) *heldRatio = std::max(*heldRatio, HeldMemoryRatio(dlg));
        if (value >= bar->maximum()) break;
    }
    bar->setValue(0);
    return ranges;
}

// The baseline: the same records read (all three sizes, as the cache does)
// and the display size converted to 32-bit pixels by hand.
void ReadAndConvert(const FaceStore& store, FaceSize mode, const std::vector<std::pair<int, int>>& ranges) {
    std::vector<uint8_t> buffers[kFaceSizeCount];
    for (FaceSize size : kAllFaceSizes) buffers[SizeIndex(size)].resize(size_t(FacePixelBytes(size)));
    std::vector<uint32_t> rgb(size_t(FacePixelBytes(mode)));
    const uint8_t* pal = store.Palette();
    for (auto [first, last] : ranges)
        for (int slot = first; slot <= last; ++slot) {
            for (FaceSize size : kAllFaceSizes) store.ReadImage(buffers[SizeIndex(size)].data(), slot, size);
            const std::vector<uint8_t>& image = buffers[SizeIndex(mode)];
            for (size_t i = 0; i < image.size(); ++i) {
                const uint8_t* e = pal + 4 * image[i];
                rgb[i] = 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
            }
            benchmark::DoNotOptimize(rgb.data());
        }
}

void BM_ThumbnailPaging(benchmark::State& state) {
    const FaceSize mode = FaceSize(state.range(0));
    AppSettings settings;
    settings.gamePath = DemoDir().Folder();
    MainWindow dlg(settings);
    dlg.show();
    QCoreApplication::processEvents();
    static constexpr CommandId kShowMode[] = {CommandId::ShowLarge, CommandId::ShowSmall, CommandId::ShowTiny};
    dlg.RunCommand(kShowMode[SizeIndex(mode)]);
    double heldRatio = 0;
    std::vector<std::pair<int, int>> ranges = PageThrough(dlg, &heldRatio);  // warm-up and the ranges to replay
    Clock::duration listTime{}, plainTime{}, hintTime{};
    for (auto _ : state) {
        const int before = dlg.FaceList()->Model()->ThumbnailsMade();
        dlg.FaceList()->Model()->ResetThumbnails();
        auto t0 = Clock::now();
        PageThrough(dlg);
        auto t1 = Clock::now();
        ReadAndConvert(dlg.Document().Store(), mode, ranges);
        auto t2 = Clock::now();
        state.counters["thumbnails"] = dlg.FaceList()->Model()->ThumbnailsMade() - before;
        // The share of the paging spent answering hints, without painting.
        for (auto [first, last] : ranges) {
            dlg.FaceList()->Model()->ResetThumbnails();
            dlg.FaceList()->Model()->LoadThumbnails(first, last);
        }
        auto t3 = Clock::now();
        listTime += t1 - t0;
        plainTime += t2 - t1;
        hintTime += t3 - t2;
    }
    state.counters["hints_ms"] = Seconds(hintTime) * 1000 / double(state.iterations());
    const double ratio = Seconds(listTime) / Seconds(plainTime);
    state.counters["list_ms"] = Seconds(listTime) * 1000 / double(state.iterations());
    state.counters["plain_ms"] = Seconds(plainTime) * 1000 / double(state.iterations());
    state.counters["ratio"] = ratio;
    // The list's own work (reading and making thumbnails) against the same baseline;
    // the rest of the paging time is Qt painting and scrolling the view.
    state.counters["hint_ratio"] = Seconds(hintTime) / Seconds(plainTime);
    state.counters["memory_ratio"] = heldRatio;
}
// Repeated and compared by medians: the machines are shared.
BENCHMARK(BM_ThumbnailPaging)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("mode")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_UndoOfLargeImportInWindow(benchmark::State& state) {
    AppSettings settings;
    settings.gamePath = DemoDir().Folder();
    MainWindow dlg(settings);
    dlg.show();
    QCoreApplication::processEvents();
    static test::TempDir files;
    ExportFaces(dlg.Document().Store(), files.Folder(), FaceSize::Large, 0, kSlotCount - 1);
    // Other pixels than the faces hold: an import of faces unchanged changes nothing.
    test::ChangeBitmapPixels(files.Path(), 1);
    Clock::duration importTime{}, undoTime{};
    for (auto _ : state) {
        dlg.Document().Reopen();
        QCoreApplication::processEvents();
        auto t0 = Clock::now();
        picture::PictureImportOptions options;
        options.others = picture::OtherPictures::Refuse;
        const size_t imported = size_t(
            ImportIntoDocument(dlg.Document(), files.Folder(), FaceSize::Large, 0, kSlotCount - 1, options).imported);
        QCoreApplication::processEvents();
        auto t1 = Clock::now();
        dlg.RunCommand(CommandId::Undo);
        QCoreApplication::processEvents();
        auto t2 = Clock::now();
        if (imported != size_t(kSlotCount) || !dlg.Document().CanRedo()) state.SkipWithError("import or undo failed");
        importTime += t1 - t0;
        undoTime += t2 - t1;
    }
    state.counters["import_ms"] = Seconds(importTime) * 1000 / double(state.iterations());
    state.counters["undo_ms"] = Seconds(undoTime) * 1000 / double(state.iterations());
    state.counters["ratio"] = Seconds(undoTime) / Seconds(importTime);
}
BENCHMARK(BM_UndoOfLargeImportInWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_StartUp(benchmark::State& state) {
    AppSettings settings;
    settings.gamePath = DemoDir().Folder();
    Clock::duration windowTime{}, emptyTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        QSize size;
        {
            MainWindow dlg(settings);
            dlg.show();
            dlg.repaint();
            dlg.FaceList()->viewport()->repaint();
            QCoreApplication::processEvents();
            size = dlg.size();
        }
        auto t1 = Clock::now();
        {
            QWidget empty;
            empty.resize(size);
            empty.show();
            empty.repaint();
            QCoreApplication::processEvents();
        }
        auto t2 = Clock::now();
        windowTime += t1 - t0;
        emptyTime += t2 - t1;
    }
    state.counters["window_ms"] = Seconds(windowTime) * 1000 / double(state.iterations());
    state.counters["empty_ms"] = Seconds(emptyTime) * 1000 / double(state.iterations());
    state.counters["ratio"] = Seconds(windowTime) / Seconds(emptyTime);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tk::ApplyLook();  // measured in the look the editor has
    const auto kept = morvex::bench::RunMedians(argc, argv);
    if (!kept) return 1;
    std::map<std::string, double> ratios, memory, notice, takeBack;
    for (const auto& run : *kept) {
        if (auto it = run.counters.find("ratio"); it != run.counters.end()) ratios[run.run_name.str()] = it->second.value;
        if (auto it = run.counters.find("notice_ratio"); it != run.counters.end())
            notice[run.run_name.str()] = it->second.value;
        if (auto it = run.counters.find("takeback_ratio"); it != run.counters.end())
            takeBack[run.run_name.str()] = it->second.value;
        if (auto it = run.counters.find("memory_ratio"); it != run.counters.end())
            memory[run.run_name.str()] = it->second.value;
    }

    int over = 0;
    std::printf("\nPaging through the face list against reading and converting the same records (goal: at most %.2f):\n",
                kPagingRatioGoal);
    for (const auto& [name, ratio] : ratios) {
        if (name.find("ThumbnailPaging") == std::string::npos) continue;
        const bool ok = ratio <= kPagingRatioGoal;
        over += ok ? 0 : 1;
        std::printf("  %-44s ratio %.2f  %s\n", name.c_str(), ratio, ok ? "ok" : "OVER THE GOAL");
    }
    std::printf("Memory held while paging (cached images and thumbnails) against what the page shown needs (goal: at most %.2f):\n",
                kMemoryRatioGoal);
    for (const auto& [name, ratio] : memory) {
        const bool ok = ratio <= kMemoryRatioGoal;
        over += ok ? 0 : 1;
        std::printf("  %-44s ratio %.2f  %s\n", name.c_str(), ratio, ok ? "ok" : "OVER THE GOAL");
    }
    std::printf("Undo of a batch import of every large face against the import (goal: at most %.2f):\n", kUndoRatioGoal);
    for (const auto& [name, ratio] : ratios) {
        if (name.find("UndoOfLargeImport") == std::string::npos) continue;
        const bool ok = ratio <= kUndoRatioGoal;
        over += ok ? 0 : 1;
        std::printf("  %-44s ratio %.2f  %s\n", name.c_str(), ratio, ok ? "ok" : "OVER THE GOAL");
    }
    std::printf("Noticing a game file replaced by another program, against one second (goal: at most 1.00):\n");
    for (const auto& [name, ratio] : notice) {
        const bool ok = ratio <= 1.0;
        over += ok ? 0 : 1;
        std::printf("  %-44s ratio %.2f  %s\n", name.c_str(), ratio, ok ? "ok" : "OVER THE GOAL");
    }
    std::printf("Taking back a face saved by an external editor, against 100 ms after its last write (goal: at most 1.00):\n");
    for (const auto& [name, ratio] : takeBack) {
        const bool ok = ratio <= 1.0;
        over += ok ? 0 : 1;
        std::printf("  %-44s ratio %.2f  %s\n", name.c_str(), ratio, ok ? "ok" : "OVER THE GOAL");
    }
    std::printf("Start-up of the main window against an empty window (reported, no goal):\n");
    for (const auto& [name, ratio] : ratios)
        if (name.find("StartUp") != std::string::npos) std::printf("  %-44s ratio %.1f\n", name.c_str(), ratio);
    return over == 0 ? 0 : 1;
}
