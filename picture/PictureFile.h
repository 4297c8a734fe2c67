// Picture files of any kind Morvex reads (PNG, JPEG, GIF, BMP, WebP, TIFF
// and what else Qt's image readers know), decoded into 8-bit sRGB RGBA for
// the mapping, and face images written as indexed PNG files. Decoding works
// within a memory budget whatever the picture: see PictureDecoder.h.
#pragma once

#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "facedata/BitmapHeader.h"
#include "palettemap/PictureMapping.h"
#include "platform/OsFile.h"

namespace morvex::picture {

// Pictures larger than this are refused before any pixel is allocated.
inline constexpr int kMaxSide = 16384;
inline constexpr int64_t kMaxPixels = int64_t(256) << 20;
// The most memory the pixels of pictures being decoded take at once, in a
// batch all together; a picture that would need more is refused.
inline constexpr int64_t kDecodeBudgetBytes = int64_t(512) << 20;

enum class Problem {
    None,
    CannotRead,   // missing, not a regular file, not permitted, or a read failed
    NotPicture,   // no reader knows the file's content
    NoReader,     // a kind of picture this build has no reader for (format says which)
    Empty,        // a picture of no pixels
    TooLarge,     // over kMaxSide a side or kMaxPixels in all
    OverBudget,   // decoding it would take more memory than kDecodeBudgetBytes
    OutOfMemory,  // the memory to decode it could not be had
    Broken,       // the reader failed on the content (truncated, corrupt)
};

// What exactly failed, where more is known than the problem. detail holds
// it in English (morvex-tool prints that); the editor words each cause in
// the language in use.
enum class Cause {
    None,
    Folder,              // CannotRead: a folder stands under the name
    NotRegularFile,      // CannotRead: a pipe, device or socket stands under the name
    NoSize,              // CannotRead: the file's size cannot be taken
    ShortRead,           // CannotRead: the file could not be read in full
    OldTarga,            // NoReader: a Targa file older than version 2
    HeaderUnreadable,    // Broken: the reader cannot read the header
    EndsInsidePixels,    // Broken: a bitmap that ends inside its pixels
    EndsBeforePixels,    // Broken: a PNG or JPEG that ends before its pixels do
    SizeUnlikeHeader,    // Broken: the pixels read are not of the header's size
    GifEndsInHeader,     // Broken: GIF structure, one cause per fault found
    GifEndsInColours,
    GifEndsBeforePicture,
    GifNoPicture,
    GifUnknownBlock,
    GifEndsInBlock,
    GifEndsInPictureHeader,
    GifBadCodeSize,
    GifDataEndsEarly,
    GifBadCode,
    ReaderMessage,       // detail holds Qt's image reader's own words (Qt's, in the language in use)
    LibraryMessage,      // detail holds libpng's, libjpeg's or a Qt plugin's message (in English only)
};

struct DecodeFailure {
    Problem problem = Problem::None;
    Cause cause = Cause::None;
    int width = 0;  // the size found, when known
    int height = 0;
    std::string format;  // e.g. "png", when known
    std::string detail;  // the reader's own words, when it gave any
    OpenFailure openFailure = OpenFailure::None;  // CannotRead: why the file would not open
    int64_t neededBytes = 0;                      // OverBudget, OutOfMemory
    int64_t budgetBytes = kDecodeBudgetBytes;     // OverBudget: what was allowed
    bool bitmap = false;                          // the file starts with a bitmap's headers:
    BitmapHeaderInfo bitmapInfo;                  // what they say
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    RgbaPicture View() const { return RgbaPicture{width, height, rgba.data()}; }
};

// Decodes the whole file at path (a path string of the file layer),
// turned as its orientation says and converted to sRGB. False with the
// reason in *failure; *out is then left as it was.
bool DecodePicture(const std::filesystem::path& path, DecodedPicture* out, DecodeFailure* failure);
// The same for the bytes of a file in memory.
bool DecodePictureBytes(const std::vector<uint8_t>& bytes, DecodedPicture* out, DecodeFailure* failure);

// The English detail of a cause that has fixed words; empty for None and
// for the causes whose detail is a reader's or library's own message.
const char* CauseDetail(Cause cause);
// Sets the cause and, from it, the English detail.
void SetCause(DecodeFailure* failure, Cause cause);
// Sets a reader's or library's own message as the detail.
void SetMessage(DecodeFailure* failure, Cause cause, std::string message);

// One line in English: "not a picture Morvex can read", "a truncated or
// corrupt png picture (...)", ...
std::string DescribeFailure(const DecodeFailure& failure);
// "a bitmap of 80x64, 8 bits a pixel, compression none".
std::string DescribeBitmap(const BitmapHeaderInfo& info);

// Writes an image of palette indices as an 8-bit indexed PNG with the
// palette's 256 colours, creating the file or replacing one of its own
// (OpenMode::CreateWrite: never through a link, never a game file). False
// when the file could not be written in full (nothing is then left under
// the name); *result says what happened.
bool WriteIndexedPng(const std::filesystem::path& path, const uint8_t* image, const uint8_t* palette, int width, int height,
                     WriteResult* result = nullptr);

}  // namespace morvex::picture
