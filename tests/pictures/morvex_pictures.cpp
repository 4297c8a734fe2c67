// morvex-pictures [--language zh|en] GAME_DIR OUT.png: opens the main window
// on the game directory as the editor does, saves a picture of it once the
// list's first thumbnails are painted, and closes.
// morvex-pictures [--language zh|en] --import-pack GAME_DIR PACK OUT.png: the
// same window, then a picture of the import dialog of the face pack.
// morvex-pictures [--language zh|en] --export-pack GAME_DIR OUT.png: a picture
// of the export dialog, with a few faces selected in the list.
// morvex-pictures [--language zh|en] --restore GAME_DIR OUT.png: a picture of
// the restore command's list of the backups found.
// morvex-pictures [--language zh|en] --zoom 1|2|3|fit GAME_DIR OUT.png: the
// window with its views at that zoom (fit: in a window with room for 2x).
// morvex-pictures [--language zh|en] --dialog goto|range|about GAME_DIR OUT.png:
// a picture of that small dialog over the window.
// Pictures of every zoom and dialog in both languages, for comparing the look
// of two builds: scripts/look-pictures.sh.
// Used by scripts/screenshot.sh, scripts/pack-pictures.sh and
// scripts/restore-picture.sh.
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AboutDialog.h"
#include "platform/Paths.h"
#include "app/MainWindow.h"
#include "app/ViewZoomControl.h"
#include "app/Language.h"
#include "app/PathText.h"
#include "app/Settings.h"
#include "platform/OsFile.h"
#include "toolkit/Look.h"
#include "toolkit/Prompts.h"
#include "ui/FaceListView.h"
#include "ui/GoToDialog.h"
#include "ui/PackExportDialog.h"
#include "ui/PackImportDialog.h"
#include "ui/RangeDialog.h"
#include "ui/FaceLabels.h"
#include "ui/ViewZoom.h"

using namespace morvex::app;
using namespace morvex::ui;

