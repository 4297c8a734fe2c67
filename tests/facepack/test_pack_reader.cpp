// Reading a face pack: a pack made here reads back whole, and every kind of
// outside input a pack can bring is refused with a message that names the
// pack and the reason.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGui/private/qzipwriter_p.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "HostilePack.h"
#include "MemoryFaces.h"
#include "TestGameDir.h"
#include "facedata/Bitmap.h"
#include "facepack/PackApply.h"
#include "facepack/PackFormat.h"
#include "facepack/PackJson.h"
#include "facepack/PackReader.h"
#include "facepack/PackWriter.h"
#include "picture/IndexedPng.h"
#include "platform/OnProcessors.h"

namespace morvex::facepack {
namespace {

using test::MemoryFaces;

// One member to be written into an archive: its name and its bytes before compression. The
// archives are built from a vector of these rather than a map, because member order matters to
// several tests and one case needs the same name twice.
struct Entry {
    std::string name;
    QByteArray data;
};

// The QByteArray constructor copies the data, so the result stays valid after the vector is gone.
// Png() relies on this when it returns the bytes of a local vector.
QByteArray Bytes(const std::vector<uint8_t>& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

// The pixels are palette indices, one byte each, row by row. The encoder gets a bare pointer, so
// the caller must pass at least width * height of them, 1280 for a 32x40 image.
QByteArray Png(const std::vector<uint8_t>& pixels, int width, int height) {
    std::vector<uint8_t> png;
    EXPECT_TRUE(picture::EncodeIndexedPng(pixels.data(), BuiltInPalette(), width, height, &png));
    return Bytes(png);
}

// Members are stored uncompressed unless a caller asks otherwise. Stored bytes appear unchanged in
// the archive, which lets tests find and alter them by searching for a name or a PNG chunk. Entry
// names go in unchecked, so names a pack must refuse can be written too.
QByteArray Zip(const std::vector<Entry>& entries, QZipWriter::CompressionPolicy policy = QZipWriter::NeverCompress) {
    QByteArray zip;
    QBuffer buffer(&zip);
    buffer.open(QIODevice::WriteOnly);
    QZipWriter writer(&buffer);
    writer.setCompressionPolicy(policy);
    for (const Entry& entry : entries) writer.addFile(QString::fromStdString(entry.name), entry.data);
    // Closing writes the ZIP directory after the last member. Without it the bytes returned would
    // hold local headers and data but no directory to find them by.
    writer.close();
    return zip;
}

// Faces 12 (large and tiny changed) and 786 ([800]: small and the face point).
struct SmallPack {
    MemoryFaces base, changed;
    FacePack pack;
    std::vector<Entry> entries;

    // Both face sets start out alike, so the difference between them is just the four changes made
    // here. The creation time is a fixed text, which lets the round-trip test compare it exactly.
    SmallPack() {
        changed.Paint(12, FaceSize::Large, 30);
        changed.Paint(12, FaceSize::Tiny, 31);
        changed.Paint(786, FaceSize::Small, 32);
        changed.MovePoint(786, FacePoint{5, 6});
        const std::vector<PackChoice> choices = ChangedFaces(DiffFaces(changed, base, DiffOptions{}));
        pack = BuildPack(changed, base, choices, PackTexts{"Two faces", "me", "a note"}, "2024-01-02T03:04:05Z").pack;
        // The order is pack.json, preview, then the images in the order of the pack:
        // faces/012L.png, faces/012T.png, faces/786S.png. The case without pack.json erases the
        // first entry, and the damage tests count on the preview coming before the face images.
        entries = {{kPackJsonName, Bytes(EncodePackJson(pack))}, {kPreviewName, Bytes(pack.previewPng)}};
        for (const PackFace& face : pack.faces)
            for (const PackImage& image : face.images)
                entries.push_back({FaceMemberName(face.number, image.size),
                                   Png(image.pixels, FaceWidth(image.size), FaceHeight(image.size))});
    }
    // Returns a reference into the vector, so it holds only until an entry is added or removed. Of
    // two entries with one name the first is returned. An unknown name throws, which fails the
    // test rather than letting it go on with an unaltered pack.
    Entry& Member(const std::string& name) {
        for (Entry& entry : entries)
            if (entry.name == name) return entry;
        throw std::runtime_error("no member " + name);
    }
    // The whole text is parsed, handed to edit as an object and written again, so key order and
    // spacing become Qt's while values left alone keep their meaning. The edit changes pack.json
    // alone: hashes in it are not worked out anew, which the mismatch cases need.
    void EditJson(const std::function<void(QJsonObject&)>& edit) {
        QJsonObject root = QJsonDocument::fromJson(Member(kPackJsonName).data).object();
        edit(root);
        Member(kPackJsonName).data = QJsonDocument(root).toJson();
    }
    QByteArray Archive() const { return Zip(entries); }
};

PackReadResult Read(const QByteArray& zip) {
    return ReadPackBytes(reinterpret_cast<const uint8_t*>(zip.constData()), size_t(zip.size()));
}

// The directory entry of the member, as an offset into the archive.
qsizetype CentralEntry(const QByteArray& zip, const std::string& name) {
    // A directory entry has 46 fixed bytes before its name. The comparison covers just the length
    // of the name asked for, so a name that begins another member's name could match that one:
    // pass full member names. The search moves on by one byte, so signature bytes that happen to
    // lie in member data are passed over when no matching name follows.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 1))
        if (zip.mid(at + 46, qsizetype(name.size())) == QByteArray::fromStdString(name)) return at;
    // ADD_FAILURE marks the test as failed but does not leave the function, so an offset is still
    // returned for the caller to go on with.
    ADD_FAILURE() << "no entry " << name;
    return 0;
}
// ZIP numbers are little-endian, lowest byte first whatever the machine: 64 is written as 40 00 00
// 00 in hex, and 0xFFFFFFF0 as F0 FF FF FF.
void PutU32(QByteArray& zip, qsizetype at, uint32_t value) {
    for (int b = 0; b < 4; ++b) zip[at + b] = char(value >> (8 * b));
}
void PutU16(QByteArray& zip, qsizetype at, uint16_t value) {
    zip[at] = char(value);
    zip[at + 1] = char(value >> 8);
}
// Reads the highest byte first and shifts it up as the others follow. The cast to uint8_t matters
// because char may be signed: a byte of 0xF0 would otherwise be widened to a negative number and
// overwrite the higher bits.
uint32_t U32(const QByteArray& zip, qsizetype at) {
    uint32_t value = 0;
    for (int b = 3; b >= 0; --b) value = value << 8 | uint8_t(zip[at + b]);
    return value;
}
// The offsets of the sizes in a directory entry and a local header.
constexpr int kCentralCompressed = 20, kCentralSize = 24, kCentralFlags = 8, kLocalSize = 22;

TEST(PackReader, APackMadeHereReadsBackWhole) {
    SmallPack small;
    std::vector<uint8_t> archive;
    ASSERT_TRUE(EncodePack(small.pack, &archive));
    const PackReadResult read = ReadPackBytes(archive.data(), archive.size());
    // The streamed part of an assertion is evaluated only when it fails, so front() is not called
    // on the empty problem list of a good read.
    ASSERT_TRUE(read.Ok()) << read.problems.front().detail;
    const FacePack& pack = read.pack;
    EXPECT_EQ(pack.title, "Two faces");
    EXPECT_EQ(pack.author, "me");
    EXPECT_EQ(pack.note, "a note");
    EXPECT_EQ(pack.created, "2024-01-02T03:04:05Z");
    EXPECT_EQ(pack.baseCount, kBaseFaceCount);
    EXPECT_EQ(pack.expansionCount, kExpansionFaceCount);
    // ASSERT rather than EXPECT, because the lines below index into the faces and would run past
    // the end of a shorter list.
    ASSERT_EQ(pack.faces.size(), 2u);
    EXPECT_EQ(pack.faces[0].label, "[012]");
    ASSERT_EQ(pack.faces[0].images.size(), 2u);
    EXPECT_EQ(pack.faces[0].images[0].size, FaceSize::Large);
    EXPECT_EQ(pack.faces[0].images[0].pixels, small.changed.Image(12, FaceSize::Large));
    // The hash a pack carries for an image is that of the image it replaces, taken over the raw
    // pixels of the unchanged set and not over the PNG file.
    const std::vector<uint8_t> baseLarge = small.base.Image(12, FaceSize::Large);
    EXPECT_EQ(pack.faces[0].images[0].base, HashImage(baseLarge.data(), baseLarge.size()));
    // Face 12 had images painted but its point was not moved, so the pack must leave the point out
    // rather than repeat the old one.
    EXPECT_FALSE(pack.faces[0].point);
    EXPECT_EQ(pack.faces[1].label, "[800]");
    ASSERT_TRUE(pack.faces[1].point);
    EXPECT_EQ(pack.faces[1].point->own.x, 5);
    // A moved point carries two values: its own new place, (5, 6) here, and the place it had in
    // the base set.
    EXPECT_EQ(pack.faces[1].point->base.x, small.base.Point(786)->x);
    EXPECT_EQ(pack.previewPng, small.pack.previewPng);

    // The preview is a sheet of the faces in the small size, readable by any PNG reader.
    QImage preview;
    ASSERT_TRUE(preview.loadFromData(Bytes(pack.previewPng), "png"));
    EXPECT_GE(preview.height(), FaceHeight(kPreviewSize));

    // Packs read compressed members too (another ZIP program's), and a folder entry.
    small.entries.push_back({kFacesFolder, {}});
    // The same entries are packed again with deflate, plus a folder entry without data, which must
    // not be refused as an unknown member.
    const PackReadResult deflated = Read(Zip(small.entries, QZipWriter::AlwaysCompress));
    EXPECT_TRUE(deflated.Ok()) << deflated.problems.front().detail;
}

// One row of the refusal table. The make function may alter the SmallPack it gets, since the loop
// hands each row its own copy, and returns the archive to read. The words must occur in the
// finished message, not merely in the detail.
struct Refusal {
    const char* what;
    PackProblemKind kind;
    const char* words;  // in the message
    std::function<QByteArray(SmallPack&)> make;
};

QByteArray WithExtra(SmallPack& pack, const std::string& name, const QByteArray& data = "x") {
    // The braces build a complete Entry before the vector grows, so data may refer to an entry of
    // this same pack, as it does in the case of a member twice.
    pack.entries.push_back({name, data});
    return pack.Archive();
}

// The pack with face 786's face point moved to (x, y).
std::function<QByteArray(SmallPack&)> PointMovedTo(int x, int y) {
    // x and y are captured by value because the returned function runs long after PointMovedTo has
    // returned. The table calls it with (79, 0) and (0, 58), the first values past the allowed
    // 0-78 and 0-57, and with a point far outside.
    return [x, y](SmallPack& p) {
        p.EditJson([&](QJsonObject& root) {
            QJsonArray faces = root["faces"].toArray();
            // Face 786 is the second face of the pack, after face 12. Qt's toArray() and
            // toObject() give copies, so each level changed has to be put back into the one above
            // it, from the point up to the root.
            QJsonObject face = faces[1].toObject();
            QJsonObject point = face["point"].toObject();
            point["own"] = QJsonObject{{"x", x}, {"y", y}};
            face["point"] = point;
            faces[1] = face;
            root["faces"] = faces;
        });
        return p.Archive();
    };
}

TEST(PackReader, EveryRefusalNamesThePackAndTheReason) {
    // A true-colour PNG of the right 32x40 size, so that its pixel format is what gets it refused.
    // It is made before the table because a case captures it by reference.
    std::vector<uint8_t> rgbPng;
    {
        QImage rgb(32, 40, QImage::Format_RGB32);
        rgb.fill(Qt::red);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        rgb.save(&buffer, "png");
        rgbPng.assign(data.begin(), data.end());
    }
    const std::vector<Refusal> cases = {
        {"a path climbing out", PackProblemKind::PathLeaves, "'../evil.png' leaves the pack",
         [](SmallPack& p) { return WithExtra(p, "../evil.png"); }},
        {"a path climbing out inside", PackProblemKind::PathLeaves, "climbs out",
         [](SmallPack& p) { return WithExtra(p, "faces/../../evil.png"); }},
        {"an absolute path", PackProblemKind::PathLeaves, "absolute",
         [](SmallPack& p) { return WithExtra(p, "/etc/evil"); }},
        {"a drive letter", PackProblemKind::PathLeaves, "drive letter",
         [](SmallPack& p) { return WithExtra(p, "C:/evil.png"); }},
        {"a drive-relative path", PackProblemKind::PathLeaves, "drive letter",
         [](SmallPack& p) { return WithExtra(p, "C:evil.png"); }},
        {"a backslash", PackProblemKind::PathLeaves, "backslash",
         [](SmallPack& p) {
             // Qt's writer on Windows turns backslashes into slashes: the name is put in afterwards.
             return WithExtra(p, "..|evil.png").replace("..|evil.png", "..\\evil.png");
         }},
        {"a link", PackProblemKind::PathLeaves, "is a link",
         [](SmallPack& p) {
             // Built by hand because Zip() writes plain files only. The link has a name of the
             // form used for face images, so it must be refused for being a link and not for its
             // path.
             QByteArray zip;
             QBuffer buffer(&zip);
             buffer.open(QIODevice::WriteOnly);
             QZipWriter writer(&buffer);
             writer.setCompressionPolicy(QZipWriter::NeverCompress);
             for (const Entry& entry : p.entries) writer.addFile(QString::fromStdString(entry.name), entry.data);
             writer.addSymLink("faces/012S.png", "/etc/passwd");
             writer.close();
             return zip;
         }},
        {"a member a pack does not hold", PackProblemKind::UnknownMember, "'readme.txt' is not part of a face pack",
         [](SmallPack& p) { return WithExtra(p, "readme.txt"); }},
        {"a face image pack.json does not list", PackProblemKind::UnknownMember, "not listed in pack.json",
         [](SmallPack& p) {
             // The name and the image are both of the right form for a tiny face. What is wrong is
             // that pack.json does not list face 13, so a check of names alone would let it
             // through.
             return WithExtra(p, "faces/013T.png", Png(std::vector<uint8_t>(kTinyPixelBytes, 9), 32, 40));
         }},
        {"a member twice", PackProblemKind::DuplicateMember, "there twice",
         [](SmallPack& p) { return WithExtra(p, kPreviewName, p.Member(kPreviewName).data); }},
        {"a face image larger than a face needs", PackProblemKind::MemberTooLarge, "more than it can need",
         [](SmallPack& p) {
             // Appending the whole allowance to a member that already has bytes puts it over the
             // bound, whatever size the real PNG has.
             p.Member("faces/012T.png").data.append(QByteArray(qsizetype(MaxFaceMemberBytes(FaceSize::Tiny)), 'x'));
             return p.Archive();
         }},
        {"a compressed member over the bound", PackProblemKind::MemberTooLarge, "compressed member",
         [](SmallPack& p) {
             // Random bytes hardly shrink under deflate, so the member stays above the bound once
             // compressed; a run of equal bytes would fall far below it. The fixed seed gives the
             // same bytes on each run.
             QByteArray noise(qsizetype(kMaxDeflatedMemberBytes) + 1000, 0);
             std::mt19937 random(7);
             for (char& c : noise) c = char(random());
             p.Member(kPreviewName).data = noise;
             return Zip(p.entries, QZipWriter::AlwaysCompress);
         }},
        {"too many members", PackProblemKind::TooManyMembers, "members, over",
         [](SmallPack&) {
             std::vector<Entry> many;
             // Counting up to and including kMaxMembers makes one member more than allowed. The
             // names are not those of a pack either, so this case also asks for the count to be
             // reported ahead of the unknown names.
             for (int i = 0; i <= kMaxMembers; ++i) many.push_back({"m" + std::to_string(i), "x"});
             return Zip(many);
         }},
        {"a member that inflates beyond its declared size (a bomb)", PackProblemKind::DamagedMember,
         "inflates to more than the 64 bytes its header declares",
         [](SmallPack& p) {
             // Spaces after the JSON keep it valid and compress to very little, while the real
             // size is over 60000 bytes.
             p.Member(kPackJsonName).data.append(QByteArray(60000, ' '));
             QByteArray zip = Zip(p.entries, QZipWriter::AlwaysCompress);
             const qsizetype entry = CentralEntry(zip, kPackJsonName);
             PutU32(zip, entry + kCentralSize, 64);
             // The directory entry holds the offset of its local header at byte 42. Both headers
             // are made to declare 64 bytes, so they agree with each other and the false size
             // shows only when the member is inflated.
             PutU32(zip, qsizetype(U32(zip, entry + 42)) + kLocalSize, 64);
             return zip;
         }},
        {"directory entries sharing one local header", PackProblemKind::BadArchive,
         "members 'faces/012L.png' and 'faces/012L.png' share their bytes",
         [](SmallPack& p) {
             // The tiny image's entry made a second one of the large image's.
             QByteArray zip = p.Archive();
             // Both offsets are taken before anything is overwritten, since afterwards two entries
             // carry the large image's name. Each replacement puts in as many bytes as it takes
             // out, so the offsets stay right throughout. The result has a repeated name as well,
             // but the shared bytes must be the first problem reported.
             const qsizetype large = CentralEntry(zip, "faces/012L.png"), tiny = CentralEntry(zip, "faces/012T.png");
             zip.replace(tiny + 16, 12, zip.mid(large + 16, 12));  // checksum and sizes
             zip.replace(tiny + 42, 4, zip.mid(large + 42, 4));    // the local header
             zip.replace(tiny + 46, 14, "faces/012L.png");
             return zip;
         }},
        {"a local header naming another path", PackProblemKind::BadArchive,
         "header names another path ('../../evil.png') than its directory entry ('faces/012T.png')",
         [](SmallPack& p) {
             QByteArray zip = p.Archive();
             // The name in a local header starts at byte 30. The new path has 14 characters like
             // the old one, so the stored name length and the offsets after it still hold, and the
             // directory keeps the harmless name.
             const qsizetype local = qsizetype(U32(zip, CentralEntry(zip, "faces/012T.png") + 42));
             zip.replace(local + 30, 14, "../../evil.png");
             return zip;
         }},
        {"a compressed size past the archive's end", PackProblemKind::BadArchive, "runs past",
         [](SmallPack& p) {
             // Compressed, because in a stored member the altered size would also differ from the
             // uncompressed size, which is a refusal of its own.
             QByteArray zip = Zip(p.entries, QZipWriter::AlwaysCompress);
             // The value stays below 0xFFFFFFFF, which ZIP64 reserves as a marker. It also tests
             // the bounds arithmetic: data starting at offset 39 plus this size wraps around to 23
             // in 32 bits and would seem to lie inside the archive.
             PutU32(zip, CentralEntry(zip, kPackJsonName) + kCentralCompressed, 0xFFFFFFF0u);
             return zip;
         }},
        {"stored sizes that disagree", PackProblemKind::BadArchive, "sizes differ",
         [](SmallPack& p) {
             QByteArray zip = p.Archive();
             // A stored member takes as many bytes in the archive as it has outside. Changing one
             // of the two sizes to 10 in the directory breaks that rule.
             PutU32(zip, CentralEntry(zip, kPreviewName) + kCentralSize, 10);
             return zip;
         }},
        {"an encrypted member", PackProblemKind::UnsupportedZip, "encrypted",
         [](SmallPack& p) {
             QByteArray zip = p.Archive();
             // Bit 0 of the flags marks a member as encrypted, and bit 11 (0x0800) says that its
             // name is UTF-8. The bytes themselves are left as they were, so the refusal has to
             // come from the flag.
             PutU16(zip, CentralEntry(zip, kPreviewName) + kCentralFlags, 0x0801);
             return zip;
         }},
        {"damaged member bytes", PackProblemKind::DamagedMember, "checksum does not match",
         [](SmallPack& p) {
             QByteArray zip = p.Archive();
             // Members are stored, so the first IDAT chunk in the archive is the preview's. The
             // four letters and the two-byte zlib header come first, which makes byte 6 the start
             // of the compressed pixels. XOR with a nonzero value is sure to change it, and the
             // size stays the same.
             const qsizetype png = zip.indexOf("IDAT");
             zip[png + 6] = char(zip[png + 6] ^ 0x55);
             return zip;
         }},
        {"not a ZIP archive", PackProblemKind::NotZip, "not a ZIP archive",
         [](SmallPack&) { return QByteArray("just some text, not an archive"); }},
        {"a ZIP of other files", PackProblemKind::UnknownMember, "not part of a face pack",
         [](SmallPack&) { return Zip({{"document.txt", "hello"}}); }},
        {"no pack.json", PackProblemKind::MissingMember, "'pack.json' is missing",
         [](SmallPack& p) {
             p.entries.erase(p.entries.begin());
             return p.Archive();
         }},
        {"pack.json is not JSON", PackProblemKind::NotPackJson, "not a JSON object",
         [](SmallPack& p) {
             p.Member(kPackJsonName).data = "{\"format\": ";
             return p.Archive();
         }},
        {"pack.json of another format", PackProblemKind::NotAPack, "does not name the format",
         [](SmallPack& p) {
             p.EditJson([](QJsonObject& root) { root["format"] = "something else"; });
             return p.Archive();
         }},
        {"a version this program does not know", PackProblemKind::UnknownVersion, "format version 2,",
         [](SmallPack& p) {
             p.EditJson([](QJsonObject& root) { root["version"] = 2; });
             return p.Archive();
         }},
        {"a version next to the one it knows", PackProblemKind::UnknownVersion, "format version 1.0000000001,",
         [](SmallPack& p) {
             // Converted to an integer this would be 1 and pass as the known version, so the
             // number must be compared as it stands. The comma in the expected words makes sure
             // the message shows all its digits and not a rounded 1.
             p.EditJson([](QJsonObject& root) { root["version"] = 1.0000000001; });
             return p.Archive();
         }},
        {"a face point outside the large image", PackProblemKind::PointOutsideFace,
         "moves face 786's face point to (255, 255), outside the large image's 0-78, 0-57", PointMovedTo(255, 255)},
        {"a face point just outside", PackProblemKind::PointOutsideFace, "to (79, 0)", PointMovedTo(79, 0)},
        {"a face point just below", PackProblemKind::PointOutsideFace, "to (0, 58)", PointMovedTo(0, 58)},
        {"a field of the wrong kind", PackProblemKind::BadPackJson, "faceCounts.base",
         [](SmallPack& p) {
             // The expansion count stays valid, so the message has to point at the one field that
             // holds text instead of a number.
             p.EditJson([](QJsonObject& root) { root["faceCounts"] = QJsonObject{{"base", "many"}, {"expansion", 50}}; });
             return p.Archive();
         }},
        {"a hash that is not one", PackProblemKind::BadPackJson, "not a SHA-256",
         [](SmallPack& p) {
             // These are valid hex digits, but 4 of them where a SHA-256 has 64.
             p.EditJson([](QJsonObject& root) { root["preview"] = QJsonObject{{"sha256", "12ab"}}; });
             return p.Archive();
         }},
        {"a face number outside the set", PackProblemKind::FaceOutsideSet, "face 836, outside the faces 0-835",
         [](SmallPack& p) {
             p.EditJson([](QJsonObject& root) {
                 QJsonArray faces = root["faces"].toArray();
                 QJsonObject face = faces[1].toObject();
                 // With 786 base and 50 expansion faces the numbers run from 0 to 835, so 836 is
                 // the first one outside. The label still belongs to 786, which means the range
                 // has to be reported before the label.
                 face["number"] = 836;
                 faces[1] = face;
                 root["faces"] = faces;
             });
             return p.Archive();
         }},
        {"a face of a set the pack was not made from", PackProblemKind::FaceOutsideSet, "outside the faces 0-785",
         [](SmallPack& p) {
             // The counts now allow the faces 0 to 785. Face 12 still fits and face 786 is the
             // first one outside, though its number is fine for a set with the expansion.
             p.EditJson([](QJsonObject& root) { root["faceCounts"] = QJsonObject{{"base", 786}, {"expansion", 0}}; });
             return p.Archive();
         }},
        {"a label that is not its number's", PackProblemKind::LabelMismatch, "labels face 12 '[013]'",
         [](SmallPack& p) {
             p.EditJson([](QJsonObject& root) {
                 QJsonArray faces = root["faces"].toArray();
                 QJsonObject face = faces[0].toObject();
                 face["label"] = "[013]";
                 faces[0] = face;
                 root["faces"] = faces;
             });
             return p.Archive();
         }},
        {"a face listed twice", PackProblemKind::DuplicateFace, "face 12 twice",
         [](SmallPack& p) {
             p.EditJson([](QJsonObject& root) {
                 QJsonArray faces = root["faces"].toArray();
                 faces.append(faces[0]);
                 root["faces"] = faces;
             });
             return p.Archive();
         }},
        {"a hash that does not match the image", PackProblemKind::HashMismatch,
         "'faces/012L.png' does not match its hash",
         [](SmallPack& p) {
             // The replacement is a proper PNG in the game palette with the right 240x240 size, so
             // nothing but the hash of its content can give it away.
             p.Member("faces/012L.png").data = Png(std::vector<uint8_t>(kLargePixelBytes, 99), 240, 240);
             return p.Archive();
         }},
        {"a preview that does not match its hash", PackProblemKind::HashMismatch, "preview.png does not match",
         [](SmallPack& p) {
             p.Member(kPreviewName).data = Png(std::vector<uint8_t>(kTinyPixelBytes, 9), 32, 40);
             return p.Archive();
         }},
        {"a preview that is not the sheet of its faces", PackProblemKind::BadImage,
         "preview.png is a PNG of 32x40, not 140x99",
         [](SmallPack& p) {
             const QByteArray preview = Png(std::vector<uint8_t>(kTinyPixelBytes, 9), 32, 40);
             p.Member(kPreviewName).data = preview;
             // The preview is hashed as a PNG file, unlike the face images, whose pixels are
             // hashed. With the new hash in pack.json the preview gets past the hash check, and
             // its size becomes the reason for the refusal.
             const Sha256 hash = HashImage(reinterpret_cast<const uint8_t*>(preview.constData()), size_t(preview.size()));
             p.EditJson([&](QJsonObject& root) {
                 root["preview"] = QJsonObject{{"sha256", QString::fromStdString(ToHex(hash))}};
             });
             return p.Archive();
         }},
        {"a PNG of the wrong size", PackProblemKind::BadImage, "a PNG of 40x32, not 32x40",
         [](SmallPack& p) {
             // 40x32 needs exactly as many pixels as 32x40, so a check of the byte count alone
             // would not notice the swapped sides.
             p.Member("faces/012T.png").data = Png(std::vector<uint8_t>(kTinyPixelBytes, 31), 40, 32);
             return p.Archive();
         }},
        {"a PNG that is not indexed", PackProblemKind::BadImage, "not an 8-bit indexed PNG",
         [&](SmallPack& p) {
             p.Member("faces/012T.png").data = Bytes(rgbPng);
             return p.Archive();
         }},
        {"a PNG with another palette", PackProblemKind::BadImage, "color 0 is not the game palette's",
         [](SmallPack& p) {
             // Size and format are right for a tiny face. The colour table is not the game's, so
             // the same indices would show other colours.
             QImage indexed(32, 40, QImage::Format_Indexed8);
             QList<QRgb> colours;
             for (int i = 0; i < 20; ++i) colours.push_back(qRgb(i, 2, 3));
             indexed.setColorTable(colours);
             indexed.fill(1);
             QByteArray data;
             QBuffer buffer(&data);
             buffer.open(QIODevice::WriteOnly);
             indexed.save(&buffer, "png");
             p.Member("faces/012T.png").data = data;
             return p.Archive();
         }},
        {"something that is not a PNG", PackProblemKind::BadImage, "not a PNG",
         [](SmallPack& p) {
             p.Member("faces/012T.png").data = "GIF89a....";
             return p.Archive();
         }},
    };
    const SmallPack made;
    for (const Refusal& refusal : cases) {
        // Each case alters its own copy, so the edits of one row do not reach the next, and the
        // pack is built just once.
        SmallPack pack = made;
        const PackReadResult read = Read(refusal.make(pack));
        ASSERT_FALSE(read.Ok()) << refusal.what;
        // Only the first problem is compared, so a pack with several things wrong must report the
        // expected one first: the ZIP holding just document.txt also lacks pack.json. The casts
        // make a failure print the kinds as plain numbers.
        EXPECT_EQ(int(read.problems.front().kind), int(refusal.kind)) << refusal.what << ": " << read.problems.front().detail;
        const std::string message = RefusalMessage("faces.mvxpack", read.problems.front());
        // With a start position of 0, rfind can match at the very beginning only, so this tests
        // for a prefix.
        EXPECT_EQ(message.rfind("the pack 'faces.mvxpack' is refused: ", 0), 0u) << message;
        EXPECT_NE(message.find(refusal.words), std::string::npos) << refusal.what << ": " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // A problem of one member names it apart, for a message of the editor's own wording.
        const PackProblem& problem = read.problems.front();
        // For these kinds the problem must name its member. The others, such as an archive that is
        // no ZIP at all, may leave it empty.
        const bool ofMember = refusal.kind == PackProblemKind::PathLeaves || refusal.kind == PackProblemKind::UnknownMember ||
                              refusal.kind == PackProblemKind::DuplicateMember ||
                              refusal.kind == PackProblemKind::MissingMember || refusal.kind == PackProblemKind::BadImage ||
                              refusal.kind == PackProblemKind::HashMismatch || refusal.kind == PackProblemKind::BadPackJson;
        if (ofMember) {
            EXPECT_FALSE(problem.member.empty()) << refusal.what;
        }
        if (!problem.member.empty()) {
            // A member that is named must also appear in the detail text, so the two cannot point
            // at different members. pack.json is exempt, as its details may speak of a field
            // instead.
            EXPECT_TRUE(problem.detail.find(problem.member) != std::string::npos || problem.member == "pack.json")
                << refusal.what << ": " << problem.member;
        }
    }
}

// Each face image that fails is named, not only the first.
TEST(PackReader, EveryFailingImageIsNamed) {
    SmallPack pack;
    pack.Member("faces/012L.png").data = "not a png";
    // The two images fail in different ways, one as no PNG at all and one by its 64x80 size, so
    // the reader has to go on after either kind of failure.
    pack.Member("faces/786S.png").data = Png(std::vector<uint8_t>(kSmallPixelBytes, 1), 64, 80);
    const PackReadResult read = Read(pack.Archive());
    // The description from pack.json is kept although the pack is refused, and the title checked
    // at the end can still be shown. The problems are expected in the order of the pack.
    EXPECT_TRUE(read.described);
    ASSERT_EQ(read.problems.size(), 2u);
    EXPECT_NE(read.problems[0].detail.find("faces/012L.png"), std::string::npos);
    EXPECT_NE(read.problems[1].detail.find("faces/786S.png"), std::string::npos);
    EXPECT_EQ(read.pack.title, "Two faces");
}

// The first damaged member ends the reading: nothing after it is taken out,
// so no damaged archive costs the time of all its members.
TEST(PackReader, TheFirstDamagedMemberStopsTheRead) {
    SmallPack pack;
    // These two images would each add a problem of their own if they were examined. Both come
    // after faces/012L.png in the archive, so a single problem at the end shows that the reading
    // stopped.
    pack.Member("faces/012T.png").data = "not a png";
    pack.Member("faces/786S.png").data = "not a png either";
    QByteArray zip = pack.Archive();
    const qsizetype large = qsizetype(U32(zip, CentralEntry(zip, "faces/012L.png") + 42));
    // Searching from the local header of faces/012L.png skips the preview, whose IDAT chunk comes
    // earlier in the archive.
    const qsizetype idat = zip.indexOf("IDAT", large);
    zip[idat + 6] = char(zip[idat + 6] ^ 0x55);
    const PackReadResult read = Read(zip);
    ASSERT_EQ(read.problems.size(), 1u) << read.problems.back().detail;
    EXPECT_EQ(read.problems[0].kind, PackProblemKind::DamagedMember);
    EXPECT_EQ(read.problems[0].member, "faces/012L.png");
}

// A reading tells how far it is, and stops when asked: nothing of a pack
// stopped may be used.
TEST(PackReader, AReadingTellsItsProgressAndStops) {
    SmallPack pack;
    const QByteArray zip = pack.Archive();
    std::atomic<int> last{0}, total{0};
    PackReadControl follow;
    follow.progressed = [&](int done, int all) {
        // Keeps the highest count seen, so the test does not ask for the final call to be the one
        // that carries it. pack.json is not part of the total.
        last = std::max(last.load(), done);
        total = all;
    };
    const PackReadResult read = ReadPackBytes(reinterpret_cast<const uint8_t*>(zip.constData()), size_t(zip.size()), follow);
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(total.load(), 4);  // the preview and three images
    EXPECT_EQ(last.load(), 4);

    // The flag is set before the reading starts, so the outcome does not depend on timing. The
    // control holds a pointer to it, and the flag must outlive the read.
    const std::atomic<bool> stop{true};
    PackReadControl stopped;
    stopped.stop = &stop;
    const PackReadResult none = ReadPackBytes(reinterpret_cast<const uint8_t*>(zip.constData()), size_t(zip.size()), stopped);
    EXPECT_TRUE(none.stopped);
    EXPECT_FALSE(none.Ok());
    // A stopped read is neither good nor refused: Ok() is false and there are no problems. A
    // caller has to look at stopped before taking the first problem.
    EXPECT_TRUE(none.problems.empty());
}

// A thread the system will not start is done without: the pack is read all
// the same, on the threads there are.
TEST(PackReader, APackIsReadOnTheThreadsThereAre) {
    SmallPack pack;
    // The limit is a named object so that it lasts to the end of the test; an unnamed one would be
    // gone before the read begins.
    const ThreadStartLimitForTesting none(0);
    const PackReadResult read = Read(pack.Archive());
    ASSERT_TRUE(read.Ok()) << read.problems.front().detail;
    // Compared with the faces the pack was made from, the change to face 12 is still to be applied
    // and counts as new, which checks the content as well as the success of the read.
    EXPECT_EQ(ClassifyPack(read.pack, pack.base)[0].State(), FaceState::New);
}

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
// The address space this process has taken so far, in bytes.
size_t AddressSpaceNow() {
    // The first number in statm is the total virtual size in pages, so it is multiplied by the
    // page size: 1000 pages of 4096 bytes are 4096000 bytes. If the file cannot be read, the
    // result is 0.
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * size_t(sysconf(_SC_PAGESIZE));
}

// Runs work in a child process under an address-space limit of limitBytes;
// its exit status (-1 when it was killed, as by an abort).
int UnderLimit(size_t limitBytes, const std::function<int()>& work) {
    // The limit is set in a child because a lowered hard limit cannot be raised again without
    // privileges and would hold for all later tests. The child ends with _exit, which skips exit
    // handlers and does not write out buffered output copied from the parent.
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{limitBytes, limitBytes};
        // 90 lies apart from the codes the work functions return, 0 to 3, so a limit that could
        // not be set is told from a failed check.
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(90);
        _exit(work());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The hostile pack (every entry at one local header, a 65 KB stream that
// inflates to 64 MiB) is refused by its directory under every limit that
// leaves room for reading a pack at all, and a pack of its own is read
// there as before. (Its time is in the benchmarks.)
TEST(PackReader, AHostilePackIsRefusedUnderAnAddressSpaceLimit) {
    // Both packs are built in the parent, so the limited address space of the child is spent on
    // reading them and not on making them.
    const QByteArray hostile = test::HostilePack();
    const QByteArray fine = SmallPack().Archive();
    for (size_t megabytes : {1024, 1536, 2048}) {
        SCOPED_TRACE(megabytes);
        // The limit is at least 256 MiB above what the process already uses, since a limit below
        // that would make nearly any allocation fail. With 900 MiB in use, the 1024 step becomes
        // 1156 MiB while the 1536 step stays as it is.
        const int status = UnderLimit(std::max(megabytes << 20, AddressSpaceNow() + (size_t(256) << 20)), [&] {
            const PackReadResult refused = Read(hostile);
            // A failed expectation in the child would not reach the parent's results, so each
            // outcome has a code of its own: 1 for the wrong kind or no refusal, 2 for the wrong
            // words, 3 when the good pack cannot be read afterwards.
            if (refused.Ok() || refused.problems.front().kind != PackProblemKind::BadArchive) return 1;
            if (refused.problems.front().detail.find("names another path") == std::string::npos) return 2;
            return Read(fine).Ok() ? 0 : 3;
        });
        EXPECT_EQ(status, 0);
    }
}

// Memory running short while a pack is read refuses it, saying so.
TEST(PackReader, MemoryRunningShortRefusesThePack) {
    test::TempDir dir;
    const std::filesystem::path path = dir.Path() / "large.mvxpack";
    { std::ofstream create(path, std::ios::binary); }
    // The file stays 4 MiB under the bound, so it is not refused as too large. The child gets 32
    // MiB above its present use, which must be too little for the contents, and the reader has to
    // report that as a problem rather than end by an exception.
    std::filesystem::resize_file(path, kMaxPackFileBytes - (size_t(4) << 20));  // sparse
    const int status = UnderLimit(AddressSpaceNow() + (size_t(32) << 20), [&] {
        const PackReadResult read = ReadPack(path.string());
        return !read.Ok() && read.problems.front().kind == PackProblemKind::OutOfMemory ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}
#endif

// A file over the bound is refused before anything of it is read.
TEST(PackReader, APackFileOverTheBoundIsNotRead) {
    test::TempDir dir;
    const std::filesystem::path path = dir.Path() / "huge.mvxpack";
    { std::ofstream create(path, std::ios::binary); }
    // One byte over is the smallest size that must be refused, so this also pins down that the
    // bound itself is allowed no extra byte.
    std::filesystem::resize_file(path, kMaxPackFileBytes + 1);  // sparse: costs nothing
    const PackReadResult read = ReadPack(path.string());
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.problems.front().kind, PackProblemKind::TooLarge);
    EXPECT_NE(read.problems.front().detail.find("over the"), std::string::npos);

    // A file that does not exist has a kind of its own, so it is not mistaken for a pack that is
    // too large or damaged.
    const PackReadResult missing = ReadPack((dir.Path() / "missing.mvxpack").string());
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.problems.front().kind, PackProblemKind::CannotRead);
}

}  // namespace
}  // namespace morvex::facepack
