/*
 * Turns the words of a command line into an Arguments value, and supplies the usage text and the
 * escaping of text for messages. ParseArguments first sorts the words into command, operands and
 * raw option texts, with kOptions deciding which options take a value. It then checks that result
 * against kCommands and kOptions, and last has ReadOptionValues turn the option texts into typed
 * fields, passing pack and picture options to parsers of their own. The order matters, because the
 * later steps rely on names the earlier ones have already looked up.
 */
#include "tools/ToolArguments.h"

#include "picture/PictureImport.h"
#include "tools/PackArguments.h"
#include "tools/PictureArguments.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace morvex::tool {
namespace {

// "/?" asks for help as Windows programs are asked, anywhere before "--";
// elsewhere it could name a folder, so only where the command is expected.
#ifdef _WIN32
constexpr bool kSlashHelpAnywhere = true;
#else
constexpr bool kSlashHelpAnywhere = false;
#endif

// One command and the exact number of operands it takes; ParseArguments refuses fewer as well as
// more.
struct CommandForm {
    const char* name;
    size_t operands;
    const char* operandWords;  // for the message on a wrong count
};

// The third column completes the sentence "sheet takes a folder and a picture file", so it has to
// agree with the count beside it.
constexpr CommandForm kCommands[] = {
    {"demo", 1, "1 folder"},
    {"check", 1, "1 folder"},
    {"export", 2, "2 folders"},
    {"import", 2, "2 folders"},
    {"sheet", 2, "a folder and a picture file"},
    {"diff", 2, "2 folders"},
    {"pack", 2, "a folder and a pack file"},
    {"apply", 2, "a folder and a pack file"},
    {"info", 1, "a pack file"},
    {"palette", 1, "a palette file"},
};

// Every option: its name, whether it takes a value, the commands that take
// it and those of them that need it (space-separated). New options go here.
struct OptionForm {
    // Written without the leading dashes, as ParseArguments strips them before the lookup.
    const char* name;
    bool takesValue;
    const char* commands;
    // Empty when no command needs the option. A command named here must also stand in commands, or
    // it would demand an option that it refuses.
    const char* requiredBy;
};

// A row only makes an option known; its value is read in ReadOptionValues, which needs a branch or
// a parser that accepts the name, or the option fails there. The word sheet is both a command and
// an option of diff, and the two do not clash because options are looked up without regard to
// commands.
constexpr OptionForm kOptions[] = {
    {"size", true, "export import sheet diff", "export import sheet"},
    {"from", true, "export import sheet", ""},
    {"to", true, "export import sheet", ""},
    {"fit", false, "import", ""},
    {"dither", true, "import", ""},
    {"strength", true, "import", ""},
    {"format", true, "export", ""},
    {"columns", true, "sheet", ""},
    {"sheet", true, "diff", ""},
    {"base", true, "pack", "pack"},
    {"faces", true, "pack", ""},
    {"title", true, "pack", ""},
    {"author", true, "pack", ""},
    {"note", true, "pack", ""},
    {"dry-run", false, "apply", ""},
    {"force", false, "apply", ""},
};

// The result points into the constant table and is null for an unknown name. The comparison is
// exact, so "Export" is not found, unlike the sizes, which ParseSize takes in either case.
const CommandForm* FindCommand(const std::string& name) {
    for (const CommandForm& form : kCommands)
        if (name == form.name) return &form;
    return nullptr;
}

const OptionForm* FindOption(const std::string& name) {
    for (const OptionForm& form : kOptions)
        if (name == form.name) return &form;
    return nullptr;
}

// Spaces around both the list and the word make only whole words match: "port" is not found in
// "export import". An empty list matches no command, provided the command itself is not empty,
// which ParseArguments has checked before it comes here.
bool Listed(const char* list, const std::string& command) {
    return (std::string(" ") + list + " ").find(" " + command + " ") != std::string::npos;
}
bool CommandTakes(const OptionForm& option, const std::string& command) { return Listed(option.commands, command); }
bool CommandNeeds(const OptionForm& option, const std::string& command) { return Listed(option.requiredBy, command); }

// A whole decimal number and nothing else.
std::optional<int> ParseNumber(const std::string& text) {
    // Nine digits give at most 999999999, which fits a 32-bit int, so atoi below cannot overflow.
    // Signs are no digits, so "-5" and "+5" are refused, while "007" is read as 7.
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::atoi(text.c_str());
}

std::string Lower(std::string text) {
    // The cast keeps bytes above 0x7F from reaching tolower as negative values, for which its
    // behavior is undefined.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A paragraph of the usage text under the commands: words wrapped into
// lines of the text's width, indented as the commands' descriptions are.
std::string Wrapped(const std::string& paragraph) {
    // kWidth includes the indent, which leaves 54 characters for words on a line.
    constexpr size_t kIndent = 28, kWidth = 82;
    std::string text, line;
    size_t start = 0;
    while (start < paragraph.size()) {
        size_t end = paragraph.find(' ', start);
        if (end == std::string::npos) end = paragraph.size();
        const std::string word = paragraph.substr(start, end - start);
        // The 1 is the space before the word: a line of 50 characters and a word of 4 make 28 + 50
        // + 1 + 4 = 83, so the word starts a new line. A word too long for a whole line is not
        // split but gets a line to itself.
        if (!line.empty() && kIndent + line.size() + 1 + word.size() > kWidth) {
            text += std::string(kIndent, ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    // The loop writes a line out only when the next word does not fit, so the last one is still
    // waiting here.
    if (!line.empty()) text += std::string(kIndent, ' ') + line + "\n";
    return text;
}

// Fills the typed fields from the options given; false with the error.
bool ReadOptionValues(Arguments& parsed, std::string* error) {
    // Stops at the first bad value, leaving parsed partly filled; that does no harm to the
    // caller's result, since ParseArguments passes its local copy.
    for (const auto& [name, value] : parsed.options) {
        if (name == "size") {
            parsed.size = ParseSize(value);
            if (!parsed.size) {
                *error = "unknown size '" + Shown(value) + "' (use large, small or tiny)";
                return false;
            }
        } else if (name == "from" || name == "to") {
            const std::optional<int> number = ParseNumber(value);
            if (!number) {
                *error = "--" + name + " needs a face number, not '" + Shown(value) + "'";
                return false;
            }
            (name == "from" ? parsed.from : parsed.to) = number;
        } else if (IsPackOption(name)) {
            // Names not handled above go to the pack parser if IsPackOption claims them, and
            // otherwise to ParsePictureOption, which also fails on a name it does not know.
            if (!ParsePackOption(name, value, &parsed, error)) return false;
        } else if (!ParsePictureOption(name, value, &parsed, error)) {
            return false;
        }
    }
    // Equal numbers are fine and mean a single face. With only one end given there is nothing to
    // compare, and whether the face exists is not checked here, as no game is open yet.
    if (parsed.from && parsed.to && *parsed.from > *parsed.to) {
        *error = "--from " + std::to_string(*parsed.from) + " is after --to " + std::to_string(*parsed.to);
        return false;
    }
    return true;
}

}  // namespace

// Keeps a message on one line whatever the text holds, by spelling out control characters. Bytes
// from 0x80 up pass unchanged, so UTF-8 names stay readable. A backslash is not doubled, so the
// result is for reading and cannot be turned back into the text.
std::string Shown(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            shown += "\\x";
            // High half first, then low: byte 0x1B gives 1 and b, shown as \x1b.
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        }
    }
    return shown;
}

// Takes the full words in upper or lower case; the letters L, S and T used in file names are not
// sizes here.
std::optional<FaceSize> ParseSize(const std::string& text) {
    const std::string lower = Lower(text);
    if (lower == "large") return FaceSize::Large;
    if (lower == "small") return FaceSize::Small;
    if (lower == "tiny") return FaceSize::Tiny;
    return std::nullopt;
}

// Works on a local value and writes *out only on success, so after a false return the caller's
// Arguments are as they were and *error has the message.
bool ParseArguments(const std::vector<std::string>& args, Arguments* out, std::string* error) {
    Arguments parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" has length 1 and so counts as a command or operand, not an option.
        const bool dashed = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (dashed && arg == "--") {
            optionsEnded = true;  // everything after is a command or folder, even "-x"
            continue;
        }
        // The word help counts only in the place of the command, so a folder called help can still
        // be an operand. Reading goes on after a help request, so an unknown option later on the
        // line is still an error.
        if ((dashed && (arg == "--help" || arg == "-h")) || (arg == "help" && parsed.command.empty() && !optionsEnded) ||
            (arg == "/?" && !optionsEnded && (kSlashHelpAnywhere || parsed.command.empty()))) {
            parsed.help = true;
            continue;
        }
        if (dashed) {
            if (arg.compare(0, 2, "--") != 0) {
                *error = "unknown option '" + Shown(arg) + "'";
                return false;
            }
            std::string name = arg.substr(2), value;
            // Splits at the first equals sign only: "--title=a=b" is title with the value "a=b".
            // "--title=" gives an empty value, which still counts as given.
            const size_t equals = name.find('=');
            const bool inlineValue = equals != std::string::npos;
            if (inlineValue) {
                value = name.substr(equals + 1);
                name.resize(equals);
            }
            const OptionForm* option = FindOption(name);
            if (!option) {
                *error = "unknown option '" + Shown(arg) + "'";
                return false;
            }
            // Looks at the bare name, so "--from 1" followed by "--from=2" is caught too.
            if (parsed.options.count(name)) {
                *error = "option --" + name + " is given twice";
                return false;
            }
            if (option->takesValue && !inlineValue) {
                if (i + 1 >= args.size()) {
                    *error = "option --" + name + " needs a value";
                    return false;
                }
                // The next word is the value whatever it looks like, even "--" or another option:
                // "--note --force" sets the note to "--force". Moving i on keeps the word from
                // being read again.
                value = args[++i];
            } else if (!option->takesValue && inlineValue) {
                *error = "option --" + name + " takes no value";
                return false;
            }
            // An option without a value is stored with an empty text; its presence in the map is
            // what counts.
            parsed.options[name] = value;
            continue;
        }
        if (parsed.command.empty())
            parsed.command = arg;
        else
            parsed.operands.push_back(arg);
    }
    // Comes before the checks on command and operands, so "pack --help" works without its folders.
    // The typed option fields are not filled in this case.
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
        *error = "unknown command '" + Shown(parsed.command) + "'";
        return false;
    }
    if (parsed.operands.size() != form->operands) {
        *error = parsed.command + " takes " + form->operandWords;
        return false;
    }
    for (const auto& given : parsed.options) {
        // FindOption cannot return null here, because the loop above stored only names it had
        // found.
        if (!CommandTakes(*FindOption(given.first), parsed.command)) {
            *error = parsed.command + " takes no --" + given.first;
            return false;
        }
    }
    for (const OptionForm& option : kOptions) {
        if (CommandNeeds(option, parsed.command) && !parsed.options.count(option.name)) {
            *error = parsed.command + " needs --" + option.name + (std::string(option.name) == "size" ? " large|small|tiny" : "");
            return false;
        }
    }
    // An empty argument counts as an operand, so the check on their number lets it through.
    for (const std::string& operand : parsed.operands) {
        if (operand.empty()) {
            *error = "a folder argument is empty";
            return false;
        }
    }
    // ReadOptionValues has to run first, as CheckPictureOptions judges the picture options by the
    // parsed result.
    if (!ReadOptionValues(parsed, error) || !CheckPictureOptions(parsed, error)) return false;
    *out = parsed;
    return true;
}

