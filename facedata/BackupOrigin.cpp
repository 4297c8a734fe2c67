/*
 * Records which game directory a backup was made from, as lines of text, and later decides whether
 * a backup belongs to a given directory. On the way out, OriginOf gathers paths and identities,
 * BackupOriginText turns them into lines and WriteBackupOrigin stores them. On the way back,
 * ReadBackupOrigin loads the text, ParseBackupOrigin checks it and KinshipOf compares the result
 * with a directory as it is now. The writing and the parsing must change together, since a
 * malformed line of a known key voids the whole origin.
 */
#include "facedata/BackupOrigin.h"

#include <charconv>

#include "facedata/FaceFormat.h"
#include "platform/Paths.h"

namespace morvex {
namespace {

// Compared as a whole line, so changing it makes origins already on disk read as nothing and their
// kinship Unknown.
constexpr const char* kFirstLine = "Morvex backup origin 1";
// An origin file is a few hundred bytes; anything much larger is not one.
constexpr int64_t kMaxOriginBytes = 64 * 1024;

// A path on one line: backslashes, line feeds and carriage returns escaped.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Undoes Escaped; a lone backslash at the end or an unknown escape gives nothing rather than a
// guessed path.
std::optional<std::string> Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Consumes the escaped character too, so an escaped backslash followed by n yields a
        // backslash and an n, not a line feed.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

std::string IdentityText(const FileIdentity& id) { return std::to_string(id.device) + " " + std::to_string(id.file); }

// Splits "a b c" at single spaces.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t space = line.find(' ', start);
        // For the last word space is npos, and the huge length is cut to the end of the line. Two
        // spaces in a row give an empty word, which the callers' word counts or ReadNumber then
        // refuse.
        words.push_back(line.substr(start, space - start));
        if (space == std::string::npos) return words;
        start = space + 1;
    }
}

// The whole text must be one number that fits the type: "12x" stops before the x and fails, though
// value may already hold 12.
template <typename Number>
bool ReadNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && at == end;
}

bool ReadIdentity(const std::string& device, const std::string& file, FileIdentity& id) {
    return ReadNumber(device, id.device) && ReadNumber(file, id.file);
}

}  // namespace

// A file that cannot be opened or has no identity is left out without an error.
BackupOrigin OriginOf(const std::filesystem::path& gameDir) {
    BackupOrigin origin;
    origin.gameFolder = CanonicalFolder(gameDir);
    origin.folderIdentity = FolderIdentity(gameDir);
    for (std::string_view fileName : kFaceFileNames) {
        OsFile file;
        if (!file.Open(ResolveNoCase(gameDir, std::string(fileName)), OpenMode::ReadShared)) continue;
        const std::optional<FileIdentity> identity = file.Identity();
        if (identity) origin.files.push_back({std::string(fileName), *identity, file.Size()});
    }
    return origin;
}

std::string BackupOriginText(const BackupOrigin& origin) {
    std::string text = std::string(kFirstLine) + "\n";
    text += "folder " + Escaped(PathText(origin.gameFolder)) + "\n";
    if (origin.folderIdentity) text += "folder-identity " + IdentityText(*origin.folderIdentity) + "\n";
    // The name is written unescaped, so a space in it would make five words where the parser
    // demands four.
    for (const BackupOriginFile& file : origin.files)
        text += "file " + file.name + " " + IdentityText(file.identity) + " " + std::to_string(file.size) + "\n";
    return text;
}

std::optional<BackupOrigin> ParseBackupOrigin(const std::string& text) {
    BackupOrigin origin;
    bool first = true, folder = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed still counts; start then passes the size and ends the
        // loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a copy that went through an editor
        if (first) {
            if (line != kFirstLine) return std::nullopt;
            first = false;
            continue;
        }
        // Only the first space splits, so a folder path keeps its own spaces.
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space), rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "folder") {
            const std::optional<std::string> path = Unescaped(rest);
            if (!path || path->empty()) return std::nullopt;
            origin.gameFolder = PathFromText(*path);
            folder = true;
        } else if (key == "folder-identity") {
            const std::vector<std::string> words = Words(rest);
            FileIdentity id;
            if (words.size() != 2 || !ReadIdentity(words[0], words[1], id)) return std::nullopt;
            origin.folderIdentity = id;
        } else if (key == "file") {
            const std::vector<std::string> words = Words(rest);
            BackupOriginFile file;
            if (words.size() != 4 || !ReadIdentity(words[1], words[2], file.identity) || !ReadNumber(words[3], file.size))
                return std::nullopt;
            file.name = words[0];
            origin.files.push_back(file);
        }
        // Lines of other keys are a later version's additions: passed over.
    }
    // Refuses empty text and one without a folder line, as KinshipOf falls back on the path; the
    // folder identity may be missing.
    if (first || !folder) return std::nullopt;
    return origin;
}

WriteResult WriteBackupOrigin(const std::filesystem::path& backupFolder, const BackupOrigin& origin) {
    const std::string text = BackupOriginText(origin);
    return WriteWholeFile(backupFolder / kBackupOriginFileName, text.data(), text.size(), OpenMode::CreateNew, true);
}

std::optional<BackupOrigin> ReadBackupOrigin(const std::filesystem::path& backupFolder) {
    OsFile file;
    if (!file.Open(backupFolder / kBackupOriginFileName, OpenMode::ReadShared)) return std::nullopt;
    const int64_t size = file.Size();
    // Checked before the buffer is allocated: 65536 bytes are still read, 65537 are not.
    if (size <= 0 || size > kMaxOriginBytes) return std::nullopt;
    std::string text(size_t(size), '\0');
    if (file.ReadAt(0, text.data(), text.size()) != size) return std::nullopt;
    return ParseBackupOrigin(text);
}

BackupKinship KinshipOf(const std::optional<BackupOrigin>& origin, const std::filesystem::path& gameDir) {
    if (!origin) return BackupKinship::Unknown;
    // The same folder, though it was renamed or moved on its volume, or the
    // same path, though the folder was made anew (the game installed again).
    const std::optional<FileIdentity> folder = FolderIdentity(gameDir);
    // Two empty optionals compare equal, so without the first test a missing identity on both
    // sides would pass for the same folder.
    if (folder && origin->folderIdentity == folder) return BackupKinship::ThisGame;
    return origin->gameFolder == CanonicalFolder(gameDir) ? BackupKinship::ThisGame : BackupKinship::OtherGame;
}

}  // namespace morvex
