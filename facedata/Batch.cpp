// Batch export and import of one face size as "%03d" + letter + ".bmp" files.
#include "facedata/Batch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "facedata/Bitmap.h"
#include "facedata/FaceStore.h"
#include "platform/OsFile.h"

namespace morvex {
namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Import files often come from Windows, where "012s.bmp" and "012S.bmp" are
// the same file. The folder is listed once, the first time a name is not
// found as written, instead of once for every absent file of the range.
class OtherCaseNames {
public:
    explicit OtherCaseNames(std::string folder) : m_folder(std::move(folder)) {}

    // The folder's entry that equals name ignoring case, or empty.
    std::string Find(const std::string& name) {
        if (!m_listed) {
            for (const std::string& entry : ListFolder(m_folder)) m_byLowerName.emplace(LowerAscii(entry), entry);
            m_listed = true;
        }
        auto it = m_byLowerName.find(LowerAscii(name));
        return it == m_byLowerName.end() ? std::string() : it->second;
    }

private:
    std::string m_folder;
    bool m_listed = false;
    std::map<std::string, std::string> m_byLowerName;  // the folder's first entry of a name wins
};

}  // namespace

std::string BatchFileName(int slot, FaceSize size, const std::string& extension) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", slot);
    return std::string(number) + SizeLetter(size) + extension;
}

ExportReport ExportFaces(const FaceStore& store, const std::string& folder, FaceSize size, int first, int last,
                         const std::string& extension) {
    ExportReport report;
    // Every face goes into one prepared file image: the cached image is copied
    // into its pixels, or the record is read straight into them.
    BitmapFileBuffer file(store.Palette(), FaceWidth(size), FaceHeight(size));
    for (int slot = first; slot <= last; ++slot) {
        if (const uint8_t* cached = store.CachedImage(slot, size)) {
            std::memcpy(file.Pixels(), cached, size_t(FacePixelBytes(size)));
        } else if (!store.ReadImageToScratch(file.Pixels(), slot, size)) {
            // A record the game file does not hold in full gets no file: a
            // bitmap of stale bytes would pass for the face.
            report.unreadable.push_back(slot);
            continue;
        }
        report.Count(slot, file.WriteTo(folder + BatchFileName(slot, size, extension)));
    }
    return report;
}

void ExportReport::Count(int slot, WriteResult result) {
    switch (result) {
        case WriteResult::Replaced: ++replaced; [[fallthrough]];
        case WriteResult::Created: ++written; break;
        case WriteResult::Refused: refused.push_back(slot); break;
        case WriteResult::Failed: unwritable.push_back(slot); break;
    }
}

bool NumbersNameOtherFaces(const FaceStore& store, int first, int last) {
    return store.BaseCount() != kBaseFaceCount && store.ExpansionCount() > 0 && first <= last &&
           last >= store.BaseCount();
}

bool ExportImage(const std::string& folder, int slot, FaceSize size, const uint8_t* image, const uint8_t* palette) {
    return WriteBitmapFile(folder + BatchFileName(slot, size), image, palette, FaceWidth(size), FaceHeight(size));
}

ImportReport ImportFaces(FaceStore& store, const std::string& folder, FaceSize size, int first, int last) {
    ImportReport report;
    OtherCaseNames otherCase(folder);
    std::vector<uint8_t> file;  // one buffer for every file read
    const uint8_t* pixels = nullptr;
    BitmapProblem problem = BitmapProblem::None;
    auto read = [&](const std::string& name) {
        pixels = ReadBitmapPixels(folder + name, FaceWidth(size), FaceHeight(size), &file, &problem);
        return pixels != nullptr;
    };
    // Only faces the store holds can take an image.
    first = std::max(first, 0);
    last = std::min(last, store.FaceCount() - 1);
    for (int slot = first; slot <= last; ++slot) {
        // The usual name is simply tried; only a failure asks whether the file is there at all.
        std::string name = BatchFileName(slot, size);
        bool ok = read(name);
        if (!ok && !EntryExists(folder + name)) {
            name = otherCase.Find(name);
            if (name.empty()) continue;  // no file for this face: normal
            ok = read(name);
        }
        if (!ok) {
            report.refused.push_back(name);
            // A dangling link reads as missing, but the name is there.
            report.refusedWhy.push_back(problem == BitmapProblem::Missing ? BitmapProblem::Unreadable : problem);
            continue;
        }
        store.StoreImage(slot, size, pixels);
        ++report.imported;
        report.importedSlots.push_back(slot);
    }
    return report;
}

}  // namespace morvex
