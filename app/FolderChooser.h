// Asks for a folder, with the prompt that says what the folder is for.
#pragma once

#include <QString>
#include <string>

#include "toolkit/DialogResult.h"

namespace morvex::app {

enum class FolderPurpose { Game, Import, Export, Backup };

// The prompt the folder browser shows for that purpose.
QString FolderPrompt(FolderPurpose purpose);

// Shows the folder browser with the purpose's prompt, starting at folder.
// On OK folder becomes the chosen folder with the platform's separator
// appended and the result is IDOK; otherwise folder stays as it was and the
// result is IDCANCEL. For an export a folder typed that does not exist is
// made.
int ChooseFolder(FolderPurpose purpose, std::string& folder);

}  // namespace morvex::app
