// morvex-pictures GAME_DIR OUT.png: opens the main window on the game
// directory as the editor does, saves a picture of it once the list's first
// thumbnails are painted, and closes. Used by scripts/screenshot.sh.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <string>

#include "app/CFaceEditDlg.h"
#include "app/PathText.h"
#include "app/Settings.h"
#include "platform/OsFile.h"
#include "toolkit/Look.h"

namespace {
// Time for the list's first thumbnails to be read and painted.
constexpr int kSettleMilliseconds = 500;
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: morvex-pictures GAME_DIR OUT.png\n");
        return 2;
    }
    morvex::tk::ApplyLook();
    app.setApplicationName(QStringLiteral("Morvex"));

    morvex::AppSettings settings;
    settings.gamePath = argv[1];
    if (settings.gamePath.empty() || settings.gamePath.back() != morvex::kPathSeparator)
        settings.gamePath += morvex::kPathSeparator;
    const QString out = QString::fromLocal8Bit(argv[2]);
    bool saved = false;
    {
        CFaceEditDlg dialog(settings);
        QTimer::singleShot(kSettleMilliseconds, &dialog, [&] {
            saved = dialog.grab().save(out);
            dialog.close();  // nothing was changed: no question
        });
        dialog.exec();
    }
    if (!saved) std::fprintf(stderr, "morvex-pictures: could not write %s\n", argv[2]);
    return saved ? 0 : 1;
}
