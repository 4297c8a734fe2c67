// Batch export and import of all faces of one size, each beside the plain
// calls that do the same reads and writes (for a save, its journal's too).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "facedata/Batch.h"
#include "BenchSupport.h"
#include "facedata/Bitmap.h"
#include "picture/PictureImport.h"
#include "platform/OsFile.h"

namespace morvex::bench {
namespace {

void ExportAll(benchmark::State& state, FaceSize size) {
    FaceStore store;
    OpenStore(store);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string out = EmptyFolder("export");
        state.ResumeTiming();
        const ExportReport report = ExportFaces(store, out, size, 0, kSlotCount - 1);
        if (report.written != kSlotCount) state.SkipWithError("export failed");
    }
}

// Reads each record into a bitmap file image behind a fixed header and
// writes it to a new file.
void ExportAllPlain(benchmark::State& state, FaceSize size) {
    const int base = PlainOpen(ArchivePath(0, size), O_RDONLY);
    const int expansion = PlainOpen(ArchivePath(kExpansionFirstEntry, size), O_RDONLY);
    std::vector<uint8_t> file(size_t(BitmapFileBytes(FaceWidth(size), FaceHeight(size))), 0);
    std::memcpy(file.data() + kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes, BuiltInPalette(), kPaletteBytes);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string out = EmptyFolder("export-plain");
        state.ResumeTiming();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            PlainReadAt(slot < kBaseFaceCount ? base : expansion, RecordPixelOffset(size, RecordOfSlot(slot)),
                        file.data() + kBitmapPixelOffset, size_t(FacePixelBytes(size)));
            PlainWriteFile(out + BatchFileName(slot, size), file.data(), file.size());
        }
    }
    ::close(base);
    ::close(expansion);
}

// The bitmap files of every face of the size, written once, in two
// versions that differ from each other and from the faces (an import leaves
// out the faces it would not change).
const std::string& ImportFolder(FaceSize size, int version = 0) {
    static std::string folders[kFaceSizeCount][2];
    std::string(&both)[2] = folders[SizeIndex(size)];
    if (both[0].empty()) {
        FaceStore store;
        OpenStore(store);
        for (int v = 0; v < 2; ++v) {
            both[v] = EmptyFolder(std::string("import-") + SizeName(size) + "-" + std::to_string(v));
            ExportFaces(store, both[v], size, 0, kSlotCount - 1);
            test::ChangeBitmapPixels(both[v], uint8_t(v + 1));
        }
    }
    return both[version];
}

void ImportAllAndSave(benchmark::State& state, FaceSize size) {
    ImportFolder(size);  // made before the store below holds the game
    FaceStore store;
    OpenStore(store);
    // Each import and save changes every face: the two versions take turns,
    // from the one the game does not hold (the plain calls write the first).
    std::vector<uint8_t> held(size_t(FacePixelBytes(size))), buffer;
    store.ReadImage(held.data(), 0, size);
    const uint8_t* first =
        ReadBitmapPixels(ImportFolder(size, 0) + BatchFileName(0, size), FaceWidth(size), FaceHeight(size), &buffer);
    int version = first && std::equal(held.begin(), held.end(), first) ? 1 : 0;
    for (auto _ : state) {
        const std::string& in = ImportFolder(size, version);
        version = 1 - version;
        picture::PictureImportOptions options;
        options.others = picture::OtherPictures::Refuse;
        const picture::PictureImportReport report = picture::ImportPictures(store, in, size, 0, kSlotCount - 1, options);
        for (const FacePartValue& image : report.images) store.StorePart(image);
        const SaveResult saved = store.Save();
        if (report.imported != kSlotCount || !saved.Ok()) state.SkipWithError("import failed");
    }
}

// Reads every file whole and writes its pixels at the record's offset, as a
// save does: first the same bytes (each record behind a small header) into a
// journal file brought to the device, moved into place and its folder
// flushed; then the records in place, each archive brought to the device;
// then the journal goes.
void ImportAllPlain(benchmark::State& state, FaceSize size) {
    const std::string& in = ImportFolder(size);
    const int base = PlainOpen(ArchivePath(0, size), O_RDWR);
    const int expansion = PlainOpen(ArchivePath(kExpansionFirstEntry, size), O_RDWR);
    const std::filesystem::path journals = UserDataFolder() / "journals";
    CreateFolders(journals);
    const std::string journal = (journals / "plain.journal").string();
    constexpr size_t kRecordHeaderBytes = 18;  // tag, file, offset, length, checksum
    const size_t fileBytes = size_t(BitmapFileBytes(FaceWidth(size), FaceHeight(size)));
    const size_t pixels = size_t(FacePixelBytes(size));
    std::vector<uint8_t> files(fileBytes * size_t(kSlotCount));
    std::vector<uint8_t> journalBytes;
    for (auto _ : state) {
        journalBytes.clear();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            uint8_t* file = files.data() + fileBytes * size_t(slot);
            const int fd = PlainOpen(in + BatchFileName(slot, size), O_RDONLY);
            if (fd < 0 || ::read(fd, file, fileBytes) != ssize_t(fileBytes)) state.SkipWithError("read");
            ::close(fd);
            journalBytes.insert(journalBytes.end(), kRecordHeaderBytes, uint8_t(slot));
            journalBytes.insert(journalBytes.end(), file + kBitmapPixelOffset, file + kBitmapPixelOffset + pixels);
        }
        const int part = PlainOpen(journal + ".part", O_WRONLY | O_CREAT | O_TRUNC);
        if (::write(part, journalBytes.data(), journalBytes.size()) != ssize_t(journalBytes.size()))
            state.SkipWithError("journal");
        ::fsync(part);
        ::close(part);
        ::rename((journal + ".part").c_str(), journal.c_str());
        const int folder = PlainOpen(journals, O_RDONLY | O_DIRECTORY);
        ::fsync(folder);
        ::close(folder);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const int archive = slot < kBaseFaceCount ? base : expansion;
            ::pwrite(archive, files.data() + fileBytes * size_t(slot) + kBitmapPixelOffset, pixels,
                     off_t(RecordPixelOffset(size, RecordOfSlot(slot))));
        }
        ::fsync(base);
        ::fsync(expansion);
        ::unlink(journal.c_str());
    }
    ::close(base);
    ::close(expansion);
}

void Register() {
    for (FaceSize size : kAllFaceSizes) {
        const std::string name = std::string("ExportFaces/") + SizeName(size);
        Paired(benchmark::RegisterBenchmark(name.c_str(), ExportAll, size), benchmark::kMillisecond);
        Paired(benchmark::RegisterBenchmark((name + kPlainSuffix).c_str(), ExportAllPlain, size), benchmark::kMillisecond);
    }
    for (FaceSize size : kAllFaceSizes) {
        const std::string name = std::string("ImportFaces+Save/") + SizeName(size);
        Paired(benchmark::RegisterBenchmark(name.c_str(), ImportAllAndSave, size), benchmark::kMillisecond);
        Paired(benchmark::RegisterBenchmark((name + kPlainSuffix).c_str(), ImportAllPlain, size), benchmark::kMillisecond);
    }
}

const bool registered = (Register(), true);

}  // namespace
}  // namespace morvex::bench
