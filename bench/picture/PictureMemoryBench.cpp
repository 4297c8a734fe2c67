// The memory a batch import of huge pictures takes: `morvex-tool import
// --fit` of 30 pictures small on disk but huge in pixels (PNG of 16000 x
// 16000 at 8 and 16 bits a channel, JPEG of 15000 x 15000, GIF of 16384 x
// 16384, TIFF with Group 4 compression and RLE8 bitmaps of 16000 x 16000)
// into a large face each. Goal: the tool's peak memory at most 1 GB, and
// every picture imported or refused by name.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "TestGameDir.h"
#include "facedata/FaceFormat.h"

// POSIX leaves this declaration to the program; Run passes it on so that the tool gets the same
// environment as the benchmark.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace morvex;

constexpr double kPeakGoalBytes = 1e9;
// Six kinds of five pictures make the 30 files of the batch.
constexpr int kPerKind = 5;
constexpr std::array<std::array<uint8_t, 3>, 4> kBands = {{{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 220, 60}}};

// make is called once a kind, and its bytes are written out kPerKind times.
struct Kind {
    const char* what;
    const char* extension;
    std::function<std::vector<uint8_t>()> make;
};

// Runs the command, its output into the file; its exit status and peak
// resident memory in bytes.
bool Run(const std::vector<std::string>& args, const fs::path& output, int* status, double* peakBytes) {
    // The pointers lead into the strings of args, which must outlive the spawn. posix_spawn wants
    // char* elements, hence the cast, and a null pointer to end the list.
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 has to be opened before it is duplicated onto 2, so that both streams reach the
    // same file. O_TRUNC makes the log hold the latest command only.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    // wait4 reports the usage of this one child, so the import's figure is not mixed with that of
    // the demo run before it. Linux gives ru_maxrss in kilobytes, hence the factor 1024.
    rusage usage{};
    if (wait4(pid, status, 0, &usage) != pid) return false;
    *peakBytes = double(usage.ru_maxrss) * 1024.0;
    return true;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> Records(const fs::path& archive) {
    std::ifstream in(archive, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main() {
    const Kind kinds[] = {
        {"PNG of 16000x16000, 8 bits", ".png", [] { return test::StripedPng(16000, 16000, 8, kBands); }},
        {"PNG of 16000x16000, 16 bits", ".png", [] { return test::StripedPng(16000, 16000, 16, kBands); }},
        {"JPEG of 15000x15000", ".jpg", [] { return test::FlatGreyJpeg(15000, 15000); }},
        {"GIF of 16384x16384", ".gif", [] { return test::BandedGif(16384, 16384, kBands); }},
        {"TIFF (Group 4) of 16000x16000", ".tif", [] { return test::WhiteG4Tiff(16000, 16000); }},
        {"RLE8 bitmap of 16000x16000", ".bmp", [] { return test::RleBitmap(16000, 16000); }},
    };
    test::TempDir work;
    const fs::path game = work.Path() / "game", in = work.Path() / "in", log = work.Path() / "out.txt";
    fs::create_directories(in);
    std::vector<std::string> names;
    int64_t onDisk = 0;
    for (const Kind& kind : kinds) {
        const std::vector<uint8_t> bytes = kind.make();
        for (int i = 0; i < kPerKind; ++i) {
            // The number in the name is also the index into names, and the check below takes it as
            // the face's slot: the first GIF, after three kinds of five, is 015L.gif and belongs
            // to slot 15.
            char name[32];
            std::snprintf(name, sizeof name, "%03dL%s", int(names.size()), kind.extension);
            test::WriteBytes(in / name, bytes);
            names.push_back(name);
            onDisk += int64_t(bytes.size());
        }
    }
    int status = 0;
    double peak = 0;
    if (!Run({MORVEX_TOOL_PATH, "demo", game.string()}, log, &status, &peak) || status != 0) {
        std::printf("morvex-tool demo failed\n");
        return 1;
    }
    const fs::path archive = game / "G_FaceL.S9";
    // Read after the demo has made the archive and before the import changes it; each slot is
    // later compared with this copy.
    const std::vector<uint8_t> before = Records(archive);
    if (!Run({MORVEX_TOOL_PATH, "import", game.string(), in.string(), "--size", "large", "--fit"}, log, &status,
             &peak)) {
        std::printf("morvex-tool import could not be run\n");
        return 1;
    }
    std::ifstream text(log);
    std::stringstream output;
    output << text.rdbuf();
    const std::string said = output.str();
    const std::vector<uint8_t> after = Records(archive);
    int imported = 0, refused = 0, unaccounted = 0;
    for (size_t slot = 0; slot < names.size(); ++slot) {
        const auto at = std::ptrdiff_t(RecordPixelOffset(FaceSize::Large, int(slot)));
        // A picture counts as imported when the pixel bytes of its slot differ from those the demo
        // wrote.
        const bool changed = !std::equal(before.begin() + at, before.begin() + at + kLargePixelBytes, after.begin() + at);
        // The " (" after the name makes the match end where the file name ends.
        const bool named = said.find("Refused: " + names[slot] + " (") != std::string::npos;
        imported += changed ? 1 : 0;
        refused += named ? 1 : 0;
        // Exactly one of the two must hold; equal values mean that both or neither happened.
        if (changed == named) {
            ++unaccounted;
            std::printf("  %s: %s\n", names[slot].c_str(), changed ? "imported and refused" : "neither imported nor refused");
        }
    }
    // False when a signal ended the tool, as when the system kills it for its memory; WEXITSTATUS
    // has a meaning only when this is true.
    const bool exited = WIFEXITED(status);
    std::printf("\nBatch import --fit of %zu huge pictures (%.1f MB on disk, %d of each kind):\n", names.size(),
                double(onDisk) / 1e6, kPerKind);
    std::printf("%s", said.c_str());
    std::printf("  imported %d, refused by name %d, unaccounted %d; the tool %s\n", imported, refused, unaccounted,
                exited ? ("exited with " + std::to_string(WEXITSTATUS(status))).c_str() : "was killed");
    // A peak of 850,000,000 bytes gives 0.85.
    const double ratio = peak / kPeakGoalBytes;
    std::printf("  peak memory %.0f MB / goal 1000 MB        ratio %.2f (goal at most 1.00)  %s\n", peak / 1e6, ratio,
                ratio <= 1.0 ? "ok" : "OVER THE GOAL");
    // The tool's own exit status is printed but not judged: refusals by name are an accepted
    // outcome here.
    return exited && unaccounted == 0 && ratio <= 1.0 ? 0 : 1;
}
