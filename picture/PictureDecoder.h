// A picture file opened for decoding: what its header says, and any part
// of it decoded reduced, within a memory budget. PNG, JPEG and GIF files
// are decoded a row at a time into the reduced result (JPEG scaled by its
// own decoder as well), so that their memory stays small whatever their
// size; other kinds go through Qt's image readers whole, and what that
// would take is known before a pixel is allocated.
#pragma once

#include <filesystem>
#include <cstdint>
#include <string>

#include "picture/PictureBytes.h"
#include "picture/PictureFile.h"
#include "picture/PixelGrid.h"

namespace morvex::picture {

struct FormatReader;

// Whether this build decodes pictures of the format as Qt names it ("png",
// "webp", "tiff"): PNG, JPEG and GIF always, the others where Qt has a
// reader for them.
bool BuildReads(const std::string& format);

struct PictureHeader {
    std::string format;  // "png", "jpeg", "gif", "bmp", "webp", "tiff", ... as Qt names them
    int storedWidth = 0;
    int storedHeight = 0;
    int orientation = 0;  // as PixelGrid.h says
    // What the reader takes whatever is asked of it (a whole picture for
    // Qt's readers, all coefficients of a progressive JPEG), and per row.
    int64_t fixedBytes = 0;
    int64_t rowBytes = 0;
    int Width() const { return SwapsSides(orientation) ? storedHeight : storedWidth; }
    int Height() const { return SwapsSides(orientation) ? storedWidth : storedHeight; }
};

// A part of a picture, in its pixels as shown, and how many pixels across
// (and down) each decoded pixel stands for.
struct DecodeRequest {
    PixelRect region;
    int reduce = 1;
};

class PictureDecoder {
public:
    PictureDecoder();
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Opens a file, or bytes in memory
    // that outlive this, and reads the header; false with the reason.
    bool Open(const std::filesystem::path& path, DecodeFailure* failure);
    bool OpenBytes(const uint8_t* bytes, size_t size, DecodeFailure* failure);
    // The two steps of Open, for a caller that looks at the bytes first.
    bool OpenFile(const std::filesystem::path& path, DecodeFailure* failure);
    bool ReadHeader(DecodeFailure* failure);

    const PictureHeader& Header() const { return m_header; }
    const PictureBytes& Bytes() const { return m_bytes; }
    DecodeRequest Whole() const;

    // The reduction nearest to reduce (at most it, or at least it when up)
    // that costs least to decode: JPEG's decoder scales by 2, 4 and 8.
    int DecoderReduce(int reduce, bool up) const;
    // The memory decoding the request takes at most.
    int64_t DecodeBytes(const DecodeRequest& request) const;
    // Decodes the request, turned as shown and converted to sRGB; *decoded
    // is the region that came out (the one asked for, widened to whole
    // reduced pixels). Refuses what would take more than budget.
    bool Decode(const DecodeRequest& request, DecodedPicture* out, DecodeFailure* failure,
                int64_t budget = kDecodeBudgetBytes, PixelRect* decoded = nullptr) const;

    // A failure already holding the format and size, for the caller's own refusals.
    DecodeFailure Failure(Problem problem) const;

private:
    PixelRect StoredRegion(const DecodeRequest& request) const;

    PictureBytes m_bytes;
    PictureHeader m_header;
    const FormatReader* m_reader = nullptr;
};

}  // namespace morvex::picture
