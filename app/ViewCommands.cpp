/*
 * Carries out the view menu's commands on the EditorContext handed to each, keeping nothing here
 * between calls. The browsing commands work out a target slot and leave the move itself to
 * GoToFace. Zoom and mask go through c.zoom and do nothing while it is null. A zoom is reported on
 * the status line when the window moved or the factor was refused, not when it simply applied.
 */
#include "app/ViewCommands.h"

#include <QCoreApplication>
#include <algorithm>

#include "app/AboutDialog.h"
#include "app/EditorContext.h"
#include "app/FaceNavigation.h"
#include "app/ViewZoomControl.h"
#include "ui/FaceListView.h"
#include "ui/FaceView.h"
#include "ui/GoToDialog.h"

namespace morvex::app::view {

namespace {
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(ViewCommands)
};

// The target one step from the current face, kept inside the list.
void Step(EditorContext& c, int delta) {
    const int n = c.FaceCount();
    if (n <= 0) return;
    // With 10 faces, +1 from slot 9 gives 10 and is cut back to 9; -1 from slot 0 gives -1 and is
    // raised to 0.
    GoToFace(c, std::max(0, std::min(c.document.CurrentSlot() + delta, n - 1)));
}
}  // namespace

void PrevFace(EditorContext& c) { Step(c, -1); }
void NextFace(EditorContext& c) { Step(c, +1); }

void FirstFace(EditorContext& c) {
    if (c.FaceCount() > 0) GoToFace(c, 0);
}

void LastFace(EditorContext& c) {
    if (c.FaceCount() > 0) GoToFace(c, c.FaceCount() - 1);
}

void GotoFace(EditorContext& c) {
    const int n = c.FaceCount();
    if (n <= 0) return;
    // It starts on the face shown, whatever else the list has selected.
    const int shown = c.document.CurrentSlot();
    ui::GoToDialog dialog(ui::FaceLabels::Of(c.document, n), c.DisplayMode(), c.document.IsValidSlot(shown) ? shown : 0,
                          &c.window);
    if (const std::optional<int> face = dialog.Ask()) GoToFace(c, *face);
    // Stands outside the if, so the views are repainted after a cancelled dialog too.
    for (ui::FaceView* view : c.views) view->update();
}

void DisplayMode::operator()(EditorContext& c) const { c.Faces().SetDisplayMode(size); }

void Zoom::operator()(EditorContext& c) const {
    if (!c.zoom) return;
    switch (c.zoom->SetMode(factor)) {
        case ViewZoomControl::Outcome::Applied: break;
        case ViewZoomControl::Outcome::Moved:
            c.ShowStatus(Texts::tr("已缩放到 %1×；窗口已移动，以便完整地留在屏幕上。").arg(factor));
            break;
        case ViewZoomControl::Outcome::Refused: {
            const QSize needed = c.zoom->WindowSizeFor(factor);
            const QSize room = c.zoom->ScreenArea().size();
            // All five strings go into one arg call, which fills the places in a single pass and
            // never searches inserted text for markers.
            c.ShowStatus(Texts::tr("%1× 放不下：窗口需要 %2×%3 像素，屏幕上可用的只有 %4×%5 像素。缩放没有改变。")
                             .arg(QString::number(factor), QString::number(needed.width()),
                                  QString::number(needed.height()), QString::number(room.width()),
                                  QString::number(room.height())));
            break;
        }
    }
}

void ShowMask(EditorContext& c) {
    if (c.zoom) c.zoom->SetMaskShown(!c.zoom->IsMaskShown());
}

void ChooseLanguage::operator()(EditorContext& c) const {
    UseLanguage(language);
    c.settings.language = LanguageSettingValue(language);
    // Said in the language now in use.
    c.ShowStatus(Texts::tr("界面语言现在是中文。"));
}

void About(EditorContext& c) { AboutDialog(&c.window).exec(); }

}  // namespace morvex::app::view
