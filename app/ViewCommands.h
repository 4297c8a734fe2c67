// The view menu's commands: browsing the faces, the list's display mode,
// the views' zoom, the face-point mask and the language; and the about box.
#pragma once

#include "app/Language.h"
#include "facedata/FaceFormat.h"
#include "ui/ViewZoom.h"

namespace morvex::app {

struct EditorContext;

namespace view {

// Previous, next, first and last face: no wrap-around; nothing without faces.
void PrevFace(EditorContext& context);
void NextFace(EditorContext& context);
void FirstFace(EditorContext& context);
void LastFace(EditorContext& context);
// Asks for a face number and goes there.
void GotoFace(EditorContext& context);
// The size the list shows; choosing the one shown changes nothing.
struct DisplayMode {
    FaceSize size;
    void operator()(EditorContext& context) const;
};
// The views at a whole factor (1 to 3), or kZoomFit.
struct Zoom {
    int factor;
    void operator()(EditorContext& context) const;
};
// Shows or hides the face-point mask.
void ShowMask(EditorContext& context);
// Puts the language into use at once and keeps it as the setting.
struct ChooseLanguage {
    Language language;
    void operator()(EditorContext& context) const;
};
void About(EditorContext& context);

}  // namespace view
}  // namespace morvex::app
