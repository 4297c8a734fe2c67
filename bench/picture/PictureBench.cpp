// Mapping pictures onto the game's palette: the first nearest mapping of a
// photograph by a mapper whose tables are new (as in a fresh process), one
// preview update of the all-sizes fitting dialog (the edited face mapped
// from the dialog's preview of a large photograph, as the dialog does each
// time the frame moves), and the full diffusion against the nearest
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
#include "PairedTiming.h"
#include "picture/FaceMapping.h"
#include "picture/OpenFacePicture.h"
#include "picture/PictureFile.h"

namespace morvex::bench {
namespace {

constexpr const char* kFacePhoto = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";
// A large photograph (1411x1411), as the dialog gets it.
constexpr const char* kLargePhoto = "/usr/lib/python3/dist-packages/skimage/data/retina.jpg";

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

// The large photograph opened as the all-sizes dialog opens it, its
// preview prepared.
picture::FittingPicture* DialogPicture() {
    static picture::OpenedFacePicture opened = [] {
        picture::OpenedFacePicture o;
        if (!std::filesystem::exists(kLargePhoto)) return o;
        o = picture::OpenFacePicture(kLargePhoto, std::nullopt);
        picture::DecodeFailure failure;
        if (o.picture && !o.picture->PreparePreview(&failure)) o.picture.reset();
        return o;
    }();
    return opened.picture.get();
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
    const RgbaPicture photo = FacePhoto().View();
    const FitFrame frame = ComputeFitFrame(photo.width, photo.height, 240, 240, options);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        auto mapper = std::make_unique<PaletteMapper>(colours, kFirstPictureEntry, kLastPictureEntry);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(mapper->MapPicture(photo, frame, 240, 240, options));
        total += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        mapper.reset();
        state.ResumeTiming();
    }
    state.counters["ms"] = Milliseconds(total) / double(state.iterations());
}

// One preview update of the all-sizes fitting dialog, on one thread: the
// face being edited mapped from the preview, its frame placed as on the
// picture. Arguments: the size (0 large, 1 small) and 1 for the draft
// mapping (without the refinement) a dialog may show while the frame is
// dragged.
void PreviewUpdate(benchmark::State& state) {
    picture::FittingPicture* fitting = DialogPicture();
    if (!fitting) return state.SkipWithError("no photograph on this machine (python3-skimage)");
    const FaceSize size = state.range(0) == 0 ? FaceSize::Large : FaceSize::Small;
    FitOptions options;
    options.draft = state.range(1) == 1;
    MapFacePicture(fitting->Preview(), fitting->PreviewFrame(size, options), size, options);  // the tables are filled once
    std::chrono::steady_clock::duration total{};
    double shift = 0;
    for (auto _ : state) {
        // Each update sees the frame a little further along, as in a drag.
        options.offsetX = shift;
        shift = shift > 200 ? 0 : shift + 3;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(MapFacePicture(fitting->Preview(), fitting->PreviewFrame(size, options), size, options));
        total += std::chrono::steady_clock::now() - start;
    }
    state.counters["ms"] = Milliseconds(total) / double(state.iterations());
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
BENCHMARK(PreviewUpdate)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Apply(Repeated);
BENCHMARK(DiffuseAgainstNearest)->Apply(Repeated);

}  // namespace
}  // namespace morvex::bench

int main(int argc, char** argv) {
    using namespace morvex::bench;
    const auto kept = RunMedians(argc, argv);
    if (!kept) return 1;
    std::map<std::string, std::map<std::string, double>> counters;
    for (const auto& run : *kept)
        for (const auto& [name, counter] : run.counters) counters[run.benchmark_name()][name] = counter.value;
    auto find = [&](const std::string& prefix, const char* counter) {
        for (const auto& [name, values] : counters)
            if (name.rfind(prefix, 0) == 0 && values.count(counter)) return values.at(counter);
        return -1.0;
    };
    const double first = find("FirstNearestMapping", "ms");
    const double large = find("PreviewUpdate/0/0", "ms"), largeDraft = find("PreviewUpdate/0/1", "ms");
    const double small = find("PreviewUpdate/1/0", "ms"), smallDraft = find("PreviewUpdate/1/1", "ms");
    if (first < 0 || large < 0 || largeDraft < 0 || small < 0 || smallDraft < 0) {
        std::printf("\nNo photograph found: the picture figures were not measured.\n");
        return 0;
    }
    auto verdict = [](bool ok) { return ok ? "ok" : "OVER THE GOAL"; };
    std::printf("\nMapping (medians of the runs):\n");
    std::printf("  first nearest mapping of a 240x240 photograph, new tables  %6.1f ms (goal at most %.0f)  %s\n", first,
                kFirstNearestGoalMs, verdict(first <= kFirstNearestGoalMs));
    const struct {
        const char* what;
        double ms;
    } updates[] = {{"large face, full mapping", large},
                   {"large face, draft while dragging", largeDraft},
                   {"small face, full mapping", small},
                   {"small face, draft while dragging", smallDraft}};
    for (const auto& update : updates)
        std::printf("  preview update, one thread, %-32s %6.1f ms (goal at most %.0f)  %s\n", update.what,
                    update.ms, kPreviewGoalMs, verdict(update.ms <= kPreviewGoalMs));
    std::printf("  full diffusion / nearest lookup of a large face            ratio %.2f (for comparison)\n",
                find("DiffuseAgainstNearest", "ratio"));
    const double dragging = std::max(largeDraft, smallDraft);
    return first <= kFirstNearestGoalMs && dragging <= kPreviewGoalMs ? 0 : 1;
}
