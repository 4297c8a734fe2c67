// The picture benchmark's own way into the mapping: pictures of one size as
// raw red, green, blue bytes mapped onto the game's palette as the import
// maps them, or as the fitting dialog's draft (the diffusion without the
// refinement), written back as the entries' red, green, blue bytes.
//
//   map_pictures [--draft] [--strength P] WIDTH HEIGHT IN.rgb OUT.rgb [IN.rgb OUT.rgb ...]
//
// The pairs are mapped on up to 8 threads.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "picture/FaceMapping.h"

namespace {

bool MapOne(const std::string& in, const std::string& out, int width, int height, const morvex::FitOptions& options) {
    std::ifstream file(in, std::ios::binary);
    std::vector<uint8_t> rgb((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t count = size_t(width) * size_t(height);
    if (rgb.size() != count * 3) return false;
    std::vector<uint8_t> rgba(count * 4, 255);
    for (size_t i = 0; i < count; ++i) std::memcpy(&rgba[4 * i], &rgb[3 * i], 3);
    const morvex::PaletteMapper& mapper = morvex::GamePaletteMapper();
    const morvex::RgbaPicture picture{width, height, rgba.data()};
    // The picture is of the face's own size: the frame that shows it whole.
    const std::vector<uint8_t> face = mapper.MapPicture(picture, morvex::WholeFrame(picture), width, height, options);
    const std::vector<morvex::RgbColour>& colours = mapper.Colours();
    for (size_t i = 0; i < count; ++i) {
        const morvex::RgbColour c = colours[face[i]];
        rgb[3 * i] = c.r;
        rgb[3 * i + 1] = c.g;
        rgb[3 * i + 2] = c.b;
    }
    std::ofstream written(out, std::ios::binary);
    written.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    return bool(written);
}

}  // namespace

int main(int argc, char** argv) {
    morvex::FitOptions options;
    int a = 1;
    for (; a < argc && argv[a][0] == '-'; ++a) {
        if (!std::strcmp(argv[a], "--draft")) {
            options.draft = true;
        } else if (!std::strcmp(argv[a], "--strength") && a + 1 < argc) {
            options.strength = std::atof(argv[++a]) / 100.0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[a]);
            return 2;
        }
    }
    if (argc - a < 4 || (argc - a - 2) % 2 != 0) {
        std::fprintf(stderr, "usage: map_pictures [--draft] [--strength P] WIDTH HEIGHT IN.rgb OUT.rgb ...\n");
        return 2;
    }
    const int width = std::atoi(argv[a]), height = std::atoi(argv[a + 1]);
    const int first = a + 2, pairs = (argc - first) / 2;
    std::atomic<int> next{0}, failed{0};
    std::vector<std::thread> threads;
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    for (int t = 0; t < workers; ++t)
        threads.emplace_back([&] {
            for (int k; (k = next++) < pairs;)
                if (!MapOne(argv[first + 2 * k], argv[first + 2 * k + 1], width, height, options)) ++failed;
        });
    for (std::thread& t : threads) t.join();
    if (failed) std::fprintf(stderr, "%d pictures could not be mapped\n", int(failed));
    return failed ? 1 : 0;
}