namespace {
// Time for the list's first thumbnails to be read and painted.
constexpr int kSettleMilliseconds = 500;
// Time for the restore list to count the faces each backup differs in.
constexpr int kCountMilliseconds = 2000;
// How often a dialog is looked for once its command ran.
constexpr int kPollMilliseconds = 50;
// The faces selected for the export dialog's picture.
constexpr int kSelectedFaces[] = {12, 13, 14, 40};

int Usage() {
    std::fprintf(stderr,
                 "usage: morvex-pictures [--language zh|en] GAME_DIR OUT.png\n"
                 "       morvex-pictures [--language zh|en] --import-pack GAME_DIR PACK OUT.png\n"
                 "       morvex-pictures [--language zh|en] --export-pack GAME_DIR OUT.png\n"
                 "       morvex-pictures [--language zh|en] --restore GAME_DIR OUT.png\n"
                 "       morvex-pictures [--language zh|en] --zoom 1|2|3|fit GAME_DIR OUT.png\n"
                 "       morvex-pictures [--language zh|en] --dialog goto|range|about GAME_DIR OUT.png\n");
    return 2;
}

// Saves a picture of the modal dialog of that class once it shows, and closes it.
template <class Dialog>
void GrabWhenShown(const QString& out, bool& saved, int settle = kSettleMilliseconds) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, out, settle, &saved] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        // One more turn of the event loop: the grid lays out and paints its pictures.
        QTimer::singleShot(settle, dialog, [dialog, out, &saved] {
            saved = dialog->grab().save(out);
            dialog->reject();
        });
    });
    timer->start(kPollMilliseconds);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    morvex::Language language = morvex::Language::Chinese;
    if (args.size() >= 2 && args[0] == "--language") {
        if (args[1] != "zh" && args[1] != "en") return Usage();
        language = args[1] == "en" ? morvex::Language::English : morvex::Language::Chinese;
        args.erase(args.begin(), args.begin() + 2);
    }
    enum class Picture { Window, ImportPack, ExportPack, Restore, Dialog } picture = Picture::Window;
    int zoom = 1;
    std::string smallDialog;
    if (args.size() >= 2 && args[0] == "--zoom") {
        if (args[1] == "fit") zoom = morvex::ui::kZoomFit;
        else if (args[1] == "1" || args[1] == "2" || args[1] == "3") zoom = std::stoi(args[1]);
        else return Usage();
        args.erase(args.begin(), args.begin() + 2);
    } else if (args.size() >= 2 && args[0] == "--dialog") {
        if (args[1] != "goto" && args[1] != "range" && args[1] != "about") return Usage();
        picture = Picture::Dialog;
        smallDialog = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (!args.empty() && args[0] == "--import-pack") picture = Picture::ImportPack;
    if (!args.empty() && args[0] == "--export-pack") picture = Picture::ExportPack;
    if (!args.empty() && args[0] == "--restore") picture = Picture::Restore;
    if (picture != Picture::Window && picture != Picture::Dialog) args.erase(args.begin());
    if (args.size() != (picture == Picture::ImportPack ? 3u : 2u)) return Usage();
    morvex::tk::ApplyLook();
    app.setApplicationName(QStringLiteral("Morvex"));
    morvex::app::UseLanguage(language);

    morvex::app::AppSettings settings;
    settings.gamePath = morvex::PathFromText(args[0]);
    const QString out = QString::fromLocal8Bit(args.back().c_str());
    bool saved = false;
    {
        MainWindow dialog(settings);
        if (zoom != 1) {
            if (zoom == morvex::ui::kZoomFit) {
                dialog.resize(dialog.ZoomControl()->WindowSizeFor(2));
                dialog.RunCommand(CommandId::ZoomFit);
            } else {
                static constexpr CommandId kZoom[] = {CommandId::Zoom1, CommandId::Zoom2, CommandId::Zoom3};
                dialog.RunCommand(kZoom[zoom - 1]);
            }
        }
        QTimer::singleShot(kSettleMilliseconds, &dialog, [&] {
            switch (picture) {
            case Picture::Window: saved = dialog.grab().save(out); break;
            case Picture::Dialog: {
                const morvex::ui::FaceLabels labels =
                    morvex::ui::FaceLabels::Of(dialog.Document(), dialog.ItemCount());
                std::unique_ptr<QDialog> shown;
                if (smallDialog == "goto")
                    shown = std::make_unique<GoToDialog>(labels, dialog.DisplayMode(), 12, &dialog);
                else if (smallDialog == "range")
                    shown = std::make_unique<RangeDialog>(labels, dialog.DisplayMode(), &dialog, RangeKind::Export);
                else
                    shown = std::make_unique<AboutDialog>(&dialog);
                shown->show();
                QCoreApplication::processEvents();
                saved = shown->grab().save(out);
                break;
            }
            case Picture::ImportPack: {
                const QString pack = morvex::app::QStringOf(args[1]);
                morvex::tk::SetOpenFileHandler([pack](const QStringList&, const QString&) { return std::optional<QString>(pack); });
                GrabWhenShown<PackImportDialog>(out, saved);
                dialog.RunCommand(CommandId::ImportPack);
                break;
            }
            case Picture::ExportPack: {
                QItemSelectionModel* selection = dialog.FaceList()->selectionModel();
                selection->clearSelection();
                for (int face : kSelectedFaces)
                    selection->select(dialog.FaceList()->model()->index(face, 0), QItemSelectionModel::Select);
                GrabWhenShown<PackExportDialog>(out, saved);
                dialog.RunCommand(CommandId::ExportPack);
                break;
            }
            case Picture::Restore:
                GrabWhenShown<QDialog>(out, saved, kCountMilliseconds);
                dialog.RunCommand(CommandId::RestoreFiles);
                break;
            }
            dialog.close();  // nothing was changed: no question
        });
        dialog.show();
        QApplication::exec();
    }
    if (!saved) std::fprintf(stderr, "morvex-pictures: could not write %s\n", args.back().c_str());
    return saved ? 0 : 1;
}
