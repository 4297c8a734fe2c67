/*
 * Turns chosen faces into a pack model, then into a ZIP archive in memory, then into an output
 * file. ChangedFaces and WholeFaces each produce the PackChoice list that BuildPack consumes;
 * BuildPack reads pixels and points from both sources, fills the model with hashes and finishes
 * with the preview. EncodePack works from that model alone and never goes back to the sources, and
 * WritePack hands its bytes on to be written. Faces that cannot be packed are listed in the report
 * by label and do not stop the build, whereas one image that fails to encode fails the whole
 * archive.
 */
#include "facepack/PackWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGui/private/qzipwriter_p.h>
#include <algorithm>
#include <map>

#include "drawing/ContactSheet.h"
#include "facedata/Bitmap.h"
#include "platform/OnProcessors.h"
#include "facepack/OutputFile.h"
#include "facepack/PackFormat.h"
#include "facepack/PackJson.h"
#include "picture/IndexedPng.h"

namespace morvex::facepack {
namespace {

// The preview: every face of the pack in the preview size, as the source shows it.
std::vector<uint8_t> DrawPreview(const FaceSource& source, const std::vector<PackFace>& faces) {
    // Sized up front because cells keeps raw pointers into these buffers: they must stay alive and
    // unresized until the sheet is made.
    std::vector<std::vector<uint8_t>> images(faces.size());
    std::vector<SheetFace> cells;
    for (size_t i = 0; i < faces.size(); ++i) {
        images[i].resize(size_t(FacePixelBytes(kPreviewSize)));
        const bool read = source.ReadImage(faces[i].number, kPreviewSize, images[i].data());
        // An unreadable face keeps its cell, with a null image, so the sheet has one cell per face
        // in the pack's order.
        cells.push_back({faces[i].label, read ? images[i].data() : nullptr});
    }
    const SheetImage sheet = MakeContactSheet(cells, kPreviewSize, DefaultSheetColumns(kPreviewSize));
    std::vector<uint8_t> png;
    // An empty result stands for failure; EncodePack refuses a pack whose preview is empty.
    if (!picture::EncodeIndexedPng(sheet.pixels.data(), BuiltInPalette(), sheet.width, sheet.height, &png)) png.clear();
    return png;
}

QByteArray Bytes(const std::vector<uint8_t>& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

}  // namespace

std::vector<PackChoice> ChangedFaces(const DiffReport& diff) {
    std::vector<PackChoice> choices;
    for (const FaceDifference& face : diff.faces) {
        if (face.presence != Presence::Both) continue;
        PackChoice choice;
        choice.slot = face.slot;
        // parts is a bit mask: one bit per image size, tested here, and one for the face point,
        // tested below.
        for (FaceSize size : kAllFaceSizes) choice.sizes[size_t(SizeIndex(size))] = (face.parts & ImageBit(size)) != 0;
        choice.point = (face.parts & kPointBit) != 0;
        choices.push_back(choice);
    }
    return choices;
}

std::vector<PackChoice> WholeFaces(const std::vector<int>& faces, const FaceSource& source, const FaceSource& base) {
    const std::map<std::string, int> baseSlots = SlotsByLabel(base);
    std::vector<PackChoice> choices;
    for (int slot : faces) {
        PackChoice choice;
        choice.slot = slot;
        choice.sizes.fill(true);
        const auto inBase = baseSlots.find(source.Label(slot));
        const std::optional<FacePoint> own = source.Point(slot);
        const std::optional<FacePoint> was =
            inBase != baseSlots.end() ? base.Point(inBase->second) : std::optional<FacePoint>();
        // Set only when both sides have a point. BuildPack treats a chosen point missing on either
        // side as unreadable and drops the whole face, so a face without one must not ask for it
        // here.
        choice.point = own && was && *own != *was;
        choices.push_back(choice);
    }
    return choices;
}

PackBuildReport BuildPack(const FaceSource& source, const FaceSource& base, const std::vector<PackChoice>& choices,
                          const PackTexts& texts, const std::string& created) {
    PackBuildReport report;
    FacePack& pack = report.pack;
    pack.title = texts.title;
    pack.author = texts.author;
    pack.note = texts.note;
    pack.created = created;
    pack.baseCount = source.BaseCount();
    pack.expansionCount = source.ExpansionCount();

    // Faces are paired by label, since the same face may sit in different slots in source and
    // base.
    const std::map<std::string, int> baseSlots = SlotsByLabel(base);
    std::vector<PackChoice> ordered = choices;
    // Sorting brings equal slots together, which std::unique needs, and puts the pack's faces in
    // slot order: choices for slots 7, 3, 7 become 3, 7.
    std::sort(ordered.begin(), ordered.end(), [](const PackChoice& a, const PackChoice& b) { return a.slot < b.slot; });
    ordered.erase(std::unique(ordered.begin(), ordered.end(),
                              [](const PackChoice& a, const PackChoice& b) { return a.slot == b.slot; }),
                  ordered.end());
    // One buffer serves every size; each read overwrites its beginning.
    std::vector<uint8_t> baseImage(kLargePixelBytes);
    for (const PackChoice& choice : ordered) {
        // A slot outside the source is skipped without an entry in the report, as there is no
        // label to give.
        if (choice.slot < 0 || choice.slot >= source.FaceCount()) continue;
        PackFace face;
        face.number = choice.slot;
        face.label = source.Label(choice.slot);
        const auto inBase = baseSlots.find(face.label);
        if (inBase == baseSlots.end()) {
            report.notInBase.push_back(face.label);
            continue;
        }
        // One failed read rejects the whole face, including images already collected, so no face
        // is packed in part because of a read error.
        bool readable = true;
        for (FaceSize size : kAllFaceSizes) {
            if (!choice.sizes[size_t(SizeIndex(size))]) continue;
            PackImage image;
            image.size = size;
            image.pixels.resize(size_t(FacePixelBytes(size)));
            readable = readable && source.ReadImage(choice.slot, size, image.pixels.data()) &&
                       base.ReadImage(inBase->second, size, baseImage.data());
            if (!readable) break;
            image.own = HashImage(image.pixels.data(), image.pixels.size());
            // Hashes only as many bytes as this size has, since the shared buffer may still hold
            // the tail of a larger image read earlier.
            image.base = HashImage(baseImage.data(), image.pixels.size());
            face.images.push_back(std::move(image));
        }
        if (readable && choice.point) {
            const std::optional<FacePoint> own = source.Point(choice.slot), was = base.Point(inBase->second);
            readable = own && was;
            // Only the source's point is tested for reach, not the base's. When it fails, the
            // images stay; a face chosen for its point alone is then left empty and dropped below,
            // though its label is still reported.
            if (readable && IsFacePointInReach(own->x, own->y))
                face.point = PackPoint{*was, *own};
            else if (readable)
                report.pointOutOfReach.push_back(face.label);
        }
        if (!readable) {
            report.unreadable.push_back(face.label);
            continue;
        }
        if (!face.images.empty() || face.point) pack.faces.push_back(std::move(face));
    }
    // Drawn last, from the faces that were kept, so rejected ones do not appear on the sheet.
    pack.previewPng = DrawPreview(source, pack.faces);
    pack.previewHash = HashImage(pack.previewPng.data(), pack.previewPng.size());
    return report;
}

std::string CreationTimeNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

bool EncodePack(const FacePack& pack, std::vector<uint8_t>* archive) {
    struct Member {
        std::string name;
        // Borrowed from the pack passed in, which outlives the members.
        const PackImage* image;
        std::vector<uint8_t> png;
        bool encoded = false;
    };
    std::vector<Member> members;
    for (const PackFace& face : pack.faces)
        for (const PackImage& image : face.images) members.push_back({FaceMemberName(face.number, image.size), &image, {}});
    // Each call writes only to its own element, so no lock is needed as long as members is not
    // resized meanwhile. Results are checked after all are done, and the archive order follows the
    // pack, not the order of finishing.
    OnProcessors(members.size(), [] { return 0; }, [&](int, size_t i) {
        Member& member = members[i];
        member.encoded = picture::EncodeIndexedPng(member.image->pixels.data(), BuiltInPalette(),
                                                   FaceWidth(member.image->size), FaceHeight(member.image->size),
                                                   &member.png);
    });
    if (pack.previewPng.empty()) return false;
    for (const Member& member : members)
        if (!member.encoded) return false;

    QByteArray zip;
    {
        // The inner scope destroys the writer before the buffer it writes to, and both before zip
        // is copied out.
        QBuffer buffer(&zip);
        buffer.open(QIODevice::WriteOnly);
        QZipWriter writer(&buffer);
        writer.setCompressionPolicy(QZipWriter::NeverCompress);
        writer.addFile(QString::fromLatin1(kPackJsonName), Bytes(EncodePackJson(pack)));
        writer.addFile(QString::fromLatin1(kPreviewName), Bytes(pack.previewPng));
        for (const Member& member : members) writer.addFile(QString::fromStdString(member.name), Bytes(member.png));
        // Closing writes the ZIP's central directory, so the status is checked only afterwards to
        // catch errors there too.
        writer.close();
        if (writer.status() != QZipWriter::NoError) return false;
    }
    // The caller's vector is touched only on success; every failure above leaves it as it was.
    archive->assign(zip.constData(), zip.constData() + zip.size());
    return true;
}

bool WritePack(const std::filesystem::path& path, const FacePack& pack, std::string* error) {
    std::vector<uint8_t> archive;
    // Encoding finishes in memory before the path is used, so a pack that cannot be encoded leaves
    // an existing file alone.
    if (!EncodePack(pack, &archive)) {
        *error = "its images could not be encoded";
        return false;
    }
    return WriteOutputFile(path, archive.data(), archive.size(), error);
}

}  // namespace morvex::facepack
