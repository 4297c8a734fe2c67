// Mapping pictures onto the game's palette: the first nearest mapping of a
// photograph by a mapper whose tables are new (as in a fresh process), one
// preview update of the all-sizes fitting dialog (the large and the small
// face mapped from the dialog's preview copy of a large photograph, the tiny
// derived from the small), and the full diffusion against the nearest
// lookup. The photographs are ones python3-skimage ships; the benchmark is
// skipped when they are not on the machine.
#include <benchmark/benchmark.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "MedianReporter.h"
#include "facedata/Bitmap.h"
#include "facedata/ImageEdits.h"
#include "picture/FaceMapping.h"
#include "picture/PictureFile.h"

namespace morvex::bench {
namespace {

constexpr const char* kFacePhoto = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";
// A large photograph, as the dialog gets it; its preview copy is at most
// this many pixels a side (the dialog's own limit).
constexpr const char* kLargePhoto = "/usr/lib/python3/dist-packages/skimage/data/retina.jpg";
constexpr int kPreviewSide = 1440;

constexpr double kFirstNearestGoalMs = 50.0;
constexpr double kPreviewGoalMs = 33.0;

struct Photo {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    bool ok = false;
    RgbaPicture View() const { return RgbaPicture{width, height, rgba.data()}; }
};

Photo Load(const char* path, int side) {
    Photo photo;
    QImage image;
    if (!std::filesystem::exists(path) || !image.load(path)) return photo;
    if (std::max(image.width(), image.height()) > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGBA8888);
    photo.width = image.width();
    photo.height = image.height();
    for (int y = 0; y < image.height(); ++y)
        photo.rgba.insert(photo.rgba.end(), image.constScanLine(y), image.constScanLine(y) + image.width() * 4);
    photo.ok = true;
    return photo;
}

const Photo& FacePhoto() {
    static const Photo photo = Load(kFacePhoto, 240);
    return photo;
}

const Photo& PreviewPhoto() {
    static const Photo photo = Load(kLargePhoto, kPreviewSide);
    return photo;
}

std::vector<RgbColour> GameColours() { return GamePaletteMapper().Colours(); }

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The first nearest mapping of a 240x240 photograph by a new mapper: its
// tables are filled as the colours arrive, as in a fresh process. The
// counter "ms" is one mapping's time.
void FirstNearestMapping(benchmark::State& state) {
    if (!FacePhoto().ok) return state.SkipWithError("no photograph on this machine (python3-skimage)");
    const std::vector<RgbColour> colours = GameColours();
    FitOptions options;
    options.dither = DitherMode::Nearest;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        auto mapper = std::make_unique<PaletteMapper>(colours, kFirstPictureEntry, kLastPictureEntry);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(mapper->MapPicture(FacePhoto().View(), 240, 240, options));
        total += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        mapper.reset();
        state.ResumeTiming();
    }
    state.counters["ms"] = Milliseconds(total) / double(state.iterations());
}

// One preview update of the all-sizes fitting dialog, on one thread: the
// large and the small face mapped from the preview copy, the tiny derived
// from the small. Argument 1: the draft mapping (without the refinement)
// the dialog can show while the frame is dragged.
void PreviewUpdate(benchmark::State& state) {
    if (!PreviewPhoto().ok) return state.SkipWithError("no photograph on this machine (python3-skimage)");
    FitOptions options;
    options.draft = state.range(0) == 1;
    MapFacePicture(PreviewPhoto().View(), FaceSize::Large, options);  // the tables are filled once
    MapFacePicture(PreviewPhoto().View(), FaceSize::Small, options);
    std::vector<uint8_t> tiny(kTinyPixelBytes);
    std::chrono::steady_clock::duration total{};
    double shift = 0;
    for (auto _ : state) {
        // Each update sees the frame a little further along, as in a drag.
        options.offsetX = shift;
        shift = shift > 200 ? 0 : shift + 3;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(MapFacePicture(PreviewPhoto().View(), FaceSize::Large, options));
        const std::vector<uint8_t> small = MapFacePicture(PreviewPhoto().View(), FaceSize::Small, options);
        MakeTinyFromSmall(small.data(), tiny.data());
        benchmark::DoNotOptimize(tiny.data());
        total += std::chrono::steady_clock::now() - start;
    }
    state.counters["ms"] = Milliseconds(total) / double(state.iterations());
}

// Times two pieces of work in turn, the same number of times each, so that
// the machine's changing load weighs on both alike; the ratio of their
// totals (second over first) is the counter "ratio".
template <typename First, typename Second>
void Paired(benchmark::State& state, First first, Second second) {
    using Clock = std::chrono::steady_clock;
    Clock::duration a{}, b{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        first();
        const auto t1 = Clock::now();
        second();
        b += Clock::now() - t1;
        a += t1 - t0;
    }
    state.counters["ratio"] = std::chrono::duration<double>(b) / std::chrono::duration<double>(a);
}

// The full diffusion of a large face against the nearest lookup over the
// same pixels (its tables filled), for information.
void DiffuseAgainstNearest(benchmark::State& state) {
    if (!FacePhoto().ok) return state.SkipWithError("no photograph on this machine (python3-skimage)");
    FitOptions diffuse, nearest;
    nearest.dither = DitherMode::Nearest;
    MapFacePicture(FacePhoto().View(), FaceSize::Large, diffuse);
    MapFacePicture(FacePhoto().View(), FaceSize::Large, nearest);
    Paired(state, [&] { benchmark::DoNotOptimize(MapFacePicture(FacePhoto().View(), FaceSize::Large, nearest)); },
           [&] { benchmark::DoNotOptimize(MapFacePicture(FacePhoto().View(), FaceSize::Large, diffuse)); });
}

void Repeated(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true); }

