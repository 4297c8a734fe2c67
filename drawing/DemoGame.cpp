// Draws the demo faces: a background, hair, a head, eyes, a mouth and the
// shoulders at the face point, and the label number on a plate.
#include "drawing/DemoGame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"
#include "platform/Paths.h"

namespace morvex {
namespace {

constexpr int kLargeWidth = FaceWidth(FaceSize::Large);
constexpr int kLargeHeight = FaceHeight(FaceSize::Large);

// Palette indices chosen for their colours.
constexpr uint8_t kInkIndex = 1;      // black
constexpr uint8_t kPlateIndex = 254;  // near white
constexpr uint8_t kEyeWhiteIndex = 253;
constexpr uint8_t kSkinIndices[] = {226, 233, 241, 248, 235, 215, 192, 181};
constexpr uint8_t kHairIndices[] = {1, 6, 11, 23, 39, 52, 95, 134, 165, 228};
constexpr uint8_t kMouthIndices[] = {18, 40, 97, 135};

// Digits 0-9 in a 5 x 7 font, one row a byte, bit 4 the leftmost column.
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr uint8_t kDigitGlyphs[10][kGlyphHeight] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
};
constexpr int kGlyphScale = 3;
constexpr int kLabelDigits = 3;

// A large image being drawn; every shape is clipped to it.
class Canvas {
public:
    explicit Canvas(uint8_t* pixels) : m_pixels(pixels) {}

    void Fill(uint8_t colour) { std::memset(m_pixels, colour, size_t(kLargePixelBytes)); }

    void Rect(int left, int top, int right, int bottom, uint8_t colour) {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, kLargeWidth);
        bottom = std::min(bottom, kLargeHeight);
        for (int y = top; y < bottom; ++y)
            if (right > left) std::memset(m_pixels + y * kLargeWidth + left, colour, size_t(right - left));
    }

    // The ellipse inside the box, one span a row; onlyAbove keeps the rows above that line.
    void Ellipse(int left, int top, int right, int bottom, uint8_t colour, int onlyAbove = kLargeHeight) {
        const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
        const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
        for (int y = top; y < std::min(bottom, onlyAbove); ++y) {
            const double dy = (y + 0.5 - cy) / ry;
            if (dy * dy >= 1.0) continue;
            const double half = rx * std::sqrt(1.0 - dy * dy);
            const int from = int(std::lround(cx - half)), to = int(std::lround(cx + half));
            Rect(from, y, to, y + 1, colour);
        }
    }

    void Number(int value, int left, int top) {
        const int cell = (kGlyphWidth + 1) * kGlyphScale;
        for (int d = kLabelDigits - 1; d >= 0; --d, value /= 10) {
            const uint8_t* glyph = kDigitGlyphs[value % 10];
            const int x0 = left + d * cell;
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int col = 0; col < kGlyphWidth; ++col)
                    if (glyph[row] & (0x10 >> col))
                        Rect(x0 + col * kGlyphScale, top + row * kGlyphScale, x0 + (col + 1) * kGlyphScale,
                             top + (row + 1) * kGlyphScale, kInkIndex);
        }
    }

private:
    uint8_t* m_pixels;
};

// The number the face list shows for a slot.
int LabelNumber(int slot) {
    return slot < kBaseFaceCount ? slot : kExpansionLabelFirst + (slot - kExpansionFirstEntry);
}

// Distinct for every slot, and inside the range the mask may be dragged in.
FacePoint DemoFacePoint(int slot) {
    constexpr int columns = kFacePointMaxX + 1;
    constexpr int rowStep = 5;
    static_assert((kSlotCount / columns) * rowStep < kFacePointMaxY, "face points must stay distinct");
    return FacePoint{uint8_t(slot % columns), uint8_t((slot / columns) * rowStep + slot % 3)};
}

template <size_t N>
uint8_t Pick(const uint8_t (&choices)[N], int k) { return choices[size_t(k) % N]; }

