// The fitting dialog with a picture of 256 M pixels against one of 1 M
// pixels: building and showing it (after the preview's decode) and each
// resize take about as long, since the dialog works on a preview of bounded
// size (counters "show_ratio" and "resize_ratio"; no goal, reported).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <string>

#include "PictureFixtures.h"
#include "TestGameDir.h"
#include "picture/OpenFacePicture.h"
#include "ui/FitDialog.h"

namespace {

using namespace morvex;
using namespace morvex::ui;
using Clock = std::chrono::steady_clock;

constexpr int kResizes = 8;
constexpr std::array<std::array<uint8_t, 3>, 4> kBands = {{{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 220, 60}}};

struct Timings {
    double show = 0;    // seconds to build and show
    double resize = 0;  // seconds a resize
};

Timings TimeDialog(const std::filesystem::path& path) {
    picture::OpenedFacePicture opened = picture::OpenFacePicture(path, FaceSize::Large);
    picture::DecodeFailure failure;
    if (!opened.picture || !opened.picture->PreparePreview(&failure)) return {};
    Timings timings;
    const auto t0 = Clock::now();
    FitDialog dialog(*opened.picture, {FaceSize::Large}, FitSubject{"[000]", "huge.png"}, FitOptions{}, nullptr);
    dialog.show();
    QApplication::processEvents();
    const auto t1 = Clock::now();
    for (int i = 0; i < kResizes; ++i) {
        dialog.resize(800 + 60 * (i % 4), 560 + 40 * (i % 3));
        QApplication::processEvents();
    }
    const auto t2 = Clock::now();
    timings.show = std::chrono::duration<double>(t1 - t0).count();
    timings.resize = std::chrono::duration<double>(t2 - t1).count() / kResizes;
    return timings;
}

void BM_FitDialogWithAHugePicture(benchmark::State& state) {
    static test::TempDir files;
    const std::filesystem::path huge = files.Folder() / "huge.png", small = files.Folder() / "small.png";
    test::WriteBytes(files.Path() / "huge.png", test::StripedPng(16000, 16000, 8, kBands));
    test::WriteBytes(files.Path() / "small.png", test::StripedPng(1000, 1000, 8, kBands));
    Timings big{}, little{};
    for (auto _ : state) {
        const Timings b = TimeDialog(huge), l = TimeDialog(small);
        big.show += b.show;
        big.resize += b.resize;
        little.show += l.show;
        little.resize += l.resize;
    }
    const double n = double(state.iterations());
    state.counters["show_ms"] = big.show * 1000 / n;
    state.counters["resize_ms"] = big.resize * 1000 / n;
    state.counters["show_ratio"] = big.show / little.show;
    state.counters["resize_ratio"] = big.resize / little.resize;
}
BENCHMARK(BM_FitDialogWithAHugePicture)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
