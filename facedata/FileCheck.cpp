// The test made before the game files are opened: can the face archives be
// read, do their sizes and headers match the game's, and how many faces do
// they hold.
#include <algorithm>
#include <cstdint>
#include <string>

#include "facedata/FaceStore.h"

namespace morvex {

namespace {
// Why a file that the check could not open stays closed.
CheckProblem OpenProblem(const std::string& path) {
    if (!PathExists(path)) return CheckProblem::Missing;
    // Readable when others may write it too: someone holds it for working.
    OsFile shared;
    if (!IsDirectory(path) && shared.Open(path, OpenMode::ReadShared)) return CheckProblem::InUse;
    return CheckProblem::Unreadable;
}
}  // namespace

int FaceStore::CheckArchive(const std::string& gameDir, FaceSet set, FaceSize size, bool& mismatch,
                            CheckFailure& failure) const {
    const FaceFileId id = ArchiveFile(set, size);
    const std::string path = ResolveNoCase(gameDir, std::string(FaceFileName(id)));
    OsFile file;
    if (!file.Open(path, OpenMode::CheckRead)) {
        failure = CheckFailure{OpenProblem(path), id};
        return -1;
    }
    // The archive's header holds 32 bits, so the size is compared in 32 bits too.
    const int64_t fullSize = file.Size();
    const uint32_t fileSize = fullSize < 0 ? 0 : uint32_t(uint64_t(fullSize) & 0xFFFFFFFFu);
    uint8_t headerBytes[kArchiveHeaderBytes] = {};
    file.ReadAt(0, headerBytes, sizeof headerBytes);
    uint32_t header = 0;
    for (int b = 0; b < kArchiveHeaderBytes; ++b) header |= uint32_t(headerBytes[b]) << (8 * b);

    if (fileSize != uint32_t(ExpectedArchiveBytes(set, size)) || header != fileSize) {
        mismatch = true;
        if (failure.problem == CheckProblem::None) failure = CheckFailure{CheckProblem::WrongSize, id};
    }
    if (fileSize < uint32_t(kArchiveHeaderBytes)) return 0;
    return int((fileSize - uint32_t(kArchiveHeaderBytes)) / uint32_t(RecordBytes(size)));
}

CheckResult FaceStore::CheckFiles(const std::string& gameDir) {
    CheckResult result;
    m_baseCount = 0;
    m_expansionCount = 0;

    // Each set counts the faces its shortest archive holds; a set whose
    // archives cannot all be opened counts none, and the check of the base
    // set stops at the first archive it cannot open.
    auto countSet = [&](FaceSet set, CheckFailure& failure) {
        int count = SetFaceCount(set);
        for (FaceSize size : kAllFaceSizes) {
            const int records = CheckArchive(gameDir, set, size, result.formatMismatch, failure);
            if (records < 0) return -1;
            count = std::min(count, records);
        }
        return count;
    };

    CheckFailure baseFailure;
    const int base = countSet(FaceSet::Base, baseFailure);
    if (base >= 0) {
        result.baseOpened = true;
        m_baseCount = base;
        // An expansion that cannot be opened is no fault: the game may lack it.
        CheckFailure expansionFailure = baseFailure;
        m_expansionCount = std::max(countSet(FaceSet::Expansion, expansionFailure), 0);
        if (expansionFailure.problem == CheckProblem::WrongSize) baseFailure = expansionFailure;
    } else {
        result.formatMismatch = false;  // the error alone is reported
    }
    result.failure = baseFailure;
    BuildLabels();
    return result;
}

}  // namespace morvex
