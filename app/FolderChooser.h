// Asks for a folder with one of the prompts of the string table.
#pragma once

#include <string>

#include "toolkit/DialogResult.h"

namespace morvex {

// Shows the folder browser with string promptId as its prompt, starting at
// folder. On OK folder becomes the chosen folder with the platform's
// separator appended and the result is IDOK; otherwise folder stays as it
// was and the result is IDCANCEL.
int ChooseFolder(int promptId, std::string& folder);

}  // namespace morvex
