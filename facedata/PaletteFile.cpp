#include "facedata/PaletteFile.h"

#include <cctype>
#include <cstdio>

#include "facedata/FaceFormat.h"
#include "platform/Paths.h"

namespace morvex {
namespace {

constexpr int kEntries = kPaletteEntries;
// The name GIMP shows in its palette list, and the columns of its grid.
constexpr const char* kGimpName = "Morvex game palette";
constexpr int kGimpColumns = 16;

void AppendText(std::vector<uint8_t>& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

std::string Line(const char* format, int red, int green, int blue, int index = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, red, green, blue, index);
    return text;
}

}  // namespace

std::optional<PaletteFileFormat> PaletteFormatOf(const std::filesystem::path& path) {
    std::string extension = PathText(path.extension());
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".gpl") return PaletteFileFormat::Gimp;
    if (extension == ".act") return PaletteFileFormat::Photoshop;
    if (extension == ".pal") return PaletteFileFormat::Jasc;
    return std::nullopt;
}

std::vector<uint8_t> PaletteFileBytes(const uint8_t* palette, PaletteFileFormat format) {
    std::vector<uint8_t> bytes;
    switch (format) {
        case PaletteFileFormat::Gimp:
            // GIMP's own layout: right-aligned channels, a tab, the entry's name.
            AppendText(bytes, std::string("GIMP Palette\nName: ") + kGimpName + "\nColumns: " +
                                  std::to_string(kGimpColumns) + "\n#\n");
            for (int i = 0; i < kEntries; ++i)
                AppendText(bytes, Line("%3d %3d %3d\tIndex %d\n", palette[4 * i + 2], palette[4 * i + 1],
                                       palette[4 * i], i));
            break;
        case PaletteFileFormat::Photoshop:
            // 256 entries of red, green, blue and nothing else: every version reads it.
            for (int i = 0; i < kEntries; ++i)
                for (int channel : {2, 1, 0}) bytes.push_back(palette[4 * i + channel]);
            break;
        case PaletteFileFormat::Jasc:
            // Lines end in CR LF, as Paint Shop Pro writes them.
            AppendText(bytes, "JASC-PAL\r\n0100\r\n" + std::to_string(kEntries) + "\r\n");
            for (int i = 0; i < kEntries; ++i)
                AppendText(bytes, Line("%d %d %d\r\n", palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]));
            break;
    }
    return bytes;
}

WriteResult WritePaletteFile(const std::filesystem::path& path, const uint8_t* palette, PaletteFileFormat format) {
    const std::vector<uint8_t> bytes = PaletteFileBytes(palette, format);
    return WriteWholeFile(path, bytes.data(), bytes.size(), OpenMode::CreateWrite);
}

}  // namespace morvex
