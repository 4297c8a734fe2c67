// Asks for a folder, with the prompt that says what the folder is for.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace morvex::app {

enum class FolderPurpose { Game, Import, Export, Backup };

// The prompt the folder browser shows for that purpose.
QString FolderPrompt(FolderPurpose purpose);

// Shows the folder browser with the purpose's prompt, starting at start.
// The chosen folder with the platform's separator appended, or nothing when
// the browser was cancelled. For an export a folder typed that does not
// exist is made.
std::optional<std::string> ChooseFolder(FolderPurpose purpose, const std::string& start);

}  // namespace morvex::app
