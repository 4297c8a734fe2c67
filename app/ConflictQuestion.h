// The question a save asks about faces changed both here and by another
// program (ui/ConflictDialog), as the document takes it.
#pragma once

#include "document/DocumentReports.h"

namespace morvex::app {

struct EditorContext;

ConflictQuestion AskAboutConflicts(EditorContext& context);

}  // namespace morvex::app
