/*
 * Carries out each view command by calling the parts that EditorContext holds. Browsing works out
 * a slot and hands it to GoToFace, while zoom and mask go to the zoom control, without which they
 * do nothing. No state is kept here: the command structs carry only the value chosen in the menu.
 */
#include "app/ViewCommands.h"

#include <QCoreApplication>
#include <algorithm>

#include "app/CAboutDlg.h"
#include "app/EditorContext.h"
#include "app/FaceNavigation.h"
#include "app/ViewZoomControl.h"
#include "toolkit/DialogResult.h"
#include "ui/CFaceListCtrl.h"
#include "ui/CFaceWnd.h"
#include "ui/CGotoDlg.h"

namespace morvex::view {

namespace {
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(ViewCommands)
};

// The target one step from the current face, kept inside the list.
void Step(EditorContext& c, int delta) {
    const int n = c.FaceCount();
    if (n <= 0) return;
    // With 5 faces and slot 4 current, a step of +1 gives min(5, 4) = 4, so the last face is asked
    // for again.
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
    const int selected = c.list.FirstSelected();
    // The dialog starts from the list's first selected row, not the document's current slot; a
    // negative result becomes 0.
    CGotoDlg dialog(0, n - 1, c.DisplayMode(), selected < 0 ? 0 : selected, &c.window);
    if (dialog.DoModal() == IDOK) GoToFace(c, dialog.GetNumber());
    for (CFaceWnd* view : c.views) view->update();
}

void DisplayMode::operator()(EditorContext& c) const { c.Faces().SetDisplayMode(size); }

void Zoom::operator()(EditorContext& c) const {
    if (c.zoom) c.zoom->SetMode(factor);
}

void ShowMask(EditorContext& c) {
    if (c.zoom) c.zoom->SetMaskShown(!c.zoom->IsMaskShown());
}

void ChooseLanguage::operator()(EditorContext& c) const {
    morvex::UseLanguage(language);
    c.settings.language = LanguageSettingValue(language);
    // Said in the language now in use.
    c.ShowStatus(Texts::tr("界面语言现在是中文。"));
}

void About(EditorContext& c) { CAboutDlg(&c.window).exec(); }

}  // namespace morvex::view
