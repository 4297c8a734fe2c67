/*
 * Brings one archive member into a vector, copied or inflated, and then compares the CRC-32 of the
 * result in both cases. The vector carries the declared length into the inflating step, so it must
 * be sized before that call. The member's offset and sizes are used as given and must already fit
 * the archive. After a failure the vector may still hold partial or mismatching bytes, so only the
 * return value tells whether they count.
 */
#include "facepack/ZipMembers.h"

#include <zlib.h>

#include <algorithm>

namespace morvex::facepack {
namespace {

// Inflates a raw deflate stream (as ZIP keeps it) into out, whose size is
// what the entry declares: one byte of room more shows a stream that goes
// on past it, and inflating stops there.
bool Inflate(const uint8_t* data, size_t len, std::vector<uint8_t>* out, std::string* why) {
    const size_t declared = out->size();
    out->resize(declared + 1);
    z_stream stream{};
    // Negative window bits make zlib expect bare deflate data, without its own header and
    // checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        *why = "it cannot be inflated here (zlib would not start)";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(len);
    stream.next_out = out->data();
    stream.avail_out = uInt(out->size());
    const int result = inflate(&stream, Z_FINISH);
    const size_t produced = size_t(stream.total_out);
    const std::string message = stream.msg ? stream.msg : "";
    inflateEnd(&stream);
    out->resize(std::min(produced, declared));
    // Tested before the result code, since a full buffer also stops inflate short of Z_STREAM_END:
    // with 64 declared, 65 produced means too long, not cut off.
    if (produced > declared) {
        *why = "it inflates to more than the " + std::to_string(declared) + " bytes its header declares";
        return false;
    }
    if (result != Z_STREAM_END) {
        *why = result == Z_DATA_ERROR ? "its compressed data is broken (" + message + ")"
                                      : "its compressed data ends early";
        return false;
    }
    if (produced != declared) {
        *why = "it gives " + std::to_string(produced) + " bytes, not the " + std::to_string(declared) +
               " its header declares";
        return false;
    }
    return true;
}

}  // namespace

bool TakeZipMember(const uint8_t* archive, const ZipMember& member, std::vector<uint8_t>* bytes, std::string* why) {
    const uint8_t* data = archive + member.dataOffset;
    if (member.deflated) {
        bytes->assign(member.size, 0);
        if (!Inflate(data, member.compressedSize, bytes, why)) return false;
    } else {
        bytes->assign(data, data + member.size);
    }
    if (crc32(0, bytes->data(), uInt(bytes->size())) != member.crc) {
        *why = "its checksum does not match";
        return false;
    }
    return true;
}

}  // namespace morvex::facepack
