// The picture options of morvex-tool: --fit and --dither (import), --format
// (export), --columns (sheet).
#pragma once

#include <string>

#include "tools/ToolArguments.h"

namespace morvex::tool {

// False with a message when name is no picture option or its value is bad.
bool ParsePictureOption(const std::string& name, const std::string& value, Arguments* parsed, std::string* error);
// False with a message when a picture option is given to a command that takes none.
bool CheckPictureOptions(const Arguments& parsed, std::string* error);

}  // namespace morvex::tool
