// The commands of morvex-tool. Each returns its exit status; results go to
// out, errors and warnings to err.
#pragma once

#include <ostream>

#include "tools/ToolArguments.h"

namespace morvex::tool {

int RunDemo(const Arguments& args, std::ostream& out, std::ostream& err);
int RunCheck(const Arguments& args, std::ostream& out, std::ostream& err);
int RunExport(const Arguments& args, std::ostream& out, std::ostream& err);
int RunImport(const Arguments& args, std::ostream& out, std::ostream& err);
// The picture commands: import --fit, export --format png, sheet.
int RunImportFit(const Arguments& args, std::ostream& out, std::ostream& err);
int RunExportPng(const Arguments& args, std::ostream& out, std::ostream& err);
int RunSheet(const Arguments& args, std::ostream& out, std::ostream& err);

}  // namespace morvex::tool
