// morvex-tool: demo game, file check, batch export and import, face packs without the editor.
#include <iostream>
#include <string>
#include <vector>

#include "facedata/SaveJournal.h"
#include "tools/CommandLine.h"
#include "tools/ToolArguments.h"
#include "tools/ToolCommands.h"

int main(int argc, char** argv) {
    using namespace morvex::tool;
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    Arguments parsed;
    std::string error;
    if (!ParseArguments(args, &parsed, &error)) {
        std::cerr << "morvex-tool: " << error << " (see morvex-tool --help)\n";
        return kExitUsage;
    }
    if (parsed.help) {
        std::cout << UsageText();
        return kExitOk;
    }
    // Parts of journals a cut-off save left, and journals set aside, go
    // once a week old or when their game directory is gone.
    morvex::RemoveJournalLeftovers();
    if (parsed.command == "demo") return RunDemo(parsed, std::cout, std::cerr);
    if (parsed.command == "palette") return RunPalette(parsed, std::cout, std::cerr);
    if (parsed.command == "check") return RunCheck(parsed, std::cout, std::cerr);
    if (parsed.command == "sheet") return RunSheet(parsed, std::cout, std::cerr);
    if (parsed.command == "export") return RunExport(parsed, std::cout, std::cerr);
    if (parsed.command == "diff") return RunDiff(parsed, std::cout, std::cerr);
    if (parsed.command == "pack") return RunPack(parsed, std::cout, std::cerr);
    if (parsed.command == "apply") return RunApply(parsed, std::cout, std::cerr);
    if (parsed.command == "info") return RunInfo(parsed, std::cout, std::cerr);
    return RunImport(parsed, std::cout, std::cerr);
}
