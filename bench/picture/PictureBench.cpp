// Mapping and importing pictures: error diffusion against the nearest
// lookup over the same pixels, and the single-threaded import of one PNG
// face against decoding it alone. The photograph is one python3-skimage
// ships; the benchmark is skipped when it is not on the machine.
#include <benchmark/benchmark.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "MedianReporter.h"
#include "TestGameDir.h"
#include "picture/FaceMapping.h"
#include "picture/PictureFile.h"
#include "picture/PictureImport.h"

namespace morvex::bench {
namespace {

constexpr const char* kPhotos[] = {"/usr/lib/python3/dist-packages/skimage/data/astronaut.png",
                                   "/usr/lib/python3/dist-packages/skimage/data/chelsea.png"};
constexpr double kDiffuseGoal = 1.5;
constexpr double kImportGoal = 1.3;

std::string PhotoPath() {
    for (const char* path : kPhotos)
        if (std::filesystem::exists(path)) return path;
    return {};
}

// The photograph cut to a large face (red, green, blue; RGBA), and the
// same as a PNG file.
struct Fixture {
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> rgba;
    std::string png;
    test::TempDir dir;
    bool ok = false;

    Fixture() {
        const std::string photo = PhotoPath();
        picture::DecodedPicture decoded;
        picture::DecodeFailure failure;
        if (photo.empty() || !picture::DecodePicture(photo, &decoded, &failure)) return;
        rgb = FitPicture(decoded.View(), 240, 240, FitOptions{});
        QImage face(240, 240, QImage::Format_RGBA8888);
        for (int i = 0; i < 240 * 240; ++i) {
            rgba.insert(rgba.end(), {rgb[size_t(i) * 3], rgb[size_t(i) * 3 + 1], rgb[size_t(i) * 3 + 2], 255});
            face.setPixel(i % 240, i / 240, qRgb(rgb[size_t(i) * 3], rgb[size_t(i) * 3 + 1], rgb[size_t(i) * 3 + 2]));
        }
        png = dir.Folder() + "000L.png";
        ok = face.save(QString::fromStdString(png), "png");
    }
    RgbaPicture View() const { return RgbaPicture{240, 240, rgba.data()}; }
};

Fixture& Photo() {
    static Fixture fixture;
    return fixture;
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

// Mapping with diffusion against the nearest lookup over the same pixels
// (the table with the exact answers near ties, as nearest mode maps).
void DiffuseAgainstNearest(benchmark::State& state) {
    if (!Photo().ok) return state.SkipWithError("no photograph on this machine (python3-skimage)");
    FitOptions options;
    MapFacePicture(Photo().View(), FaceSize::Large, options);  // the tables are filled once
    std::vector<uint8_t> out(240 * 240);
    GamePaletteMapper().MapNearest(Photo().rgb.data(), out.size(), out.data());
    Paired(state, [&] { GamePaletteMapper().MapNearest(Photo().rgb.data(), out.size(), out.data()); benchmark::DoNotOptimize(out.data()); },
           [&] { benchmark::DoNotOptimize(MapFacePicture(Photo().View(), FaceSize::Large, options)); });
}

// The same against a bare table of 6 bits a channel, looked up once a
// pixel (the cell's answer, not refined near ties).
void DiffuseAgainstBareTable(benchmark::State& state) {
    if (!Photo().ok) return state.SkipWithError("no photograph on this machine (python3-skimage)");
    static std::vector<uint8_t> table;
    if (table.empty())
        for (int i = 0; i < 1 << 18; ++i)
            table.push_back(GamePaletteMapper().Nearest(RgbColour{uint8_t((i >> 12) << 2), uint8_t(((i >> 6) & 63) << 2), uint8_t((i & 63) << 2)}));
    FitOptions options;
    MapFacePicture(Photo().View(), FaceSize::Large, options);
    std::vector<uint8_t> out(240 * 240);
    const uint8_t* p = Photo().rgb.data();
    Paired(state,
           [&] {
               for (size_t i = 0; i < out.size(); ++i)
                   out[i] = table[(size_t(p[3 * i] >> 2) << 12) | (size_t(p[3 * i + 1] >> 2) << 6) | size_t(p[3 * i + 2] >> 2)];
               benchmark::DoNotOptimize(out.data());
           },
           [&] { benchmark::DoNotOptimize(MapFacePicture(Photo().View(), FaceSize::Large, options)); });
}

// The import of one PNG face on one thread against decoding it alone.
void ImportAgainstDecode(benchmark::State& state) {
    if (!Photo().ok) return state.SkipWithError("no photograph on this machine (python3-skimage)");
    std::vector<uint8_t> face;
    bool fitted = false;
    std::string reason;
    picture::DecodedPicture decoded;
    picture::DecodeFailure failure;
    picture::ReadFacePicture(Photo().png, FaceSize::Large, DitherMode::Diffuse, &face, &fitted, &reason);
    bool ok = true;
    Paired(state, [&] { ok = picture::DecodePicture(Photo().png, &decoded, &failure) && ok; },
           [&] { ok = picture::ReadFacePicture(Photo().png, FaceSize::Large, DitherMode::Diffuse, &face, &fitted, &reason) && ok; });
    if (!ok) state.SkipWithError("the photograph could not be read");
}

void Repeated(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true); }

BENCHMARK(DiffuseAgainstNearest)->Apply(Repeated);
BENCHMARK(DiffuseAgainstBareTable)->Apply(Repeated);
BENCHMARK(ImportAgainstDecode)->Apply(Repeated);

}  // namespace
}  // namespace morvex::bench

int main(int argc, char** argv) {
    using namespace morvex::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::map<std::string, double> ratios;
    for (const auto& run : reporter.Kept()) {
        const auto ratio = run.counters.find("ratio");
        if (ratio != run.counters.end()) ratios[run.run_name.function_name] = ratio->second;
    }
    if (!ratios.count("DiffuseAgainstNearest") || !ratios.count("ImportAgainstDecode")) {
        std::printf("\nNo photograph found: the picture ratios were not measured.\n");
        return 0;
    }
    const double diffuse = ratios["DiffuseAgainstNearest"];
    const double import = ratios["ImportAgainstDecode"];
    std::printf("\nOne 240x240 photograph (medians of the paired runs):\n");
    std::printf("  mapping with diffusion / nearest lookup         ratio %.2f (goal at most %.2f)  %s\n", diffuse,
                kDiffuseGoal, diffuse <= kDiffuseGoal ? "ok" : "OVER THE GOAL");
    std::printf("  mapping with diffusion / bare 6-bit table       ratio %.2f (for comparison)\n",
                ratios["DiffuseAgainstBareTable"]);
    std::printf("  import of one PNG (one thread) / decoding it    ratio %.2f (goal at most %.2f)  %s\n", import,
                kImportGoal, import <= kImportGoal ? "ok" : "OVER THE GOAL");
    return diffuse <= kDiffuseGoal && import <= kImportGoal ? 0 : 1;
}
