/*
 * Checks the face pack options, stores them in Arguments and reads face lists into items.
 * ParsePackOption expects a name that IsPackOption accepts. It runs a list through ParseFaceList
 * to reject a bad one but keeps the text, which is parsed again when the faces are looked up. A
 * rejected value leaves its field unchanged and a message in error.
 */
#include "tools/PackArguments.h"

#include <cctype>
#include <cstdlib>

#include "facepack/PackFormat.h"

namespace morvex::tool {
namespace {

// "12" or "[800]": at most four digits.
std::optional<FaceListEnd> ParseEnd(const std::string& text) {
    FaceListEnd end;
    std::string digits = text;
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        end.label = true;
        digits = text.substr(1, text.size() - 2);
    }
    // At most four digits keep the value within 0-9999, so atoi cannot overflow; "" and "[]" hold
    // no digit and are refused.
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    end.value = std::atoi(digits.c_str());
    return end;
}

// The limit counts bytes, not characters; a value of exactly that many still fits.
bool SetText(const std::string& name, const std::string& value, size_t most, std::string* field, std::string* error) {
    if (value.size() > most) {
        *error = "--" + name + " is over " + std::to_string(most) + " bytes";
        return false;
    }
    *field = value;
    return true;
}

}  // namespace

std::optional<std::vector<FaceListItem>> ParseFaceList(const std::string& text) {
    std::vector<FaceListItem> items;
    size_t start = 0;
    // The <= gives an empty last item its turn: "12," has size 3 and start 3, so "" is parsed and
    // the list refused. After a last item start is size + 1 and the loop ends.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        const size_t dash = item.find('-');
        const std::optional<FaceListEnd> first = ParseEnd(item.substr(0, dash));
        // Without a dash one end serves as both. The split is at the first dash, so "40-45-50"
        // leaves "45-50", which is no number.
        const std::optional<FaceListEnd> last = dash == std::string::npos ? first : ParseEnd(item.substr(dash + 1));
        if (!first || !last) return std::nullopt;
        items.push_back({*first, *last});
        start = comma + 1;
    }
    return items;
}

bool IsPackOption(const std::string& name) {
    for (const char* option : {"sheet", "base", "faces", "title", "author", "note", "dry-run", "force"})
        if (name == option) return true;
    return false;
}

bool ParsePackOption(const std::string& name, const std::string& value, Arguments* parsed, std::string* error) {
    if (name == "dry-run" || name == "force") {
        (name == "force" ? parsed->force : parsed->dryRun) = true;
        return true;
    }
    // The three texts come before the test for an empty value, so an empty title, author or note
    // is accepted.
    if (name == "title") return SetText(name, value, facepack::kMaxTitleBytes, &parsed->title, error);
    if (name == "author") return SetText(name, value, facepack::kMaxAuthorBytes, &parsed->author, error);
    if (name == "note") return SetText(name, value, facepack::kMaxNoteBytes, &parsed->note, error);
    // An empty value was given (--faces ''): it names no face and no file.
    if (value.empty()) {
        *error = "--" + name + " is empty: " +
                 (name == "faces" ? std::string("it names no face (give numbers and labels such as 12,40-45,[800])")
                                  : std::string("it names no file or folder"));
        return false;
    }
    if (name == "faces") {
        if (!ParseFaceList(value)) {
            *error = "--faces needs face numbers and labels such as 12,40-45,[800], not '" + value + "'";
            return false;
        }
        parsed->faces = value;
        return true;
    }
    (name == "sheet" ? parsed->sheet : parsed->base) = value;
    return true;
}

}  // namespace morvex::tool
