// Taking back a face an image editor outside Morvex saved: from the end of
// the editor's last write of the working file (in place, or a new file
// renamed over it) to the face holding the new image, against the goal of
// 100 ms (counter "takeback_ratio"; checked in gui_bench.cpp's main).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDesktopServices>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <cstdlib>

#include "OtherProgram.h"
#include "TestGameDir.h"
#include "app/Command.h"
#include "app/MainWindow.h"
#include "app/OutsideEdits.h"
#include "facedata/Bitmap.h"
#include "picture/PictureFile.h"

namespace {

using namespace morvex;
using namespace morvex::app;
using Clock = std::chrono::steady_clock;

// Bounds the wait for one save, so a save that is never taken ends in an error and not in a hang.
constexpr auto kGiveUp = std::chrono::seconds(10);
constexpr double kGoalMilliseconds = 100.0;

// Stands in for the system's program for PNG files: opens nothing.
class NoViewer : public QObject {
    Q_OBJECT
public slots:
    // setUrlHandler finds this slot by its name and calls it with the URL, so the name must match
    // the string "open" passed in TakeBack.
    void open(const QUrl&) {}
};

// Each run builds its own game folder, data folder and window, then plays the editor's part once
// per iteration.
void TakeBack(benchmark::State& state, bool byRename) {
    test::TempDir game, data, scratch;
    test::MakeGameDir(game.Path());
    const QByteArray dataVariable =
#ifdef _WIN32
        "APPDATA";
#else
        "XDG_DATA_HOME";
#endif
    const QByteArray oldData = qgetenv(dataVariable);
    qputenv(dataVariable, QByteArray::fromStdString(data.Path().string()));
    NoViewer viewer;
    // Registered before the edit command runs, and viewer is declared outside the window's block
    // so that it outlives the window.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    AppSettings settings;
    settings.gamePath = game.Folder();
    {
        MainWindow dlg(settings);
        dlg.show();
        QCoreApplication::processEvents();
        dlg.RunCommand(CommandId::EditOutsideLarge);
        const std::filesystem::path file = dlg.Outside()->WorkingFile(0, FaceSize::Large);
        std::vector<uint8_t> image = dlg.Document().StoredImage(0, FaceSize::Large);
        Clock::duration total{};
        for (auto _ : state) {
            // Every round needs an image the document does not hold yet, or the wait below would
            // end at once. The byte wraps from 255 to 0, which still differs.
            ++image[0];
            const std::filesystem::path written = scratch.Path() / "saved.png";
            picture::WriteIndexedPng(written, image.data(), BuiltInPalette(), FaceWidth(FaceSize::Large), FaceHeight(FaceSize::Large));
            // The PNG is encoded in the scratch folder first, so the working file receives
            // finished bytes in one step and encoding stays out of the measured time.
            const std::vector<uint8_t> bytes = test::ReadBytes(written);
            if (byRename)
                test::ReplaceByRename(file, bytes);
            else
                test::WriteBytes(file, bytes);
            const auto t0 = Clock::now();
            while (dlg.Document().StoredImage(0, FaceSize::Large) != image && Clock::now() - t0 < kGiveUp) {
                // The window runs on this thread, so its events are handled only when pumped here.
                // The 1 ms sleep limits how finely the time is measured.
                QCoreApplication::processEvents();
                QThread::msleep(1);
            }
            total += Clock::now() - t0;
            if (dlg.Document().StoredImage(0, FaceSize::Large) != image) state.SkipWithError("the save was not taken");
        }
        const double ms = std::chrono::duration<double, std::milli>(total).count() / double(state.iterations());
        state.counters["takeback_ms"] = ms;
        // Ten saves taking 600 ms together give 60 ms each and a ratio of 0.6; above 1.0 the goal
        // is missed.
        state.counters["takeback_ratio"] = ms / kGoalMilliseconds;
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    qputenv(dataVariable, oldData);
}

void BM_TakeBackSaveInPlace(benchmark::State& state) { TakeBack(state, false); }
void BM_TakeBackSaveByRename(benchmark::State& state) { TakeBack(state, true); }
BENCHMARK(BM_TakeBackSaveInPlace)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_TakeBackSaveByRename)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

#include "OutsideEditBench.moc"
