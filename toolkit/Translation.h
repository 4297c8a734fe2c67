// Qt's own texts (standard buttons, file dialogs, context menus of edit
// fields) in Chinese, to match the menus.
#pragma once

namespace morvex::tk {

// Installs the built-in Chinese translation of Qt's texts into the running
// application, once; false when it could not be loaded.
bool InstallQtTranslation();

}  // namespace morvex::tk
