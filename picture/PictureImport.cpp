#include "picture/PictureImport.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "facedata/BitmapHeader.h"
#include "facedata/FaceStore.h"
#include "picture/FaceMapping.h"
#include "picture/FormatReaders.h"
#include "picture/MemoryBudget.h"
#include "picture/OpenFacePicture.h"
#include "picture/PictureBytes.h"
#include "platform/OsFile.h"
#include "platform/Paths.h"
#include "platform/Processors.h"

namespace morvex::picture {
namespace {

// Extensions of pictures a folder may hold for an import, looked for or not.
constexpr const char* kPictureExtensions[] = {"bmp", "dib", "png", "jpg", "jpeg", "gif", "webp", "tif", "tiff"};

std::string LowerAscii(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Compares exactly, so the caller passes the extension in lower case and without its dot: "jpg"
// matches, ".jpg" and "JPG" do not.
bool IsPictureExtension(const std::string& extension) {
    for (const char* known : kPictureExtensions)
        if (extension == known) return true;
    return false;
}

// Whether the file's first bytes are a PNG's or a GIF's of the face's
// size: a picture of indices, perhaps, which only its whole bytes tell.
bool MayBeIndexedFace(const uint8_t* head, size_t size, FaceSize face) {
    const auto big32 = [&](size_t at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3];
    };
    const auto little16 = [&](size_t at) { return uint32_t(head[at]) | uint32_t(head[at + 1]) << 8; };
    const uint32_t w = uint32_t(FaceWidth(face)), h = uint32_t(FaceHeight(face));
    if (size >= 24 && std::memcmp(head, "\x89PNG", 4) == 0) return big32(16) == w && big32(20) == h;
    if (size >= 10 && std::memcmp(head, "GIF8", 4) == 0) return little16(6) == w && little16(8) == h;
    return false;
}

// Whether each entry a bitmap's colour table lists (blue, green, red and a
// byte not read) is the game's entry of that index.
bool ListsGameColours(const std::vector<uint8_t>& table) {
    const uint8_t* game = BuiltInPalette();
    for (size_t i = 0; i + 3 < table.size(); i += 4)
        if (!std::equal(&table[i], &table[i] + 3, game + i)) return false;
    return true;
}

// What the file is for the import: a face image as it is (a 256-colour
// bitmap of the size, or a PNG or GIF of its indices, whose colours are the
// game's), or another picture (of a kind a reader is known for). The whole
// file is read only where its first bytes leave it open.
void ReadKind(const std::filesystem::path& path, FaceSize size, FoundPicture& found) {
    OsFile file;
    if (!file.Open(path, OpenMode::ReadShared)) return;
    // Enough for the headers and colour table of any bitmap.
    uint8_t head[2048];
    const int64_t got = file.ReadAt(0, head, sizeof head);
    if (got <= 0) return;
    BitmapHeaderInfo info;
    const bool faceBitmap = ParseBitmapHeader(head, size_t(got), &info) && info.bitCount == 8 &&
                            info.compression == 0 && info.width == FaceWidth(size) && info.height == FaceHeight(size);
    // A table of the game's colours (as Morvex exports it) needs no look at the pixels.
    if (faceBitmap && ListsGameColours(BitmapColourTable(head, size_t(got)))) {
        found.faceBitmap = true;
        return;
    }
    if (faceBitmap || MayBeIndexedFace(head, size_t(got), size)) {
        const OpenedFacePicture opened = OpenFacePicture(path, size);
        // A bitmap that cannot be read whole is refused by the import for what it is.
        found.faceBitmap = opened.kind == OpenedFacePicture::Kind::FaceBitmap ||
                           (faceBitmap && opened.kind == OpenedFacePicture::Kind::Refused);
        found.otherPicture = opened.kind == OpenedFacePicture::Kind::Picture;
        return;
    }
    PictureBytes bytes;
    bytes.Use(head, size_t(got));
    const std::string format = SniffFormat(bytes);
    found.otherPicture = !format.empty() && BuildReads(format);
}

// The format as Qt names it of a file extension (".jpg" is "jpeg").
std::string FormatOfExtension(const std::string& extension) {
    const std::string format = extension.substr(1);
    if (format == "jpg") return "jpeg";
    if (format == "tif") return "tiff";
    return format;
}

std::string Number(int slot) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", slot);
    return text;
}

// The names an import of first..last looks for: "000L.bmp to 835L.bmp".
std::string NamesLookedFor(FaceSize size, int first, int last, const char* extension) {
    return BatchFileName(first, size, extension) + " to " + BatchFileName(last, size, extension);
}

struct Outcome {
    enum class Kind { Pending, Imported, Refused, Skipped };
    Kind kind = Kind::Pending;
    bool fitted = false;
    bool ownPalette = false;
    bool notFaceBitmap = false;
    bool refusedForKind = false;  // refused for not being a face bitmap, not for a fault of its own
    std::vector<uint8_t> image;
    DecodeFailure failure;
    std::string reason;
};

void Refuse(Outcome& outcome, const DecodeFailure& failure) {
    outcome.kind = Outcome::Kind::Refused;
    outcome.failure = failure;
    outcome.reason = DescribeFailure(failure);
}

// One file of the import, on whichever thread takes it. The memory its
// pixels take is held from the budget while it is mapped; a file that ran
// short of memory beside others is tried once more alone.
void ImportOne(const std::filesystem::path& path, FaceSize size, const PictureImportOptions& options, MemoryBudget& budget,
               const std::atomic<bool>& stop, Outcome& outcome) {
    OpenedFacePicture opened = OpenFacePicture(path, size);
    outcome.ownPalette = opened.ownPalette;
    if (opened.kind == OpenedFacePicture::Kind::FaceBitmap) {
        outcome.kind = Outcome::Kind::Imported;
        outcome.image = std::move(opened.image);
        return;
    }
    if (opened.kind == OpenedFacePicture::Kind::Refused) return Refuse(outcome, opened.failure);
    outcome.notFaceBitmap = true;
    if (options.others == OtherPictures::Refuse) {
        Refuse(outcome, opened.picture->Decoder().Failure(Problem::None));
        outcome.refusedForKind = true;
        outcome.reason = opened.ownPalette ? OwnPaletteReason(outcome.failure) : NotFaceBitmapReason(outcome.failure, size);
        return;
    }
    if (options.others == OtherPictures::Skip) {
        outcome.kind = Outcome::Kind::Skipped;
        return;
    }
    FitOptions fit;
    fit.dither = options.dither;
    fit.strength = options.strength;
    const int64_t bytes = std::min(opened.picture->MapBytes(size, fit), budget.Limit());
    for (bool alone : {false, true}) {
        BudgetLease lease(budget, bytes, alone, stop);
        if (!lease.Held()) return;  // stopped: the file is left for good
        DecodeFailure failure;
        if (opened.picture->MapFace(size, fit, &outcome.image, &failure, options.budgetBytes)) {
            outcome.kind = Outcome::Kind::Imported;
            outcome.fitted = true;
            return;
        }
        if (failure.problem != Problem::OutOfMemory || alone || !budget.HasCompany()) return Refuse(outcome, failure);
    }
}

void ImportGuarded(const std::filesystem::path& path, FaceSize size, const PictureImportOptions& options, MemoryBudget& budget,
                   const std::atomic<bool>& stop, Outcome& outcome) {
    try {
        ImportOne(path, size, options, budget, stop, outcome);
    } catch (const std::bad_alloc&) {
        outcome = Outcome{};
        DecodeFailure failure;
        failure.problem = Problem::OutOfMemory;
        Refuse(outcome, failure);
    }
}

// Starts up to count threads running work; those the system would not
// start are left out (when none starts, the caller does the work itself).
std::vector<std::thread> StartWorkers(int count, const std::function<void()>& work) {
    std::vector<std::thread> workers;
    for (int i = 0; i < count; ++i) {
        try {
            // Each thread gets its own copy of work, but a lambda that captures by reference still
            // uses the caller's variables, so the threads must be joined before those go out of
            // scope.
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    return workers;
}

}  // namespace

ImportSurvey SurveyImport(const std::filesystem::path& folder, FaceSize size, int first, int last, int faceCount,
                          bool picturesToo, bool readHeaders) {
    ImportSurvey survey;
    // Every spelling of each name, in the folder's order: the exact one is
    // taken where there is one, else the first.
    std::map<std::string, std::vector<std::string>> byLowerName;
    const std::vector<std::string> entries = ListFolder(folder);
    for (const std::string& entry : entries) byLowerName[LowerAscii(entry)].push_back(entry);
    std::map<std::string, int> taken;  // entry -> slot
    std::map<int, std::string> takenFor;
    const size_t extensions = picturesToo ? std::size(kImportExtensions) : 1;
    for (int slot = first; slot <= last; ++slot) {
        for (size_t e = 0; e < extensions; ++e) {
            const std::string name = BatchFileName(slot, size, kImportExtensions[e]);
            auto it = byLowerName.find(LowerAscii(name));
            if (it == byLowerName.end()) continue;
            const std::vector<std::string>& spellings = it->second;
            const std::string chosen =
                std::find(spellings.begin(), spellings.end(), name) != spellings.end() ? name : spellings.front();
            FoundPicture picture{slot, chosen};
            if (readHeaders) ReadKind(folder / PathFromText(chosen), size, picture);
            survey.found.push_back(picture);
            taken[chosen] = slot;
            takenFor[slot] = chosen;
            break;
        }
    }
    const char letter = char(std::tolower(static_cast<unsigned char>(SizeLetter(size))));
    for (const std::string& entry : entries) {
        if (taken.count(entry)) continue;
        const std::string lower = LowerAscii(entry);
        const size_t dot = lower.rfind('.');
        if (dot == std::string::npos || !IsPictureExtension(lower.substr(dot + 1))) continue;
        const std::string stem = lower.substr(0, dot), extension = lower.substr(dot);
        const bool named = stem.size() == 4 && std::isdigit(static_cast<unsigned char>(stem[0])) &&
                           std::isdigit(static_cast<unsigned char>(stem[1])) &&
                           std::isdigit(static_cast<unsigned char>(stem[2])) &&
                           (stem[3] == 'l' || stem[3] == 's' || stem[3] == 't');
        PassedOver passed;
        passed.name = entry;
        if (named) {
            // Other sizes and faces outside the range are not this import's.
            if (stem[3] != letter) continue;
            const int slot = std::stoi(stem.substr(0, 3));
            passed.slot = slot;
            if (slot >= faceCount) {
                passed.why = PassedOver::Why::NoSuchFace;
            } else if (slot < first || slot > last) {
                continue;
            } else if (!picturesToo && extension != ".bmp") {
                passed.why = PassedOver::Why::NotPicturesToo;
            } else if (takenFor.count(slot)) {
                passed.why = PassedOver::Why::Duplicate;
                passed.taken = takenFor[slot];
            }
        }
        survey.passedOver.push_back(passed);
    }
    return survey;
}

PictureImportReport ImportPictures(const FaceStore& store, const std::filesystem::path& folder, FaceSize size, int first, int last,
                                   const PictureImportOptions& options, const ImportProgress& progress) {
    PictureImportReport report;
    // Only faces the store holds can take an image.
    first = std::max(first, 0);
    last = std::min(last, store.FaceCount() - 1);
    const bool picturesToo = options.others != OtherPictures::Refuse;
    // Each file's kind is learnt as it is read.
    const ImportSurvey survey = SurveyImport(folder, size, first, last, store.FaceCount(), picturesToo, false);
    report.passedOver = survey.passedOver;
    const std::vector<FoundPicture>& found = survey.found;
    const int total = int(found.size());
    // Qt's image plugins are loaded here, so that they belong to this
    // thread rather than to a worker that ends before the program does.
    QtReads("png");

    std::vector<Outcome> outcomes(found.size());
    MemoryBudget budget(options.budgetBytes);
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    int finished = 0;
    auto work = [&] {
        for (;;) {
            if (stop.load()) return;
            const int i = next.fetch_add(1);
            if (i >= total) return;
            ImportGuarded(folder / PathFromText(found[size_t(i)].name), size, options, budget, stop, outcomes[size_t(i)]);
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++finished;
            }
            changed.notify_one();
        }
    };

    const int threads =
        std::min(options.threads > 0 ? options.threads : UsableProcessorCount(), std::max(total, 1));
    std::vector<std::thread> workers;
    if (threads > 1 || progress) workers = StartWorkers(threads, work);
    if (workers.empty()) {
        work();
    } else {
        std::unique_lock<std::mutex> lock(mutex);
        while (finished < total && !stop.load()) {
            changed.wait_for(lock, std::chrono::milliseconds(50));
            if (progress) {
                const int done = finished;
                lock.unlock();
                if (!progress(done, total)) stop.store(true);
                lock.lock();
            }
        }
    }
    // Once stopped, no worker takes another face; those under way finish.
    for (std::thread& worker : workers) worker.join();
    if (progress && !stop.load()) progress(total, total);
    report.cancelled = stop.load();

    std::vector<uint8_t> held(size_t(FacePixelBytes(size)));
    for (size_t i = 0; i < found.size(); ++i) {
        Outcome& outcome = outcomes[i];
        const FoundPicture& file = found[i];
        if (outcome.notFaceBitmap) report.notFaceBitmaps.push_back(file.name);
        switch (outcome.kind) {
            case Outcome::Kind::Pending: break;
            case Outcome::Kind::Refused:
                report.refused.push_back({file.slot, file.name, outcome.reason, outcome.failure, outcome.refusedForKind});
                break;
            case Outcome::Kind::Skipped:
                report.skipped.push_back(file.name);
                report.skippedSlots.push_back(file.slot);
                break;
            case Outcome::Kind::Imported:
                // An image the face holds already changes nothing and marks nothing.
                if (store.ReadHeldImage(file.slot, size, held.data())) {
                    if (outcome.fitted || outcome.ownPalette)
                        KeepHeldEntries(held.data(), outcome.image.data(), held.size());
                    if (held == outcome.image) {
                        report.unchangedSlots.push_back(file.slot);
                        break;
                    }
                }
                ++report.imported;
                if (outcome.fitted) ++report.fitted;
                if (outcome.ownPalette && !outcome.fitted) ++report.byColour;
                report.importedSlots.push_back(file.slot);
                report.importedFiles.push_back({file.slot, file.name, outcome.fitted, outcome.ownPalette});
                report.images.push_back(FacePartValue{file.slot, ImagePart(size), std::move(outcome.image), {}});
                break;
        }
    }
    return report;
}

FacePictureRead ReadFacePictureFile(const std::filesystem::path& path, FaceSize size, DitherMode dither, double strength) {
    PictureImportOptions options;
    options.dither = dither;
    options.strength = strength;
    MemoryBudget budget(options.budgetBytes);
    const std::atomic<bool> stop{false};
    Outcome outcome;
    ImportGuarded(path, size, options, budget, stop, outcome);
    FacePictureRead read;
    read.ownPalette = outcome.ownPalette;
    if (outcome.kind != Outcome::Kind::Imported) {
        read.failure = outcome.failure;
        read.reason = outcome.reason;
        return read;
    }
    read.image = std::move(outcome.image);
    read.fitted = outcome.fitted;
    return read;
}

std::vector<std::string> ReadablePictureExtensions() {
    std::vector<std::string> readable;
    for (const char* extension : kImportExtensions)
        if (std::string(extension) != kBitmapExtension && BuildReads(FormatOfExtension(extension)))
            readable.push_back(extension);
    return readable;
}

std::string ReadablePictureExtensionsText(bool quoted) {
    const std::vector<std::string> extensions = ReadablePictureExtensions();
    std::string text;
    for (size_t i = 0; i < extensions.size(); ++i) {
        if (i > 0) text += i + 1 == extensions.size() ? " or " : ", ";
        text += quoted ? "\"" + extensions[i] + "\"" : extensions[i];
    }
    return text;
}

std::string DescribePassedOver(const PassedOver& passed, FaceSize size, int first, int last, bool picturesToo) {
    const std::string names = NamesLookedFor(size, first, last, kBitmapExtension);
    switch (passed.why) {
        case PassedOver::Why::NotNamed:
            return picturesToo ? "not looked for: the import looks for " + names + ", or " +
                                     ReadablePictureExtensionsText() + " in place of .bmp"
                               : "not looked for: the import looks for " + names;
        case PassedOver::Why::NoSuchFace:
            return "not looked for: there is no face " + Number(passed.slot);
        case PassedOver::Why::NotPicturesToo:
            return "not looked for: without fitting only bitmaps are imported, " + names;
        case PassedOver::Why::Duplicate:
            return "not used: " + passed.taken + " was taken for face " + Number(passed.slot);
    }
    return {};
}

std::string OwnPaletteReason(const DecodeFailure& failure) {
    return "a " + (failure.bitmap ? std::string("256-color bitmap") : failure.format + " picture") +
           " whose color table is not the game's palette and holds colors the palette lacks, which only fitting maps";
}

std::string NotFaceBitmapReason(const DecodeFailure& failure, FaceSize size) {
    std::string reason = "not an uncompressed 256-color bitmap of " + std::to_string(FaceWidth(size)) + "x" +
                         std::to_string(FaceHeight(size));
    if (failure.bitmap) {
        reason += " (" + DescribeBitmap(failure.bitmapInfo) + ")";
    } else if (!failure.format.empty()) {
        reason += " (a " + failure.format + " picture of " + std::to_string(failure.width) + "x" +
                  std::to_string(failure.height) + ")";
    }
    return reason;
}

}  // namespace morvex::picture
