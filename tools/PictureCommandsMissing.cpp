// The picture commands where morvex-tool was built without Qt Gui.
#include "tools/ToolCommands.h"

namespace morvex::tool {
namespace {
int Missing(std::ostream& err) {
    err << "morvex-tool: this build has no picture support (it was built without Qt Gui)\n";
    return kExitFailed;
}
}  // namespace

int RunImportFit(const Arguments&, std::ostream&, std::ostream& err) { return Missing(err); }
int RunExportPng(const Arguments&, std::ostream&, std::ostream& err) { return Missing(err); }
int RunSheet(const Arguments&, std::ostream&, std::ostream& err) { return Missing(err); }

}  // namespace morvex::tool
