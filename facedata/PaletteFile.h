// The game's palette as a file for image editors: a GIMP palette (".gpl"),
// a Photoshop colour table (".act") or a JASC palette (".pal", Paint Shop
// Pro, Aseprite and most pixel editors), chosen by the name's extension.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsFile.h"

namespace morvex {

enum class PaletteFileFormat { Gimp, Photoshop, Jasc };

// The format a file name's extension asks for (in any letter case);
// nothing for any other extension.
std::optional<PaletteFileFormat> PaletteFormatOf(const std::filesystem::path& path);
// ".gpl, .act or .pal": the extensions PaletteFormatOf knows, for messages.
inline constexpr const char* kPaletteExtensionsText = ".gpl, .act or .pal";

// The file's bytes for a palette of 256 entries (blue, green, red, 0 each).
std::vector<uint8_t> PaletteFileBytes(const uint8_t* palette, PaletteFileFormat format);

// Writes the palette as every output file is written (never through a link,
// never over a game file; a file cut short is removed).
WriteResult WritePaletteFile(const std::filesystem::path& path, const uint8_t* palette, PaletteFileFormat format);

}  // namespace morvex