// The mask covers (x, y)-(x + 160, y + 180) with a bar below it: the head fills the ellipse.
void DrawFace(uint8_t* large, int slot) {
    Canvas canvas(large);
    const FacePoint point = DemoFacePoint(slot);
    const int x = point.x, y = point.y;
    // Background: a colour of its own for each face, with a band in another.
    const uint8_t background = uint8_t(2 + (slot * 37) % 250);
    canvas.Fill(background);
    canvas.Rect(0, 24 + slot % 40, kLargeWidth, 40 + slot % 40, uint8_t(2 + (slot * 53 + 91) % 250));

    const uint8_t skin = Pick(kSkinIndices, slot);
    const uint8_t hair = Pick(kHairIndices, slot / 3);
    const int widen = slot % 12;  // head width varies too
    canvas.Rect(x + 20, y + 165, x + 140, kLargeHeight, Pick(kHairIndices, slot / 7 + 4));  // shoulders
    canvas.Rect(x + 60, y + 140, x + 100, y + 175, skin);                                  // neck
    canvas.Ellipse(x + 6 - widen / 2, y + 2, x + 154 + widen / 2, y + 120, hair);          // hair
    canvas.Ellipse(x + 20 - widen / 2, y + 20, x + 140 + widen / 2, y + 170, skin);        // head
    canvas.Ellipse(x + 10, y + 4, x + 150, y + 110, hair, y + 50);                         // fringe
    for (int side : {0, 1}) {
        const int ex = x + (side == 0 ? 45 : 90);
        canvas.Ellipse(ex, y + 78, ex + 26, y + 96, kEyeWhiteIndex);
        canvas.Ellipse(ex + 8, y + 80, ex + 18, y + 94, kInkIndex);
    }
    canvas.Rect(x + 78, y + 100, x + 82, y + 122, Pick(kSkinIndices, slot + 3));  // nose
    const int smile = slot % 4;
    canvas.Ellipse(x + 55 - smile * 3, y + 132, x + 105 + smile * 3, y + 146 + smile * 2, Pick(kMouthIndices, slot));

    // The label number on a plate in the lower left corner.
    const int plateLeft = 2, plateTop = kLargeHeight - 30;
    canvas.Rect(plateLeft, plateTop, plateLeft + 60, plateTop + 28, kPlateIndex);
    canvas.Number(LabelNumber(slot), plateLeft + 5, plateTop + 4);
}

// The same picture at a smaller size: each pixel takes the large pixel it covers.
void Shrink(const uint8_t* large, FaceSize size, uint8_t* out) {
    const int w = FaceWidth(size), h = FaceHeight(size);
    for (int row = 0; row < h; ++row) {
        const uint8_t* source = large + (row * kLargeHeight / h) * kLargeWidth;
        for (int col = 0; col < w; ++col) out[row * w + col] = source[col * kLargeWidth / w];
    }
}

void PutHeader(std::vector<uint8_t>& file) {
    const uint32_t total = uint32_t(file.size());
    for (int b = 0; b < kArchiveHeaderBytes; ++b) file[size_t(b)] = uint8_t(total >> (8 * b));
}

// Only a new file: never through a link left where a game file would go.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
    const WriteResult result = WriteWholeFile(path, bytes.data(), bytes.size(), OpenMode::CreateNew);
    if (Written(result)) return true;
    if (error)
        *error = result == WriteResult::Refused ? "something is in the way (a link?) of " + PathText(path) + "; not written"
                                                : "cannot write " + PathText(path);
    return false;
}

}  // namespace

bool WriteDemoGame(const std::filesystem::path& folder, std::string* error) {
    const std::string dir = PathText(folder);
    if (!folder.empty() && !CreateFolders(folder)) {
        if (error) *error = "cannot create folder " + dir;
        return false;
    }
    for (std::string_view name : kFaceFileNames) {
        // A link counts as a game file even when it leads nowhere.
        if (EntryExists(ResolveNoCase(folder, std::string(name)))) {
            if (error) *error = "folder already holds game files (" + std::string(name) + "); nothing written: " + dir;
            return false;
        }
    }

    for (FaceSet set : {FaceSet::Base, FaceSet::Expansion}) {
        const int faces = SetFaceCount(set);
        const int firstSlot = set == FaceSet::Base ? 0 : kExpansionFirstEntry;
        std::vector<std::vector<uint8_t>> archives;
        for (FaceSize size : kAllFaceSizes) archives.emplace_back(size_t(ExpectedArchiveBytes(set, size)), 0);
        std::vector<uint8_t> points(size_t(faces) * kFacePointBytes);
        for (int k = 0; k < faces; ++k) {
            uint8_t* large = archives[SizeIndex(FaceSize::Large)].data() + RecordPixelOffset(FaceSize::Large, k);
            DrawFace(large, firstSlot + k);
            for (FaceSize size : {FaceSize::Small, FaceSize::Tiny})
                Shrink(large, size, archives[SizeIndex(size)].data() + RecordPixelOffset(size, k));
            const FacePoint point = DemoFacePoint(firstSlot + k);
            points[size_t(FacePointOffset(k))] = point.x;
            points[size_t(FacePointOffset(k)) + 1] = point.y;
        }
        for (FaceSize size : kAllFaceSizes) {
            std::vector<uint8_t>& archive = archives[SizeIndex(size)];
            PutHeader(archive);
            if (!WriteFile(folder / FaceFileName(ArchiveFile(set, size)), archive, error)) return false;
        }
        if (!WriteFile(folder / FaceFileName(PointFile(set)), points, error)) return false;
    }
    return true;
}

}  // namespace morvex
