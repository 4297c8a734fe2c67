// Where output goes: exports, face packs and palette files never land in
// the open game's folder (compared by identity: however the folder is
// spelt, and an empty game path being the working folder, as the game's
// files are then opened there), and their dialogs never start in it.
#pragma once

#include <QString>
#include <filesystem>

namespace morvex::app {

struct EditorContext;

// The folder the open game's files are in, however folder is spelt.
bool IsGameFolder(const EditorContext& context, const std::filesystem::path& folder);
// Refuses folder with a message when it is the game's; true when refused.
bool RefuseGameFolder(const EditorContext& context, const std::filesystem::path& folder);
// The same for the folder a file's path names (a bare name: the working folder).
bool RefuseFileInGameFolder(const EditorContext& context, const std::filesystem::path& filePath);
// Where an output dialog starts: the last export folder, else the user's
// pictures or home folder; never the game folder (empty when all of them are it).
std::filesystem::path OutputStart(const EditorContext& context);

}  // namespace morvex::app
