// The test made before the game files are used: can the face archives be
// read, do their sizes and headers match the game's, and how many faces do
// they hold.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "facedata/FaceStore.h"

namespace morvex {

// Why an archive did not open, for the line under the check's message. A
// game directory that cannot be reached is named as such, not as a missing
// or unreadable file.
CheckProblem ProblemOfOpen(OpenFailure failure, const std::filesystem::path& gameDir) {
    switch (CheckFolder(gameDir, false)) {
        case FolderProblem::Denied: return CheckProblem::FolderDenied;
        case FolderProblem::LinkLoop: return CheckProblem::LinkLoop;
        case FolderProblem::NameTooLong: return CheckProblem::NameTooLong;
        default: break;
    }
    switch (failure) {
        case OpenFailure::Missing: return CheckProblem::Missing;
        case OpenFailure::Held: return CheckProblem::InUse;
        case OpenFailure::LinkLoop: return CheckProblem::LinkLoop;
        case OpenFailure::NameTooLong: return CheckProblem::NameTooLong;
        default: return CheckProblem::Unreadable;
    }
}

namespace {

// One archive's part of the check: its record count (at most the set's),
// and what is not the game's about it: its size, or else a header that
// does not give the file's size. Sizes are compared in 64 bits: a file
// 4 GiB too long is not the game's either, though the low 32 bits of its
// size match its header.
int ArchiveRecords(const OsFile& file, FaceSet set, FaceSize size, CheckProblem* mismatch) {
    const int64_t fileSize = std::max<int64_t>(file.Size(), 0);
    uint8_t headerBytes[kArchiveHeaderBytes] = {};
    file.ReadAt(0, headerBytes, sizeof headerBytes);
    uint32_t header = 0;
    for (int b = 0; b < kArchiveHeaderBytes; ++b) header |= uint32_t(headerBytes[b]) << (8 * b);
    *mismatch = fileSize != ExpectedArchiveBytes(set, size) ? CheckProblem::WrongSize
                : int64_t(header) != fileSize               ? CheckProblem::HeaderMismatch
                                                            : CheckProblem::None;
    if (fileSize < kArchiveHeaderBytes) return 0;
    return int(std::min<int64_t>((fileSize - kArchiveHeaderBytes) / RecordBytes(size), SetFaceCount(set)));
}

}  // namespace

CheckResult FaceStore::RunCheck(const std::filesystem::path& gameDir, const ArchiveOpener& open) {
    CheckResult result;
    m_baseCount = 0;
    m_expansionCount = 0;

    // Each set counts the faces its shortest archive holds; a set whose
    // archives cannot all be opened counts none, and stops at the first it
    // cannot open. The first archive found of the wrong size is the one named.
    CheckFailure firstMismatch;
    auto countSet = [&](FaceSet set, CheckFailure* openFailure) {
        int count = SetFaceCount(set);
        for (FaceSize size : kAllFaceSizes) {
            const FaceFileId id = ArchiveFile(set, size);
            OpenFailure failure = OpenFailure::None;
            const OsFile* file = open(id, &failure);
            if (!file) {
                *openFailure = CheckFailure{ProblemOfOpen(failure, gameDir), id};
                return -1;
            }
            CheckProblem mismatch = CheckProblem::None;
            count = std::min(count, ArchiveRecords(*file, set, size, &mismatch));
            if (mismatch != CheckProblem::None) {
                result.formatMismatch = true;
                if (firstMismatch.problem == CheckProblem::None) firstMismatch = CheckFailure{mismatch, id};
            }
        }
        return count;
    };

    CheckFailure baseOpenFailure;
    const int base = countSet(FaceSet::Base, &baseOpenFailure);
    if (base >= 0) {
        result.baseOpened = true;
        m_baseCount = base;
        // An expansion that cannot be opened is no fault: the game may lack it.
        CheckFailure expansionOpenFailure;
        m_expansionCount = std::max(countSet(FaceSet::Expansion, &expansionOpenFailure), 0);
        result.failure = firstMismatch;
    } else {
        result.formatMismatch = false;  // the error alone is reported
        result.failure = baseOpenFailure;
    }
    BuildLabels();
    return result;
}

CheckResult FaceStore::CheckFiles(const std::filesystem::path& gameDir) {
    OsFile file;
    return RunCheck(gameDir, [&](FaceFileId id, OpenFailure* failure) -> const OsFile* {
        if (file.Open(ResolveNoCase(gameDir, std::string(FaceFileName(id))), OpenMode::CheckRead)) return &file;
        *failure = file.LastFailure();
        return nullptr;
    });
}

CheckResult FaceStore::CheckHeldFiles() {
    CheckResult result = RunCheck(m_gameDir, [&](FaceFileId id, OpenFailure* failure) -> const OsFile* {
        const OsFile& file = m_files[size_t(id)];
        if (file.IsOpen()) return &file;
        *failure = m_openFailures[size_t(id)];
        return nullptr;
    });
    // A base archive that is another game file under a second name is
    // named as such, not as unreadable.
    if (!result.baseOpened && FileProblem(result.failure.file).problem == CheckProblem::SameFile)
        result.failure = FileProblem(result.failure.file);
    return result;
}

}  // namespace morvex
