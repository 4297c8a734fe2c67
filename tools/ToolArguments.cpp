#include "tools/ToolArguments.h"

#include "tools/PictureArguments.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace morvex::tool {
namespace {

struct CommandForm {
    const char* name;
    size_t operands;
    bool takesSize;
};

constexpr CommandForm kCommands[] = {
    {"demo", 1, false},
    {"check", 1, false},
    {"export", 2, true},
    {"import", 2, true},
    {"sheet", 2, true},
};

const CommandForm* FindCommand(const std::string& name) {
    for (const CommandForm& form : kCommands)
        if (name == form.name) return &form;
    return nullptr;
}

// A whole decimal number and nothing else.
std::optional<int> ParseNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::atoi(text.c_str());
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::optional<FaceSize> ParseSize(const std::string& text) {
    const std::string lower = Lower(text);
    if (lower == "large") return FaceSize::Large;
    if (lower == "small") return FaceSize::Small;
    if (lower == "tiny") return FaceSize::Tiny;
    return std::nullopt;
}

bool ParseArguments(const std::vector<std::string>& args, Arguments* out, std::string* error) {
    Arguments parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h" || (arg == "help" && parsed.command.empty())) {
            parsed.help = true;
            continue;
        }
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            std::string name = arg.substr(2), value;
            const size_t equals = name.find('=');
            if (equals != std::string::npos) {
                value = name.substr(equals + 1);
                name.resize(equals);
            } else if (name == "size" || name == "from" || name == "to" || name == "dither" || name == "format" ||
                       name == "columns") {
                if (i + 1 >= args.size()) {
                    *error = "option --" + name + " needs a value";
                    return false;
                }
                value = args[++i];
            }
            if (name == "size") {
                parsed.size = ParseSize(value);
                if (!parsed.size) {
                    *error = "unknown size '" + value + "' (use large, small or tiny)";
                    return false;
                }
            } else if (name == "from" || name == "to") {
                const std::optional<int> number = ParseNumber(value);
                if (!number) {
                    *error = "--" + name + " needs a face number, not '" + value + "'";
                    return false;
                }
                (name == "from" ? parsed.from : parsed.to) = number;
            } else if (!ParsePictureOption(name, value, &parsed, error)) {
                return false;
            }
            continue;
        }
        if (parsed.command.empty())
            parsed.command = arg;
        else
            parsed.operands.push_back(arg);
    }
    if (parsed.help) {
        *out = parsed;
        return true;
    }
    if (parsed.command.empty()) {
        *error = "no command given";
        return false;
    }
    const CommandForm* form = FindCommand(parsed.command);
    if (!form) {
        *error = "unknown command '" + parsed.command + "'";
        return false;
    }
    if (parsed.operands.size() != form->operands) {
        *error = parsed.command + " takes " + std::to_string(form->operands) + (form->operands == 1 ? " folder" : " folders");
        return false;
    }
    if (!form->takesSize && (parsed.size || parsed.from || parsed.to)) {
        *error = parsed.command + " takes no --size, --from or --to";
        return false;
    }
    if (form->takesSize && !parsed.size) {
        *error = parsed.command + " needs --size large|small|tiny";
        return false;
    }
    if (!CheckPictureOptions(parsed, error)) return false;
    for (const std::string& operand : parsed.operands) {
        if (operand.empty()) {
            *error = "a folder argument is empty";
            return false;
        }
    }
    *out = parsed;
    return true;
}

const char* UsageText() {
    return "Usage: morvex-tool COMMAND ARGUMENTS\n"
           "\n"
           "Works on the face files of a game directory (G_FaceL.S9 and the seven others).\n"
           "\n"
           "Commands:\n"
           "  demo DIR                  write a demo game directory with 786 + 50 faces\n"
           "                            (DIR is created; a folder holding game files is refused)\n"
           "  check DIR                 check the face files and print the numbers of faces\n"
           "  export DIR OUT --size SIZE [--from N] [--to M]\n"
           "                            write the faces of one size as bitmap files\n"
           "                            \"000L.bmp\" ... into OUT (created when missing)\n"
           "  import DIR IN --size SIZE [--from N] [--to M]\n"
           "                            read the bitmap files \"%03d\" + letter + \".bmp\" found\n"
           "                            in IN into the faces and save them in the game files\n"
           "      [--fit] [--dither none|diffuse]\n"
           "                            --fit also takes \".png\", \".jpg\", \".jpeg\" and \".gif\"\n"
           "                            files of any size: fitted (cover, centred) and mapped\n"
           "                            onto the palette (diffuse by default); a 256-colour\n"
           "                            bitmap of the exact size still goes in as it is\n"
           "  export ... --format png   indexed PNG files \"000L.png\" ... (default: bmp)\n"
           "  sheet DIR OUT.png --size SIZE [--columns N] [--from N] [--to M]\n"
           "                            one PNG showing the faces in a grid under their labels\n"
           "\n"
           "Options:\n"
           "  --size large|small|tiny   the face size: 240x240 (L), 64x80 (S) or 32x40 (T)\n"
           "  --from N, --to M          the first and last face number (default: all faces);\n"
           "                            numbers are positions 0-835, so the face labelled [800]\n"
           "                            is number 786\n"
           "  -h, --help                show this text\n"
           "\n"
           "Exit status: 0 success, 1 the work failed in part or whole, 2 bad arguments\n"
           "(nothing was changed).\n";
}

}  // namespace morvex::tool
