// The face pack options of morvex-tool: diff --sheet, pack --base --faces
// --title --author --note, apply --dry-run --force; and the face lists of
// --faces ("12,40-45,[800]").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/ToolArguments.h"

namespace morvex::tool {

bool IsPackOption(const std::string& name);
// False with a message when the value is bad.
bool ParsePackOption(const std::string& name, const std::string& value, Arguments* parsed, std::string* error);

// One item of a face list: a number or a label ("[800]"), or a range of them.
struct FaceListEnd {
    bool label = false;  // "[800]", else the number 800
    int value = 0;
};
struct FaceListItem {
    FaceListEnd first;
    FaceListEnd last;  // the same as first for a single face
};
// The items of "12,40-45,[800]"; nothing when it is not of that form.
std::optional<std::vector<FaceListItem>> ParseFaceList(const std::string& text);

}  // namespace morvex::tool
