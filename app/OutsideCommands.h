// The commands for image editors outside Morvex: editing the current face
// in one (the edit menu, all three sizes; a view's context menu, its size)
// and writing the game's palette as a file those programs read.
#pragma once

#include <optional>

#include "facedata/FaceFormat.h"

namespace morvex::app {

struct EditorContext;

namespace outside {

// The current face's images of the size, or all three without one.
struct EditOutside {
    std::optional<FaceSize> size;
    void operator()(EditorContext& context) const;
};
// Asks for a file name and writes the palette in the format its extension names.
void ExportPalette(EditorContext& context);

}  // namespace outside
}  // namespace morvex::app
