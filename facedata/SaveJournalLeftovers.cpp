// What the journal folder keeps beyond the journals of saves to complete:
// parts of journals a save never finished, and journals set aside.
#include <algorithm>
#include <ctime>

#include "facedata/SaveJournal.h"
#include "facedata/SaveJournalFiles.h"

namespace morvex {
namespace {

using journal::kJournalSuffix;
using journal::kPartSuffix;

bool IsPart(const std::string& name) {
    return name.find(std::string(kJournalSuffix) + kPartSuffix) != std::string::npos;
}

// The game directory a journal or a part names in its header, when it has
// a whole one.
std::optional<std::string> GameDirOf(const std::string& path) {
    const std::optional<std::vector<uint8_t>> start = journal::ReadJournalFile(path, journal::kMaxHeaderBytes);
    if (!start) return std::nullopt;
    const std::optional<SaveJournal> header = journal::DecodeSaveJournalHeader(start->data(), start->size());
    if (!header) return std::nullopt;
    return header->gameDir;
}

// When a leftover came to be: a part when it was last written, a journal
// set aside when that happened.
std::optional<int64_t> LeftSince(const std::string& folder, const std::string& name) {
    if (IsPart(name)) return ModifiedTime(folder + name);
    if (const std::optional<std::time_t> aside = journal::SetAsideTime(name)) return int64_t(*aside);
    return std::nullopt;
}

}  // namespace

std::vector<SetAsideJournal> SetAsideJournals(const std::string& gameDir) {
    std::vector<SetAsideJournal> found;
    const std::string folder = journal::JournalFolder();
    const std::string own = SaveJournalPath(gameDir);
    if (folder.empty() || own.empty()) return found;
    const std::string ownStem = journal::FileNameOf(own).substr(0, journal::FileNameOf(own).size() -
                                                                      std::string(kJournalSuffix).size());
    const std::string canonical = CanonicalFolder(gameDir);
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : ListFolder(folder)) {
        const std::optional<std::time_t> aside = journal::SetAsideTime(name);
        if (!aside) continue;
        if (name.rfind(ownStem + journal::kSetAsideMark, 0) != 0 && GameDirOf(folder + name) != canonical) continue;
        found.push_back({folder + name, std::max<int64_t>(0, int64_t(now) - int64_t(*aside))});
    }
    std::sort(found.begin(), found.end(),
              [](const SetAsideJournal& a, const SetAsideJournal& b) { return a.ageSeconds > b.ageSeconds; });
    return found;
}

int RemoveJournalLeftovers() {
    const std::string folder = journal::JournalFolder();
    if (folder.empty()) return 0;
    const int64_t now = int64_t(std::time(nullptr));
    int removed = 0;
    for (const std::string& name : ListFolder(folder)) {
        const std::optional<int64_t> since = LeftSince(folder, name);
        if (!since) continue;  // a journal of a save still to complete, or no file of ours
        bool gone = now - *since > kJournalLeftoverSeconds;
        if (!gone) {
            const std::optional<std::string> gameDir = GameDirOf(folder + name);
            gone = gameDir && CheckFolder(*gameDir, false) == FolderProblem::Missing;
        }
        if (gone && RemoveFile(folder + name)) ++removed;
    }
    return removed;
}

}  // namespace morvex
