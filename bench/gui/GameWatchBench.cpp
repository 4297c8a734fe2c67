// Noticing a game file another program replaced: from the rename of a new
// G_FaceS.S9 into place to the window showing its faces, with nothing
// pending, against the goal of one second (counter "notice_ratio"; checked
// in gui_bench.cpp's main), and how much of it is the reading itself
// ("read_ms", the document reading the files again).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QThread>
#include <chrono>

#include "OtherProgram.h"
#include "TestGameDir.h"
#include "app/MainWindow.h"
#include "app/GameFileWatch.h"

namespace {

using namespace morvex;
using namespace morvex::app;
using Clock = std::chrono::steady_clock;

// Past this the window is taken not to have noticed at all.
constexpr auto kGiveUp = std::chrono::seconds(10);
constexpr double kGoalSeconds = 1.0;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_NoticeReplacedFile(benchmark::State& state) {
    test::TempDir game;
    test::MakeGameDir(game.Path());
    AppSettings settings;
    settings.gamePath = game.Folder();
    MainWindow dlg(settings);
    dlg.show();
    QCoreApplication::processEvents();
    const std::filesystem::path small = test::GameFile(game.Path(), FaceFileId::BaseSmall);
    Clock::duration noticeTime{}, readTime{};
    uint8_t value = 0;
    for (auto _ : state) {
        ++value;
        const std::vector<uint8_t> theirs =
            test::Patched(small, RecordPixelOffset(FaceSize::Small, 0), std::vector<uint8_t>(kSmallPixelBytes, value));
        const auto t0 = Clock::now();
        if (test::ReplaceByRename(small, theirs)) state.SkipWithError("the rename failed");
        while (dlg.Document().CurrentImage(FaceSize::Small)[0] != value && Clock::now() - t0 < kGiveUp) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        noticeTime += Clock::now() - t0;
        if (dlg.Document().CurrentImage(FaceSize::Small)[0] != value) state.SkipWithError("the window did not notice");
        // The reading alone, for the share the waiting takes.
        test::TouchLater(small);
        const auto t1 = Clock::now();
        dlg.Document().ReadChangedFiles();
        readTime += Clock::now() - t1;
        // The notices of that touch pass before the next rename is timed.
        const auto settled = Clock::now() + 3 * std::chrono::milliseconds(GameFileWatch::kSettleMilliseconds);
        while (Clock::now() < settled) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    }
    const double iterations = double(state.iterations());
    state.counters["notice_ms"] = Seconds(noticeTime) * 1000 / iterations;
    state.counters["read_ms"] = Seconds(readTime) * 1000 / iterations;
    state.counters["notice_ratio"] = Seconds(noticeTime) / iterations / kGoalSeconds;
}
BENCHMARK(BM_NoticeReplacedFile)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
