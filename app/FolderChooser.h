// Asks for a folder, with the prompt that says what the folder is for.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "facedata/FaceFormat.h"

namespace morvex::app {

enum class FolderPurpose { Game, Import, Export, Backup };

// The prompt the folder browser shows for that purpose; an import's or an
// export's names the size of its images when given one.
QString FolderPrompt(FolderPurpose purpose, std::optional<FaceSize> size = std::nullopt);

// Shows the folder browser with the purpose's prompt, starting at start.
// The chosen folder, or nothing when the browser was cancelled. For an
// export a folder typed that does not exist is made.
std::optional<std::filesystem::path> ChooseFolder(FolderPurpose purpose, const std::filesystem::path& start,
                                                  std::optional<FaceSize> size = std::nullopt);

}  // namespace morvex::app
