// Mapping and importing pictures: error diffusion against a plain nearest
// lookup over the same pixels, and the single-threaded import of one PNG
// face against decoding it alone. The photograph is one python3-skimage
// ships; the benchmark is skipped when it is not on the machine.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "MedianReporter.h"
#include "TestGameDir.h"
#include "facedata/PictureMapping.h"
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

// The photograph cut to a large face (RGBA), and the same as a PNG file.
struct Fixture {
    std::vector<uint8_t> rgba;
    std::string png;
    test::TempDir dir;
    bool ok = false;

    Fixture() {
        const std::string photo = PhotoPath();
        picture::DecodedPicture decoded;
        picture::DecodeFailure failure;
        if (photo.empty() || !picture::DecodePicture(photo, &decoded, &failure)) return;
        const std::vector<uint8_t> rgb = FitPicture(decoded.View(), 240, 240, FitOptions{});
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

void MapDiffuse(benchmark::State& state) {
    if (!Photo().ok) return state.SkipWithError("no photograph on this machine (python3-skimage)");
    FitOptions options;
    MapPicture(Photo().View(), FaceSize::Large, options);  // the tables are filled once
    for (auto _ : state) benchmark::DoNotOptimize(MapPicture(Photo().View(), FaceSize::Large, options));
}

// A table of 6 bits a channel, looked up once a pixel.
void NearestLookup(benchmark::State& state) {
    if (!Photo().ok) return state.SkipWithError("no photograph on this machine (python3-skimage)");
    static std::vector<uint8_t> table;
    if (table.empty())
        for (int i = 0; i < 1 << 18; ++i)
            table.push_back(NearestPaletteIndex(uint8_t((i >> 12) << 2), uint8_t(((i >> 6) & 63) << 2), uint8_t((i & 63) << 2)));
    std::vector<uint8_t> out(240 * 240);
    const uint8_t* p = Photo().rgba.data();
    for (auto _ : state) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = table[(size_t(p[4 * i] >> 2) << 12) | (size_t(p[4 * i + 1] >> 2) << 6) | size_t(p[4 * i + 2] >> 2)];
        benchmark::DoNotOptimize(out.data());
    }
}

void ImportOne(benchmark::State& state) {
    if (!Photo().ok) return state.SkipWithError("no photograph on this machine (python3-skimage)");
    std::vector<uint8_t> face;
    bool fitted = false;
    std::string reason;
    picture::ReadFacePicture(Photo().png, FaceSize::Large, DitherMode::Diffuse, &face, &fitted, &reason);
    for (auto _ : state)
        if (!picture::ReadFacePicture(Photo().png, FaceSize::Large, DitherMode::Diffuse, &face, &fitted, &reason))
            state.SkipWithError(reason.c_str());
}

void DecodeOne(benchmark::State& state) {
    if (!Photo().ok) return state.SkipWithError("no photograph on this machine (python3-skimage)");
    picture::DecodedPicture decoded;
    picture::DecodeFailure failure;
    for (auto _ : state)
        if (!picture::DecodePicture(Photo().png, &decoded, &failure)) state.SkipWithError("decode failed");
}

void Paired(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true); }

BENCHMARK(MapDiffuse)->Apply(Paired);
BENCHMARK(NearestLookup)->Apply(Paired);
BENCHMARK(ImportOne)->Apply(Paired);
BENCHMARK(DecodeOne)->Apply(Paired);

}  // namespace
}  // namespace morvex::bench

int main(int argc, char** argv) {
    using namespace morvex::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::map<std::string, double> times;
    for (const auto& run : reporter.Kept()) times[run.run_name.function_name] = run.GetAdjustedRealTime();
    if (!times.count("MapDiffuse") || !times.count("ImportOne")) {
        std::printf("\nNo photograph found: the picture ratios were not measured.\n");
        return 0;
    }
    const double diffuse = times["MapDiffuse"] / times["NearestLookup"];
    const double import = times["ImportOne"] / times["DecodeOne"];
    std::printf("\nOne 240x240 photograph:\n");
    std::printf("  mapping with diffusion / plain nearest lookup  ratio %.2f (goal at most %.2f)  %s\n", diffuse,
                kDiffuseGoal, diffuse <= kDiffuseGoal ? "ok" : "OVER THE GOAL");
    std::printf("  import of one PNG (one thread) / decoding it    ratio %.2f (goal at most %.2f)  %s\n", import,
                kImportGoal, import <= kImportGoal ? "ok" : "OVER THE GOAL");
    return diffuse <= kDiffuseGoal && import <= kImportGoal ? 0 : 1;
}
