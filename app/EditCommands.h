// The edit menu's commands and those of the views' context menus: undo and
// redo, opening pictures into the current face, mirroring, deriving the tiny
// image, and Replace. Every edit changes the current face's working images
// only, as one step of the document's history; Replace commits them.
#pragma once

#include <QString>

#include "facedata/FaceFormat.h"

namespace morvex::app {

struct EditorContext;

namespace edit {

enum class Axis { LeftToRight, TopToBottom };

void Undo(EditorContext& context);
void Redo(EditorContext& context);
// Asks for a picture file and opens it into the size.
struct Open {
    FaceSize size;
    void operator()(EditorContext& context) const;
};
// The large and the small image each by its own frame, the tiny one derived from the small.
void OpenAllSizes(EditorContext& context);
void Replace(EditorContext& context);
struct Flip {
    FaceSize size;
    Axis axis;
    void operator()(EditorContext& context) const;
};
void MakeTiny(EditorContext& context);

// Opens the picture file at path into the current face's image of the size
// (the open commands, and a file dropped on a view).
void OpenPictureInto(EditorContext& context, FaceSize size, const QString& path);

}  // namespace edit
}  // namespace morvex::app
