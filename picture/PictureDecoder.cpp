/*
 * Opens a picture, chooses the reader for its content and decodes a part of it within a memory
 * budget. Opening hands the bytes to m_bytes; ReadHeader then settles m_reader and fills m_header.
 * The region arithmetic, the memory estimate and Decode all work from those two, so the header has
 * to be read with success first. Requests arrive in pixels as shown and are turned into stored
 * pixels for the reader.
 */
#include "picture/PictureDecoder.h"

#include <QColorSpace>
#include <algorithm>
#include <new>

#include "picture/FormatReaders.h"

namespace morvex::picture {
namespace {

// Formats that SniffFormat recognises by their content: when Qt's content
// detection names one of these, the file did not hold together as one.
bool SniffedKind(const std::string& format) {
    for (const char* known : {"png", "jpeg", "jpg", "gif", "bmp", "webp", "tiff", "tif", "ico", "cur", "tga"})
        if (format == known) return true;
    return false;
}

const FormatReader* OwnReader(const std::string& format) {
    if (format == "png") return &kPngReader;
    if (format == "jpeg") return &kJpegReader;
    if (format == "gif") return &kGifReader;
    return nullptr;
}

}  // namespace

bool BuildReads(const std::string& format) { return OwnReader(format) != nullptr || QtReads(format); }

PictureDecoder::PictureDecoder() = default;
PictureDecoder::~PictureDecoder() = default;

bool PictureDecoder::Open(const std::filesystem::path& path, DecodeFailure* failure) {
    return OpenFile(path, failure) && ReadHeader(failure);
}

bool PictureDecoder::OpenFile(const std::filesystem::path& path, DecodeFailure* failure) {
    *failure = DecodeFailure{};
    m_header = PictureHeader{};
    // With no reader set, Decode answers NotPicture, so a file opened but not yet read cannot be
    // decoded with the reader of the one before.
    m_reader = nullptr;
    return m_bytes.Open(path, failure);
}

bool PictureDecoder::OpenBytes(const uint8_t* bytes, size_t size, DecodeFailure* failure) {
    *failure = DecodeFailure{};
    m_bytes.Use(bytes, size);
    return ReadHeader(failure);
}

// Format and size come from m_header, so they stay empty and zero until ReadHeader has filled
// them. The file's first bytes are read afresh on each call, and a read that fails or gives
// nothing leaves bitmap false.
DecodeFailure PictureDecoder::Failure(Problem problem) const {
    DecodeFailure failure;
    failure.problem = problem;
    failure.format = m_header.format;
    failure.width = m_header.Width();
    failure.height = m_header.Height();
    uint8_t head[64] = {};
    const int64_t got = m_bytes.ReadAt(0, head, sizeof head);
    failure.bitmap = got > 0 && ParseBitmapHeader(head, size_t(got), &failure.bitmapInfo);
    return failure;
}

bool PictureDecoder::ReadHeader(DecodeFailure* failure) {
    m_header = PictureHeader{};
    m_reader = nullptr;
    std::string format = SniffFormat(m_bytes);
    Problem problem = Problem::None;
    if (const FormatReader* own = OwnReader(format)) {
        m_reader = own;
    } else if (!format.empty()) {
        if (QtReads(format))
            m_reader = &kQtReader;
        else
            problem = Problem::NoReader;
    } else {
        format = QtContentFormat(m_bytes);
        // Qt naming a kind that SniffFormat knows but did not find is no proof of a picture; the
        // name is dropped so that the failure does not carry it.
        if (format.empty() || SniffedKind(format)) {
            format.clear();
            problem = Problem::NotPicture;
        } else {
            m_reader = &kQtReader;
        }
    }
    // Set before Failure is called, which copies it: a NoReader message can then name the kind.
    m_header.format = format;
    if (problem != Problem::None) {
        *failure = Failure(problem);
        return false;
    }
    DecodeFailure read;
    const bool ok = m_reader->readHeader(m_bytes, &m_header, &read);
    *failure = Failure(ok ? Problem::None : read.problem);
    // Failure builds a fresh record, so the reader's cause and words go in after it.
    SetMessage(failure, read.cause, read.detail);
    if (!ok) return false;
    // The product is taken in 64 bits. A square of 16384 a side holds exactly kMaxPixels and still
    // passes.
    if (m_header.storedWidth > kMaxSide || m_header.storedHeight > kMaxSide ||
        int64_t(m_header.storedWidth) * m_header.storedHeight > kMaxPixels) {
        failure->problem = Problem::TooLarge;
        return false;
    }
    if (m_header.storedWidth <= 0 || m_header.storedHeight <= 0) {
        failure->problem = Problem::Empty;
        return false;
    }
    return true;
}

DecodeRequest PictureDecoder::Whole() const {
    return DecodeRequest{PixelRect{0, 0, m_header.Width(), m_header.Height()}, 1};
}

PixelRect PictureDecoder::StoredRegion(const DecodeRequest& request) const {
    const int reduce = std::max(request.reduce, 1);
    const int w = m_header.Width(), h = m_header.Height();
    const int x0 = std::clamp(request.region.x, 0, w), y0 = std::clamp(request.region.y, 0, h);
    const int x1 = std::clamp(request.region.x + request.region.width, x0, w);
    const int y1 = std::clamp(request.region.y + request.region.height, y0, h);
    PixelRect stored = StoredRect(PixelRect{x0, y0, x1 - x0, y1 - y0}, m_header.storedWidth, m_header.storedHeight,
                                  m_header.orientation);
    // Whole cells from the picture's corner, so that the same cells come
    // out whatever part is asked for.
    const int left = stored.x / reduce * reduce, top = stored.y / reduce * reduce;
    // With reduce 8 and a stored width of 100, columns 10 to 30 become 8 to 32; an end at 98
    // rounds up to 104 and is cut to 100, which leaves a last cell of 4 columns.
    const int right = std::min((stored.x + stored.width + reduce - 1) / reduce * reduce, m_header.storedWidth);
    const int bottom = std::min((stored.y + stored.height + reduce - 1) / reduce * reduce, m_header.storedHeight);
    return PixelRect{left, top, right - left, bottom - top};
}

int PictureDecoder::DecoderReduce(int reduce, bool up) const {
    if (m_reader != &kJpegReader || reduce < 2) return std::max(reduce, 1);
    // A reduce of 7 takes step 4 and gives 8 up or 4 down; 12 takes step 8 and gives 16 or 8.
    const int step = reduce >= 8 ? 8 : reduce >= 4 ? 4 : 2;
    return up ? (reduce + step - 1) / step * step : reduce / step * step;
}

int64_t PictureDecoder::DecodeBytes(const DecodeRequest& request) const {
    const PixelRect stored = StoredRegion(request);
    const int reduce = std::max(request.reduce, 1);
    // Cells are counted rounded up, at 4 bytes each: 100x50 at reduce 8 gives 13 x 7 x 4 = 364
    // bytes.
    const int64_t out = int64_t((stored.width + reduce - 1) / reduce) * ((stored.height + reduce - 1) / reduce) * 4;
    // The grid, the reader's own, and a second copy when the picture is turned.
    return m_header.fixedBytes + m_header.rowBytes + PixelGrid::Bytes(stored.width, stored.height, reduce) +
           (m_header.orientation != 0 ? out : 0);
}

bool PictureDecoder::Decode(const DecodeRequest& request, DecodedPicture* out, DecodeFailure* failure, int64_t budget,
                            PixelRect* decoded) const {
    *failure = Failure(Problem::None);
    if (!m_reader) {
        failure->problem = Problem::NotPicture;
        return false;
    }
    const PixelRect stored = StoredRegion(request);
    if (stored.width <= 0 || stored.height <= 0) {
        failure->problem = Problem::Empty;
        return false;
    }
    const int64_t needed = DecodeBytes(request);
    if (needed > budget) {
        failure->problem = Problem::OverBudget;
        failure->neededBytes = needed;
        failure->budgetBytes = budget;
        return false;
    }
    // Filled here and moved to *out at the end, so a failure leaves the caller's picture as it
    // was.
    DecodedPicture picture;
    try {
        QColorSpace space;
        DecodeFailure read;
        if (!m_reader->decode(m_bytes, m_header, stored, std::max(request.reduce, 1), &picture, &space, &read)) {
            // A reader that fails without saying why counts as Broken.
            failure->problem = read.problem == Problem::None ? Problem::Broken : read.problem;
            SetMessage(failure, read.cause, read.detail);
            if (failure->problem == Problem::OutOfMemory || failure->problem == Problem::OverBudget)
                failure->neededBytes = needed;
            return false;
        }
        Orient(picture, m_header.orientation);
        // A failed conversion is reported as lack of memory, through the same handler as a failed
        // allocation.
        if (!ConvertToSrgb(picture, space)) throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        failure->problem = Problem::OutOfMemory;
        failure->neededBytes = needed;
        return false;
    }
    // Turned back to pixels as shown, and written on success alone.
    if (decoded) *decoded = ShownRect(stored, m_header.storedWidth, m_header.storedHeight, m_header.orientation);
    *out = std::move(picture);
    return true;
}

}  // namespace morvex::picture
