#include "picture/PictureImport.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "facedata/Batch.h"
#include "facedata/BitmapHeader.h"
#include "facedata/FaceStore.h"
#include "platform/OsFile.h"
#include "picture/FaceMapping.h"
#include "picture/PictureFile.h"

namespace morvex::picture {
namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What a bitmap that no reader could decode says about itself.
std::string BitmapNote(const std::vector<uint8_t>& bytes) {
    BitmapHeaderInfo info;
    if (!ParseBitmapHeader(bytes.data(), bytes.size(), &info)) return {};
    return "; a bitmap of " + std::to_string(info.width) + "x" + std::to_string(info.height) + ", " +
           std::to_string(info.bitCount) + " bits a pixel, compression " + CompressionName(info.compression);
}

}  // namespace

const char* const kImportExtensions[5] = {".bmp", ".png", ".jpg", ".jpeg", ".gif"};

std::vector<FoundPicture> FindPictures(const std::string& folder, FaceSize size, int first, int last) {
    std::map<std::string, std::string> byLowerName;
    for (const std::string& entry : ListFolder(folder)) byLowerName.emplace(LowerAscii(entry), entry);
    std::vector<FoundPicture> found;
    for (int slot = first; slot <= last; ++slot) {
        for (const char* extension : kImportExtensions) {
            auto it = byLowerName.find(LowerAscii(BatchFileName(slot, size, extension)));
            if (it == byLowerName.end()) continue;
            found.push_back({slot, it->second});
            break;
        }
    }
    return found;
}

bool ReadFacePicture(const std::string& path, FaceSize size, DitherMode dither, std::vector<uint8_t>* image,
                     bool* fitted, std::string* reason) {
    FitOptions mapping;
    mapping.dither = dither;
    return ReadFacePicture(path, size, mapping, image, fitted, reason);
}

bool ReadFacePicture(const std::string& path, FaceSize size, const FitOptions& mapping, std::vector<uint8_t>* image,
                     bool* fitted, std::string* reason) {
    std::vector<uint8_t> bytes;
    DecodeFailure failure;
    if (!ReadPictureFile(path, &bytes, &failure)) {
        *reason = DescribeFailure(failure);
        return false;
    }
    std::vector<uint8_t> face(size_t(FacePixelBytes(size)));
    if (BitmapBytesToImage(bytes.data(), bytes.size(), FaceWidth(size), FaceHeight(size), face.data())) {
        *image = std::move(face);
        *fitted = false;
        return true;
    }
    DecodedPicture decoded;
    if (!DecodePictureBytes(bytes, &decoded, &failure)) {
        *reason = DescribeFailure(failure) + BitmapNote(bytes);
        return false;
    }
    FitOptions options;
    options.dither = mapping.dither;
    options.strength = mapping.strength;
    *image = MapFacePicture(decoded.View(), size, options);
    *fitted = true;
    return true;
}

PictureImportReport ImportPictures(FaceStore& store, const std::string& folder, FaceSize size, int first, int last,
                                   const PictureImportOptions& options, const ImportProgress& progress) {
    PictureImportReport report;
    first = std::max(first, 0);
    last = std::min(last, store.FaceCount() - 1);
    const std::vector<FoundPicture> found = FindPictures(folder, size, first, last);
    const int total = int(found.size());

    struct Result {
        bool done = false;
        bool ok = false;
        bool fitted = false;
        std::vector<uint8_t> image;
        std::string reason;
    };
    std::vector<Result> results(found.size());
    FitOptions mapping;
    mapping.dither = options.dither;
    mapping.strength = options.strength;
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
            Result& r = results[size_t(i)];
            r.ok = ReadFacePicture(folder + found[size_t(i)].name, size, mapping, &r.image, &r.fitted, &r.reason);
            {
                std::lock_guard<std::mutex> lock(mutex);
                r.done = true;
                ++finished;
            }
            changed.notify_one();
        }
    };

    int threads = options.threads > 0 ? options.threads : int(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, std::max(total, 1));
    if (threads <= 1 && !progress) {
        work();
    } else {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) workers.emplace_back(work);
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (finished < total && !stop.load()) {
                changed.wait_for(lock, std::chrono::milliseconds(50));
                if (progress) {
                    const int done = finished;
                    lock.unlock();
                    if (!progress(done, total)) stop.store(true);
                    lock.lock();
                }
                // Once stopped, no worker takes another face; those under
                // way finish.
                if (stop.load()) break;
            }
        }
        for (std::thread& worker : workers) worker.join();
        if (progress && !stop.load()) progress(total, total);
    }
    report.cancelled = stop.load();

    for (size_t i = 0; i < found.size(); ++i) {
        Result& r = results[i];
        if (!r.done) continue;
        if (!r.ok) {
            report.refused.push_back({found[i].name, r.reason});
            continue;
        }
        store.StoreImage(found[i].slot, size, r.image.data());
        ++report.imported;
        if (r.fitted) ++report.fitted;
        report.importedSlots.push_back(found[i].slot);
    }
    return report;
}

}  // namespace morvex::picture
