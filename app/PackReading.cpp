/*
 * Reads a face pack on a second thread while a nested event loop keeps the window painting and a
 * progress dialog offers a cancel button. The two threads share only atomics while the reading
 * runs: the counts and the finished flag go to the window's thread, the stop flag goes to the
 * reader. A timer polls them and ends the loop, then the join makes the result readable. The
 * caller gets that result, or nothing after a cancel.
 */
#include "app/PackReading.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <system_error>
#include <thread>

#include "app/EditorContext.h"
#include "app/PathText.h"
#include "toolkit/Translation.h"

namespace morvex::app::pack {
namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(PackReading)
};

// The progress dialog shows only for a reading that takes longer than this.
constexpr int kProgressDelayMs = 400;
// How often the window's thread looks at the reading's progress.
constexpr int kPollMs = 30;

int& ProgressDelay() {
    static int delay = kProgressDelayMs;
    return delay;
}

std::function<void(const std::atomic<bool>&)>& ReadHook() {
    static std::function<void(const std::atomic<bool>&)> hook;
    return hook;
}

// Until a total is known the text carries no counts. The three-argument arg() fills the places in
// one pass, so a "%2" inside the file's name is left as it is.
QString ReadingText(const QString& shown, int done, int total) {
    if (total <= 0) return Texts::tr("正在读取头像包 %1...").arg(shown);
    return Texts::tr("正在检查头像包 %1：已检查 %2 / %3 个图片").arg(shown, QString::number(done), QString::number(total));
}

}  // namespace

std::optional<facepack::PackReadResult> ReadPackWithProgress(EditorContext& c, const QString& path,
                                                             const QString& shown) {
    std::atomic<bool> stop{false}, finished{false};
    std::atomic<int> done{0}, total{0};
    facepack::PackReadResult result;
    const std::filesystem::path file = PathOf(path);
    // Copied before the thread starts, so the reader never touches the shared static.
    const std::function<void(const std::atomic<bool>&)> hook = ReadHook();

    QProgressDialog progress(ReadingText(shown, 0, 0), tk::StandardButtonText(QDialogButtonBox::Cancel), 0, 0,
                             &c.window);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ProgressDelay());
    // Reaching the maximum must not hide or reset the dialog, since the reader may still be
    // running then.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Stopping waits for the images under way: the dialog stays and says so.
    QObject::disconnect(&progress, &QProgressDialog::canceled, &progress, &QProgressDialog::cancel);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        // A second cancel finds the flag already set and changes nothing.
        if (stop.exchange(true)) return;
        progress.setLabelText(Texts::tr("正在停止读取头像包..."));
        if (auto* button = progress.findChild<QPushButton*>()) button->setEnabled(false);
    });

    std::thread reader;
    try {
        reader = std::thread([&] {
            if (hook) hook(stop);
            facepack::PackReadControl control;
            control.stop = &stop;
            control.progressed = [&](int checked, int all) {
                total = all;
                done = std::max(done.load(), checked);
            };
            result = facepack::ReadPack(file, control);
            // Set last, after the result is stored: the loop may quit as soon as this is seen.
            finished = true;
        });
    } catch (const std::system_error&) {
        // No thread to read on: the pack is refused as for want of memory,
        // which a thread's stack is.
        result.problems.push_back({facepack::PackProblemKind::OutOfMemory, "no thread can be started to read it"});
        return result;
    }

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!stop) {
            // While the total is 0 the range stays 0 to 0, which shows a busy bar instead of a
            // share.
            progress.setMaximum(total);
            progress.setValue(std::min(done.load(), total.load()));
            progress.setLabelText(ReadingText(shown, done, total));
        }
        if (finished) loop.quit();
    });
    poll.start();
    loop.exec();
    // The thread uses this function's locals by reference, so it must end before they go.
    reader.join();
    // A cancel wins even when the reading ended before the next poll: the complete result is
    // dropped.
    if (stop) return std::nullopt;
    return result;
}

void SetPackReadProgressDelayForTesting(int milliseconds) { ProgressDelay() = milliseconds; }
void SetPackReadHookForTesting(std::function<void(const std::atomic<bool>&)> hook) { ReadHook() = std::move(hook); }

}  // namespace morvex::app::pack
