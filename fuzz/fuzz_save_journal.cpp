// The save journal's reader on any bytes: a journal it accepts writes back
// to exactly the same bytes, so nothing torn or altered is ever applied, and
// holds only writes a save makes.
#include <cstring>
#include <vector>

#include "facedata/SaveJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morvex;
    const std::optional<SaveJournal> journal = DecodeSaveJournal(data, size);
    if (!journal) return 0;
    for (const JournalRecord& record : journal->records) {
        const int64_t fileSize = journal->sizes[size_t(record.file)];
        if (fileSize < 0 || record.offset < 0 || record.offset + int64_t(record.bytes.size()) > fileSize) __builtin_trap();
        // Only what a save writes: whole pixel areas and face-point entries.
        if (!IsSaveWrite(record.file, record.offset, record.bytes.size())) __builtin_trap();
    }
    const std::vector<uint8_t> again = EncodeSaveJournal(*journal);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0) __builtin_trap();
    return 0;
}
