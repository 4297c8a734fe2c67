#include "app/FolderChooser.h"

#include "platform/OsFile.h"
#include "app/PathText.h"
#include "toolkit/Prompts.h"
#include "res/Strings.h"

namespace morvex {

int ChooseFolder(int promptId, std::string& folder) {
    std::optional<QString> chosen = tk::BrowseForFolder(LoadString(promptId), FromPathString(folder));
    if (!chosen || chosen->isEmpty()) return IDCANCEL;
    folder = ToPathString(*chosen);
    folder += kPathSeparator;
    return IDOK;
}

}  // namespace morvex
