// What the journal folder keeps beyond the journals of saves to complete:
// parts of journals a save never finished, and journals set aside.
#include <algorithm>
#include <ctime>

#include "facedata/SaveJournal.h"
#include "facedata/SaveJournalFiles.h"
#include "platform/Paths.h"

namespace morvex {

namespace fs = std::filesystem;

namespace {

using journal::kJournalSuffix;
using journal::kPartSuffix;

bool IsPart(const std::string& name) {
    return name.find(std::string(kJournalSuffix) + kPartSuffix) != std::string::npos;
}

// The game directory a journal or a part names in its header (as text),
// when it has a whole one.
std::optional<std::string> GameDirOf(const fs::path& path) {
    const std::optional<std::vector<uint8_t>> start = journal::ReadJournalFile(path, journal::kMaxHeaderBytes);
    if (!start) return std::nullopt;
    const std::optional<SaveJournal> header = journal::DecodeSaveJournalHeader(start->data(), start->size());
    if (!header) return std::nullopt;
    return header->gameDir;
}

// When a leftover came to be: a part when it was last written, a journal
// set aside when that happened.
std::optional<int64_t> LeftSince(const fs::path& folder, const std::string& name) {
    if (IsPart(name)) return ModifiedTime(folder / PathFromText(name));
    if (const std::optional<std::time_t> aside = journal::SetAsideTime(name)) return int64_t(*aside);
    return std::nullopt;
}

}  // namespace

std::vector<SetAsideJournal> SetAsideJournals(const fs::path& gameDir) {
    std::vector<SetAsideJournal> found;
    const fs::path folder = journal::JournalFolder();
    const fs::path own = SaveJournalPath(gameDir);
    if (folder.empty() || own.empty()) return found;
    const std::string ownStem = journal::FileNameOf(own).substr(0, journal::FileNameOf(own).size() -
                                                                      std::string(kJournalSuffix).size());
    const std::string canonical = PathText(CanonicalFolder(gameDir));
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : ListFolder(folder)) {
        const std::optional<std::time_t> aside = journal::SetAsideTime(name);
        if (!aside) continue;
        const fs::path path = folder / PathFromText(name);
        if (name.rfind(ownStem + journal::kSetAsideMark, 0) != 0 && GameDirOf(path) != canonical) continue;
        found.push_back({path, std::max<int64_t>(0, int64_t(now) - int64_t(*aside))});
    }
    std::sort(found.begin(), found.end(),
              [](const SetAsideJournal& a, const SetAsideJournal& b) { return a.ageSeconds > b.ageSeconds; });
    return found;
}

int RemoveJournalLeftovers() {
    const fs::path folder = journal::JournalFolder();
    if (folder.empty()) return 0;
    const int64_t now = int64_t(std::time(nullptr));
    int removed = 0;
    for (const std::string& name : ListFolder(folder)) {
        const std::optional<int64_t> since = LeftSince(folder, name);
        if (!since) continue;  // a journal of a save still to complete, or no file of ours
        const fs::path path = folder / PathFromText(name);
        bool gone = now - *since > kJournalLeftoverSeconds;
        if (!gone) {
            const std::optional<std::string> gameDir = GameDirOf(path);
            gone = gameDir && CheckFolder(PathFromText(*gameDir), false) == FolderProblem::Missing;
        }
        if (gone && RemoveFile(path)) ++removed;
    }
    return removed;
}

}  // namespace morvex