// The commands and options are written out by hand and must be kept in step with kCommands and
// kOptions; only the picture extensions are asked of the import code. That paragraph goes through
// Wrapped because its length varies, and the 28 spaces in the literals match kIndent there.
std::string UsageText() {
    return std::string("Usage: morvex-tool COMMAND ARGUMENTS\n"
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
           "                            in IN into the faces and save them in the game files;\n"
           "                            pictures in IN it does not look for are named\n"
           "      [--fit] [--dither none|diffuse] [--strength P]\n") +
           Wrapped("--fit also takes " + picture::ReadablePictureExtensionsText(true) +
                   " files of any size: fitted (cover, centered) and mapped onto the palette (diffuse by default); "
                   "a 256-color bitmap of the exact size still goes in as it is; --strength 0-100 sets how far "
                   "diffusion makes up each pixel's error (default 100; 0 is none)") +
           "  export ... --format png   indexed PNG files \"000L.png\" ... (default: bmp)\n"
           "  sheet DIR OUT.png --size SIZE [--columns N] [--from N] [--to M]\n"
           "                            one PNG showing the faces in a grid under their labels\n"
           "  diff A B [--size SIZE] [--sheet OUT.png]\n"
           "                            the faces (per size, and face points) that differ between\n"
           "                            two game directories or backup folders, a line each;\n"
           "                            --sheet draws them, A above B (exit 0 the same, 1 they\n"
           "                            differ, 2 trouble)\n"
           "  pack DIR OUT.mvxpack --base BASE [--faces LIST] [--title T] [--author A] [--note N]\n"
           "                            a face pack of the faces of DIR that differ from BASE (a\n"
           "                            game directory or backup folder), or of the whole faces\n"
           "                            LIST names (numbers and labels: 12,40-45,[800])\n"
           "  apply DIR PACK [--dry-run] [--force]\n"
           "                            apply a pack face by face and size: what still is the pack's\n"
           "                            base is replaced, what already is the pack's is left, and a\n"
           "                            conflict (changed here too) is named and left alone unless\n"
           "                            --force; --dry-run only says what would happen\n"
           "  info PACK                 what a pack holds, and whether every member checks\n"
           "  palette OUT               write the game's palette for image editors, by OUT's\n"
           "                            extension: .gpl (GIMP), .act (Photoshop) or .pal (JASC)\n"
           "\n"
           "Options:\n"
           "  --size large|small|tiny   the face size: 240x240 (L), 64x80 (S) or 32x40 (T)\n"
           "  --from N, --to M          the first and last face number (default: all faces);\n"
           "                            numbers are positions 0-835, so the face labeled [800]\n"
           "                            is number 786\n"
           "  -h, --help, /?            show this text\n"
           "  --                        end of the options: what follows are the command\n"
           "                            and its folders, even when they begin with '-'\n"
           "\n"
           "An option may be given once. Every message is one line.\n"
           "\n"
           "Saves go through a journal in the user's data folder (Morvex/journals); a\n"
           "command on a game directory first completes a save that was cut off there or\n"
           "whose writes failed. No output is ever written through a link or over a game\n"
           "file; an export names how many files it replaced.\n"
           "Exit status: 0 done, 1 something could not be done (it is named),\n"
           "2 a bad command line (nothing was changed).\n";
}

}  // namespace morvex::tool
