/*
 * Decodes a whole picture from a file or from memory, words what went wrong as one line of
 * English, and writes palette images as PNG files. Both decoding calls run a PictureDecoder of
 * their own: it opens the picture and reads the header, then the whole area is decoded at full
 * size. A step that fails leaves its reason in a DecodeFailure, which DescribeFailure can turn
 * into text from the problem, the detail and the sizes.
 */
#include "picture/PictureFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>
#include <cctype>
#include <cstring>

#include "facedata/FaceFormat.h"
#include "picture/IndexedPng.h"
#include "picture/PictureDecoder.h"
#include "platform/OsFile.h"

namespace morvex::picture {
namespace {

// Rounds up, so one byte over 512 MB reads as 513 MB and a refusal does not seem to compare equal
// amounts; 0 stays 0 MB.
std::string Megabytes(int64_t bytes) { return std::to_string((bytes + (int64_t(1) << 20) - 1) >> 20) + " MB"; }

std::string Size(const DecodeFailure& failure) {
    return std::to_string(failure.width) + "x" + std::to_string(failure.height);
}

// DescribeFailure falls back on these words when the failure holds no detail of its own.
std::string OpenReason(OpenFailure failure) {
    switch (failure) {
        case OpenFailure::Missing: return "it is not there";
        case OpenFailure::NotAFile: return "a folder, pipe or device, not a file";
        case OpenFailure::Held: return "another program holds it";
        case OpenFailure::Denied: return "permission is denied";
        case OpenFailure::LinkLoop: return "symbolic links lead round in a circle";
        case OpenFailure::NameTooLong: return "its name is longer than the system allows";
        case OpenFailure::None:
        case OpenFailure::Exists:
        case OpenFailure::Protected:
        case OpenFailure::Other: break;
    }
    return "it cannot be opened";
}

// What a bitmap that no reader could use says about itself.
std::string BitmapNote(const DecodeFailure& failure) { return failure.bitmap ? "; " + DescribeBitmap(failure.bitmapInfo) : ""; }

bool Decode(PictureDecoder& decoder, DecodedPicture* out, DecodeFailure* failure) {
    DecodedPicture picture;
    if (!decoder.Decode(decoder.Whole(), &picture, failure)) return false;
    *out = std::move(picture);
    return true;
}

}  // namespace

// Each result is a string literal, so the pointer stays valid and is not null. The words have to
// read well inside DescribeFailure's brackets as well as after "cannot be read: ".
const char* CauseDetail(Cause cause) {
    switch (cause) {
        case Cause::Folder: return "a folder, not a file";
        case Cause::NotRegularFile: return "a pipe, device or socket, not a file";
        case Cause::NoSize: return "its size cannot be taken";
        case Cause::ShortRead: return "it could not be read in full";
        case Cause::OldTarga: return "only Targa files of version 2, which end with its footer, are read";
        case Cause::HeaderUnreadable: return "its header cannot be read";
        case Cause::EndsInsidePixels: return "the file ends inside its pixels";
        case Cause::EndsBeforePixels: return "the file ends before its pixels do";
        case Cause::SizeUnlikeHeader: return "its size is not the one its header gives";
        case Cause::GifEndsInHeader: return "the file ends inside its header";
        case Cause::GifEndsInColours: return "the file ends inside its color table";
        case Cause::GifEndsBeforePicture: return "the file ends before its picture";
        case Cause::GifNoPicture: return "the file holds no picture";
        case Cause::GifUnknownBlock: return "an unknown block in the file";
        case Cause::GifEndsInBlock: return "the file ends inside a block";
        case Cause::GifEndsInPictureHeader: return "the file ends inside its picture's header";
        case Cause::GifBadCodeSize: return "a bad LZW code size";
        case Cause::GifDataEndsEarly: return "its picture's data ends early";
        case Cause::GifBadCode: return "a bad LZW code";
        case Cause::None:
        case Cause::ReaderMessage:
        case Cause::LibraryMessage: break;
    }
    return "";
}

// Leaves the problem as it is; setting that is a separate step for the caller.
void SetCause(DecodeFailure* failure, Cause cause) {
    failure->cause = cause;
    failure->detail = CauseDetail(cause);
}

// Replaces both cause and detail, so passing an empty message clears the older words and
// DescribeFailure then adds no brackets.
void SetMessage(DecodeFailure* failure, Cause cause, std::string message) {
    failure->cause = cause;
    failure->detail = std::move(message);
}

std::string DescribeBitmap(const BitmapHeaderInfo& info) {
    // Both wordings below end with this, so depth and compression are told even when the size
    // makes no sense.
    const std::string form =
        std::to_string(info.bitCount) + " bits per pixel, compression " + CompressionName(info.compression);
    // No bitmap has such a size: its header says so, it is not a size.
    if (info.width <= 0 || info.height <= 0)
        return "a bitmap whose header gives no possible size (a width of " + std::to_string(info.width) +
               " and a height of " + std::to_string(info.height) + "), " + form;
    return "a bitmap of " + std::to_string(info.width) + "x" + std::to_string(info.height) + ", " + form;
}

bool DecodePicture(const std::filesystem::path& path, DecodedPicture* out, DecodeFailure* failure) {
    PictureDecoder decoder;
    // Decoding starts only if opening succeeded, so *failure tells of the step that failed; after
    // success its problem is None.
    return decoder.Open(path, failure) && Decode(decoder, out, failure);
}

// The vector is not copied. The decoder ends with this call, so the bytes need to last no longer
// than that.
bool DecodePictureBytes(const std::vector<uint8_t>& bytes, DecodedPicture* out, DecodeFailure* failure) {
    PictureDecoder decoder;
    return decoder.OpenBytes(bytes.data(), bytes.size(), failure) && Decode(decoder, out, failure);
}

std::string DescribeFailure(const DecodeFailure& failure) {
    const std::string kind = failure.format.empty() ? std::string("picture") : failure.format + " picture";
    // For a "png" with the detail "the file ends before its pixels do", Broken gives "a truncated
    // or corrupt png picture (the file ends before its pixels do)".
    const std::string detail = failure.detail.empty() ? std::string() : " (" + failure.detail + ")";
    switch (failure.problem) {
        case Problem::None: return "no problem";
        case Problem::CannotRead: {
            const std::string why = failure.detail.empty() ? OpenReason(failure.openFailure) : failure.detail;
            // A folder or a pipe is no file to read at all.
            return failure.openFailure == OpenFailure::NotAFile ? why : "cannot be read: " + why;
        }
        case Problem::NotPicture: return "not a picture Morvex can read" + BitmapNote(failure);
        case Problem::NoReader: return "a " + kind + ", which this build of Morvex has no reader for" + detail;
        case Problem::Empty: return "an empty " + kind + " (no pixels)";
        // The shift counts pixels in units of 2^20, so the limit prints as 256.
        case Problem::TooLarge:
            return "a " + kind + " of " + Size(failure) + " is too large (at most " + std::to_string(kMaxSide) +
                   " pixels per side and " + std::to_string(kMaxPixels >> 20) + " million pixels)";
        case Problem::OverBudget:
            return "a " + kind + " of " + Size(failure) + " would take " + Megabytes(failure.neededBytes) +
                   " to decode, more than the " + Megabytes(failure.budgetBytes) + " Morvex allows for decoding";
        // The amount is left out when it is not known, as when memory ran out before a decode had
        // worked it out.
        case Problem::OutOfMemory:
            return "there was not enough memory to decode the " + kind + " of " + Size(failure) +
                   (failure.neededBytes > 0 ? " (" + Megabytes(failure.neededBytes) + ")" : std::string());
        case Problem::Broken: return "a truncated or corrupt " + kind + detail + BitmapNote(failure);
    }
    return "unknown problem";
}

bool WriteIndexedPng(const std::filesystem::path& path, const uint8_t* image, const uint8_t* palette, int width, int height,
                     WriteResult* result) {
    WriteResult ignored;
    // Lets the rest set the outcome without asking whether the caller wanted it.
    WriteResult& outcome = result ? *result : ignored;
    // Stands for the encoder's refusal, which returns before any file is touched; the write then
    // replaces it.
    outcome = WriteResult::Failed;
    std::vector<uint8_t> encoded;
    if (!EncodeIndexedPng(image, palette, width, height, &encoded)) return false;
    outcome = WriteWholeFile(path, encoded.data(), encoded.size(), OpenMode::CreateWrite, true);
    return Written(outcome);
}

}  // namespace morvex::picture
