// The picture options of morvex-tool: --fit, --dither and --strength (import), --format
// (export), --columns (sheet).
#pragma once

#include <string>

#include "tools/ToolArguments.h"

namespace morvex::tool {

// False with a message when name is no picture option or its value is bad.
bool ParsePictureOption(const std::string& name, const std::string& value, Arguments* parsed, std::string* error);
// False with a message when the picture options given do not go together.
bool CheckPictureOptions(const Arguments& parsed, std::string* error);

}  // namespace morvex::tool