BENCHMARK(FirstNearestMapping)->Apply(Repeated)->Iterations(5);
BENCHMARK(PreviewUpdate)->Arg(0)->Arg(1)->Apply(Repeated);
BENCHMARK(DiffuseAgainstNearest)->Apply(Repeated);

}  // namespace
}  // namespace morvex::bench

int main(int argc, char** argv) {
    using namespace morvex::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::map<std::string, std::map<std::string, double>> counters;
    for (const auto& run : reporter.Kept())
        for (const auto& [name, counter] : run.counters) counters[run.benchmark_name()][name] = counter.value;
    auto find = [&](const std::string& prefix, const char* counter) {
        for (const auto& [name, values] : counters)
            if (name.rfind(prefix, 0) == 0 && values.count(counter)) return values.at(counter);
        return -1.0;
    };
    const double first = find("FirstNearestMapping", "ms");
    const double full = find("PreviewUpdate/0", "ms"), draft = find("PreviewUpdate/1", "ms");
    if (first < 0 || full < 0 || draft < 0) {
        std::printf("\nNo photograph found: the picture figures were not measured.\n");
        return 0;
    }
    auto verdict = [](bool ok) { return ok ? "ok" : "OVER THE GOAL"; };
    std::printf("\nMapping (medians of the runs):\n");
    std::printf("  first nearest mapping of a 240x240 photograph, new tables   %6.1f ms (goal at most %.0f)  %s\n", first,
                kFirstNearestGoalMs, verdict(first <= kFirstNearestGoalMs));
    std::printf("  all-sizes preview update, one thread, full mapping          %6.1f ms (goal at most %.0f)  %s\n", full,
                kPreviewGoalMs, verdict(full <= kPreviewGoalMs));
    std::printf("  all-sizes preview update, one thread, draft while dragging  %6.1f ms (goal at most %.0f)  %s\n",
                draft, kPreviewGoalMs, verdict(draft <= kPreviewGoalMs));
    std::printf("  full diffusion / nearest lookup of a large face             ratio %.2f (for comparison)\n",
                find("DiffuseAgainstNearest", "ratio"));
    return first <= kFirstNearestGoalMs && draft <= kPreviewGoalMs ? 0 : 1;
}
