/*
 * Reads the picture options in two stages. ParsePictureOption judges one value by itself and
 * writes its field only when the value is good; it is the last stop for names nobody else took,
 * hence its message for an unknown option. CheckPictureOptions compares the options with each
 * other and so has to run after every value has been read.
 */
#include "tools/PictureArguments.h"

#include <cctype>
#include <cstdlib>

namespace morvex::tool {

bool ParsePictureOption(const std::string& name, const std::string& value, Arguments* parsed, std::string* error) {
    if (name == "fit") {
        if (!value.empty()) {
            *error = "--fit takes no value";
            return false;
        }
        parsed->fit = true;
        return true;
    }
    if (name == "dither") {
        if (value != "none" && value != "diffuse") {
            *error = "unknown dither '" + Shown(value) + "' (use none or diffuse)";
            return false;
        }
        parsed->dither = value;
        return true;
    }
    if (name == "strength") {
        // The length is limited before atoi, so the number cannot overflow. Since 0 is a valid
        // strength, -1 stands for text that is no number: "+5" and "1000" fail through it, "101"
        // fails on the range.
        bool digits = !value.empty() && value.size() <= 3;
        for (char c : value) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        const int strength = digits ? std::atoi(value.c_str()) : -1;
        if (strength < 0 || strength > 100) {
            *error = "--strength needs a percentage from 0 to 100, not '" + value + "'";
            return false;
        }
        parsed->strength = strength;
        return true;
    }
    if (name == "format") {
        if (value != "bmp" && value != "png") {
            *error = "unknown format '" + Shown(value) + "' (use bmp or png)";
            return false;
        }
        parsed->format = value;
        return true;
    }
    if (name == "columns") {
        bool digits = !value.empty() && value.size() <= 4;
        for (char c : value) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        // Here 0 can stand for bad text, as the smallest number allowed is 1.
        const int columns = digits ? std::atoi(value.c_str()) : 0;
        if (columns < 1 || columns > 836) {
            *error = "--columns needs a number from 1 to 836, not '" + Shown(value) + "'";
            return false;
        }
        parsed->columns = columns;
        return true;
    }
    *error = "unknown option '--" + Shown(name) + "'";
    return false;
}

bool CheckPictureOptions(const Arguments& parsed, std::string* error) {
    // Which command takes which option is settled by the option table.
    if (parsed.dither && !parsed.fit) {
        *error = "--dither needs --fit";
        return false;
    }
    if (parsed.strength && !parsed.fit) {
        *error = "--strength needs --fit";
        return false;
    }
    // A --strength without --dither passes, because an empty optional is not equal to "none" and
    // ImportFaceFiles then diffuses by default.
    if (parsed.strength && parsed.dither == "none") {
        *error = "--strength needs --dither diffuse";
        return false;
    }
    return true;
}

}  // namespace morvex::tool
