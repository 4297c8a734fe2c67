// Where journals live, and completing an interrupted save from its journal.
#include "facedata/SaveJournal.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <map>
#include <set>
#include <utility>

#include "facedata/GameFileLock.h"
#include "facedata/SaveJournalFiles.h"
#include "platform/Paths.h"

namespace morvex {

namespace fs = std::filesystem;

namespace {

using journal::EndsWith;
using journal::kJournalSuffix;
using journal::kSetAsideMark;

// A short, readable part of the directory's own name for the journal's name.
std::string NamePart(const std::string& canonical) {
    size_t end = canonical.size();
    while (end > 0 && (canonical[end - 1] == '/' || canonical[end - 1] == '\\')) --end;
    size_t begin = end;
    while (begin > 0 && canonical[begin - 1] != '/' && canonical[begin - 1] != '\\') --begin;
    std::string part;
    for (size_t i = begin; i < end && part.size() < 32; ++i) {
        const char c = canonical[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        part += plain ? c : '_';
    }
    return part.empty() ? std::string("game") : part;
}

std::string Hex64(uint64_t v) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) text[size_t(i)] = kDigits[v & 0xF];
    return text;
}

uint64_t Fnv1a64(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

// The number of the label of the face a record belongs to (0-785, 800-849).
int FaceLabelOf(const JournalRecord& record) {
    const int id = int(record.file);
    if (record.file == FaceFileId::BasePoints) return int(record.offset / kFacePointBytes);
    if (record.file == FaceFileId::ExpansionPoints) return kExpansionLabelFirst + int(record.offset / kFacePointBytes);
    const FaceSize size = FaceSize(id % 3);
    const int index = int((record.offset - RecordPixelOffset(size, 0)) / RecordBytes(size));
    return id < 3 ? index : kExpansionLabelFirst + index;
}

std::vector<int> Sorted(const std::set<int>& labels) { return std::vector<int>(labels.begin(), labels.end()); }

JournalOutcome SetAside(const fs::path& path, JournalProblem problem) {
    JournalOutcome outcome;
    outcome.problem = problem;
    const fs::path aside = journal::SetAsideName(path, std::time(nullptr));
    if (ReplaceFile(path, aside)) {
        outcome.state = JournalState::SetAside;
        outcome.path = aside;
    } else {
        outcome.state = JournalState::NotApplied;
        outcome.path = path;
    }
    return outcome;
}

JournalOutcome Waiting(const fs::path& path, JournalProblem problem) {
    JournalOutcome outcome;
    outcome.state = JournalState::NotApplied;
    outcome.problem = problem;
    outcome.path = path;
    return outcome;
}

// What a record's place in its file holds now.
struct RecordFound {
    bool readable = false;
    bool newOnly = false;  // some block holds the new bytes only
    bool oldOnly = false;  // some block holds the old bytes only
    bool other = false;    // some block holds neither
    bool AllNew() const { return readable && !other && !oldOnly; }
    bool AllOld() const { return readable && !other && !newOnly; }
};

RecordFound Look(const JournalRecord& record, const OsFile& file, std::vector<uint8_t>& buffer) {
    RecordFound found;
    buffer.resize(record.bytes.size());
    if (file.ReadAt(record.offset, buffer.data(), buffer.size()) != int64_t(buffer.size())) {
        found.other = true;
        return found;
    }
    found.readable = true;
    const std::vector<uint64_t> now = JournalBlockHashes(record.offset, buffer.data(), buffer.size());
    for (size_t b = 0; b < now.size(); ++b) {
        const bool isNew = b < record.written.size() && now[b] == record.written[b];
        const bool isOld = b < record.replaced.size() && now[b] == record.replaced[b];
        found.newOnly = found.newOnly || (isNew && !isOld);
        found.oldOnly = found.oldOnly || (isOld && !isNew);
        found.other = found.other || (!isNew && !isOld);
    }
    return found;
}

// Whether the files hold what this journal's save can have left: every
// block old or new, except that a save cut off (not one that ran to its
// end) may have left anything in the one record it was writing, the first
// not wholly new, after which every record is still old. Fills the faces
// half written and those holding other bytes.
bool IsOwnSave(const SaveJournal& journal, const std::vector<RecordFound>& found, JournalOutcome& outcome) {
    std::vector<size_t> others;
    for (size_t i = 0; i < found.size(); ++i)
        if (found[i].other) others.push_back(i);
    bool own = others.empty();
    if (others.size() == 1 && !journal.ended) {
        const size_t cut = others[0];
        own = std::all_of(found.begin(), found.begin() + long(cut), [](const RecordFound& f) { return f.AllNew(); }) &&
              std::all_of(found.begin() + long(cut) + 1, found.end(), [](const RecordFound& f) { return f.AllOld(); });
    }
    // A face is half written when some of its bytes are new and some old.
    std::map<int, std::pair<bool, bool>> faces;  // label: some new, some old
    std::set<int> otherLabels;
    for (size_t i = 0; i < found.size(); ++i) {
        const int label = FaceLabelOf(journal.records[i]);
        auto& [someNew, someOld] = faces[label];
        if (found[i].other && !own) {
            otherLabels.insert(label);
            continue;
        }
        someNew = someNew || found[i].newOnly;
        someOld = someOld || found[i].oldOnly || found[i].other;
    }
    std::set<int> halfWritten;
    for (const auto& [label, parts] : faces)
        if (parts.first && parts.second && !otherLabels.count(label)) halfWritten.insert(label);
    outcome.faceLabels = Sorted(halfWritten);
    outcome.otherLabels = Sorted(otherLabels);
    return own;
}

// Applies a decoded journal of these files (their identities and sizes
// already found to agree) through the held files: only to the bytes it was
// written against, and only what is not there yet.
JournalOutcome ApplyJournal(const SaveJournal& journal, const fs::path& path, std::array<OsFile, kFaceFileCount>& files) {
    std::vector<RecordFound> found;
    found.reserve(journal.records.size());
    std::vector<uint8_t> buffer;
    for (const JournalRecord& record : journal.records) found.push_back(Look(record, files[size_t(record.file)], buffer));
    JournalOutcome judged;
    if (!IsOwnSave(journal, found, judged)) {
        JournalOutcome outcome = SetAside(path, JournalProblem::OtherFiles);
        outcome.faceLabels = judged.faceLabels;
        outcome.otherLabels = judged.otherLabels;
        return outcome;
    }
    for (int i = 0; i < kFaceFileCount; ++i) {
        if (journal.sizes[size_t(i)] >= 0 && !files[size_t(i)].IsWritable()) {
            JournalOutcome outcome = Waiting(path, JournalProblem::FilesUnwritable);
            outcome.faceLabels = judged.faceLabels;
            return outcome;
        }
    }
    bool written = true;
    int rewritten = 0;
    std::array<bool, kFaceFileCount> touched{};
    for (size_t i = 0; i < journal.records.size(); ++i) {
        if (found[i].AllNew()) continue;
        const JournalRecord& record = journal.records[i];
        written = files[size_t(record.file)].WriteAt(record.offset, record.bytes.data(), record.bytes.size()) && written;
        touched[size_t(record.file)] = true;
        ++rewritten;
    }
    for (int i = 0; i < kFaceFileCount; ++i)
        if (touched[size_t(i)]) written = files[size_t(i)].Flush() && written;
    // Kept for the next opening; the records are written whole each time.
    if (!written) {
        JournalOutcome outcome = Waiting(path, JournalProblem::FilesUnwritable);
        outcome.faceLabels = judged.faceLabels;
        return outcome;
    }
    RemoveFile(path);
    JournalOutcome outcome;
    outcome.state = JournalState::Completed;
    outcome.path = path;
    outcome.records = rewritten;
    return outcome;
}

// The identities of the held files, where they are open.
std::array<std::optional<FileIdentity>, kFaceFileCount> HeldIdentities(const HeldGameFiles& held) {
    std::array<std::optional<FileIdentity>, kFaceFileCount> identities;
    for (int i = 0; i < kFaceFileCount; ++i)
        if ((*held.files)[size_t(i)].IsOpen()) identities[size_t(i)] = (*held.files)[size_t(i)].Identity();
    return identities;
}

// True when the journal's own folder still holds every file it names: it is
// that folder's journal (a folder of hard links to the same files, or the
// same folder under another path), not one left behind by a rename.
bool StillAtItsFolder(const SaveJournal& journal) {
    const fs::path folder = PathFromText(journal.gameDir);
    for (int i = 0; i < kFaceFileCount; ++i) {
        if (journal.sizes[size_t(i)] < 0) continue;
        const std::optional<FileIdentity> there =
            IdentityOf(ResolveNoCase(folder, std::string(FaceFileName(FaceFileId(i)))));
        if (!there || *there != journal.identities[size_t(i)]) return false;
    }
    return true;
}

// A journal of these very files made while the folder had another path:
// the save was cut off before the folder was renamed or moved. It is
// completed like the folder's own, saying where it was made; until it can
// be, each opening names the faces that may be half written.
JournalOutcome CompleteMovedJournal(const fs::path& ownPath, const HeldGameFiles& held) {
    const fs::path folder = journal::JournalFolder();
    const auto identities = HeldIdentities(held);
    for (const std::string& name : ListFolder(folder)) {
        const fs::path path = folder / PathFromText(name);
        if (path == ownPath || !EndsWith(name, kJournalSuffix) || name.find(kSetAsideMark) != std::string::npos) continue;
        const std::optional<std::vector<uint8_t>> start = journal::ReadJournalFile(path, journal::kMaxHeaderBytes);
        const std::optional<SaveJournal> header =
            start ? journal::DecodeSaveJournalHeader(start->data(), start->size()) : std::nullopt;
        if (!header) continue;
        // Every file it names must be one of these, at the size it had.
        bool ours = false;
        for (int i = 0; i < kFaceFileCount; ++i) {
            if (header->sizes[size_t(i)] < 0) continue;
            ours = identities[size_t(i)] == header->identities[size_t(i)] &&
                   (*held.files)[size_t(i)].Size() == header->sizes[size_t(i)];
            if (!ours) break;
        }
        if (!ours || StillAtItsFolder(*header)) continue;

        // A journal cut off while it was written was never acted on: no face is touched.
        const std::optional<std::vector<uint8_t>> bytes = journal::ReadJournalFile(path);
        const std::optional<SaveJournal> journal = bytes ? DecodeSaveJournal(bytes->data(), bytes->size()) : std::nullopt;
        JournalOutcome outcome = journal ? ApplyJournal(*journal, path, *held.files) : SetAside(path, JournalProblem::Torn);
        outcome.movedFrom = PathFromText(header->gameDir);
        return outcome;
    }
    return JournalOutcome{};
}

}  // namespace

fs::path SaveJournalPath(const fs::path& gameDir) {
    const fs::path folder = journal::JournalFolder();
    if (folder.empty()) return {};
    const std::string canonical = PathText(CanonicalFolder(gameDir));
    return folder / PathFromText("save-" + NamePart(canonical) + "-" + Hex64(Fnv1a64(canonical)) + kJournalSuffix);
}

JournalOutcome CompleteSaveJournal(const fs::path& gameDir, const HeldGameFiles& held) {
    JournalOutcome outcome;
    const fs::path path = SaveJournalPath(gameDir);
    if (path.empty() || !held.files) return outcome;
    std::array<OsFile, kFaceFileCount>& files = *held.files;
    // Without the whole lock another program may be saving right now: its
    // journal is its own business.
    for (OpenFailure failure : held.failures)
        if (failure == OpenFailure::Held) return EntryExists(path) ? Waiting(path, JournalProblem::FilesHeld) : outcome;
    if (!EntryExists(path)) return CompleteMovedJournal(path, held);

    const std::optional<std::vector<uint8_t>> bytes = journal::ReadJournalFile(path);
    const std::optional<SaveJournal> journal = bytes ? DecodeSaveJournal(bytes->data(), bytes->size()) : std::nullopt;
    if (!journal) return SetAside(path, JournalProblem::Torn);
    if (journal->gameDir != PathText(CanonicalFolder(gameDir))) return SetAside(path, JournalProblem::OtherFiles);

    for (int i = 0; i < kFaceFileCount; ++i) {
        if (journal->sizes[size_t(i)] < 0) continue;
        const OsFile& file = files[size_t(i)];
        if (!file.IsOpen()) {
            if (held.failures[size_t(i)] == OpenFailure::Denied) return Waiting(path, JournalProblem::FilesUnwritable);
            return SetAside(path, JournalProblem::OtherFiles);
        }
        // Another installation copied or restored to this path has files of
        // other identities: the journal's bytes belong to files that are gone.
        if (file.Identity() != journal->identities[size_t(i)] || file.Size() != journal->sizes[size_t(i)])
            return SetAside(path, JournalProblem::OtherFiles);
    }
    return ApplyJournal(*journal, path, files);
}

JournalOutcome CompleteSaveJournal(const fs::path& gameDir) {
    std::array<OsFile, kFaceFileCount> files;
    return CompleteSaveJournal(gameDir, HeldGameFiles{&files, TakeGameFiles(gameDir, files).failures});
}

JournalOutcome SetAsideSaveJournal(const fs::path& gameDir) {
    const fs::path path = SaveJournalPath(gameDir);
    if (path.empty() || !EntryExists(path)) return JournalOutcome{};
    return SetAside(path, JournalProblem::OtherFiles);
}

// --- the journal folder's names ----------------------------------------------------

namespace journal {

std::string FileNameOf(const fs::path& path) { return PathText(path.filename()); }

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

fs::path SetAsideName(const fs::path& path, std::time_t when) {
    std::string stem = PathText(path);
    if (EndsWith(stem, kJournalSuffix)) stem.resize(stem.size() - std::string(kJournalSuffix).size());
    char time[32] = "";
    if (const std::tm* local = std::localtime(&when)) std::strftime(time, sizeof time, kSetAsideTimeFormat, local);
    stem += std::string(kSetAsideMark) + time;
    fs::path name = PathFromText(stem + kJournalSuffix);
    for (int n = 2; EntryExists(name) && n < 1000; ++n) name = PathFromText(stem + "-" + std::to_string(n) + kJournalSuffix);
    return name;
}

std::optional<std::time_t> SetAsideTime(const std::string& name) {
    const size_t mark = name.rfind(kSetAsideMark);
    if (mark == std::string::npos || !EndsWith(name, kJournalSuffix)) return std::nullopt;
    const std::string time = name.substr(mark + std::string(kSetAsideMark).size(), 15);  // YYYYMMDD-HHMMSS
    if (time.size() != 15 || time[8] != '-') return std::nullopt;
    for (size_t i = 0; i < time.size(); ++i)
        if (i != 8 && (time[i] < '0' || time[i] > '9')) return std::nullopt;
    auto number = [&](size_t at, size_t len) { return std::stoi(time.substr(at, len)); };
    std::tm local{};
    local.tm_year = number(0, 4) - 1900;
    local.tm_mon = number(4, 2) - 1;
    local.tm_mday = number(6, 2);
    local.tm_hour = number(9, 2);
    local.tm_min = number(11, 2);
    local.tm_sec = number(13, 2);
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    if (when == std::time_t(-1)) return std::nullopt;
    return when;
}

}  // namespace journal
}  // namespace morvex
