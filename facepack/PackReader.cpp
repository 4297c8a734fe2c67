#include "facepack/PackReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QtGui/private/qzipreader_p.h>
#include <map>
#include <memory>

#include "facedata/Bitmap.h"
#include "facepack/PackFormat.h"
#include "facepack/OnAllCores.h"
#include "facepack/PackJson.h"
#include "facepack/QuietQt.h"
#include "facepack/ZipDirectory.h"
#include "picture/IndexedPng.h"
#include "platform/OsFile.h"

namespace morvex::facepack {
namespace {

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

PackProblemKind KindOf(ZipProblem problem) {
    switch (problem) {
        case ZipProblem::None:
        case ZipProblem::BadDirectory: break;
        case ZipProblem::NotZip: return PackProblemKind::NotZip;
        case ZipProblem::Unsupported: return PackProblemKind::UnsupportedZip;
        case ZipProblem::TooManyMembers: return PackProblemKind::TooManyMembers;
        case ZipProblem::DeflatedTooLarge: return PackProblemKind::MemberTooLarge;
    }
    return PackProblemKind::BadArchive;
}

// Why a member's path would not stay inside the folder it is unpacked
// into, or empty when it does.
std::string PathLeaving(const std::string& name) {
    if (name.empty()) return "it is empty";
    if (name.find('\0') != std::string::npos) return "it holds a NUL";
    if (name.find('\\') != std::string::npos) return "it holds a backslash";
    if (name.front() == '/') return "it is absolute";
    if (name.find(':') != std::string::npos) return "it holds a drive letter or a colon";
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0) return "it climbs out with '..'";
        start = end + 1;
    }
    return {};
}

// The most a member of that name can need, or 0 for a name a pack does not hold.
size_t MemberBound(const std::string& name) {
    if (name == kPackJsonName) return kMaxPackJsonBytes;
    if (name == kPreviewName) return kMaxPreviewBytes;
    if (name == kFacesFolder) return 1;  // a folder entry holds nothing
    if (const std::optional<FaceMemberId> id = ParseFaceMemberName(name)) return MaxFaceMemberBytes(id->size);
    return 0;
}

// The archive's members by name, each checked for its path, its kind and
// its declared size before anything is read. As only the names of a pack
// are taken, each once, these bounds add up to what a pack can hold.
bool CheckMembers(const std::vector<ZipMember>& members, std::map<std::string, ZipMember>* byName,
                  PackProblem* problem) {
    for (const ZipMember& member : members) {
        const std::string why = PathLeaving(member.name);
        if (!why.empty()) {
            *problem = {PackProblemKind::PathLeaves, "member " + Quoted(member.name) + " leaves the pack: " + why, member.name};
            return false;
        }
    }
    for (const ZipMember& member : members) {
        const size_t bound = MemberBound(member.name);
        if (bound == 0) {
            *problem = {PackProblemKind::UnknownMember, "member " + Quoted(member.name) + " is not part of a face pack",
                        member.name};
            return false;
        }
        if (member.name == kFacesFolder ? member.size != 0 : member.size > bound) {
            *problem = {PackProblemKind::MemberTooLarge, "member " + Quoted(member.name) + " is declared as " +
                                                             std::to_string(member.size) + " bytes, more than it can need (" +
                                                             std::to_string(bound) + ")",
                        member.name};
            return false;
        }
        if (!byName->emplace(member.name, member).second) {
            *problem = {PackProblemKind::DuplicateMember, "member " + Quoted(member.name) + " is there twice", member.name};
            return false;
        }
    }
    return true;
}

// Takes members out through Qt's reader, each only as large as the
// directory declared it and with the checksum it records. Each thread
// reads through a reader of its own over the same bytes: Qt's reader looks
// a name up by going through its whole directory, so a pack's hundreds of
// images are found on every core at once.
class MemberReader {
public:
    MemberReader(const uint8_t* data, size_t size, const std::map<std::string, ZipMember>& byName)
        : m_bytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))),
          m_buffer(&m_bytes),
          m_byName(byName),
          m_reader(&m_buffer) {
        m_buffer.open(QIODevice::ReadOnly);
    }

    // The ZIP reader must see the archive as the directory check did.
    bool Agree(size_t members, PackProblem* problem) {
        if (size_t(m_reader.count()) != members) {
            *problem = {PackProblemKind::BadArchive, "the ZIP reader finds " + std::to_string(m_reader.count()) +
                                                         " members where the directory lists " + std::to_string(members)};
            return false;
        }
        for (int i = 0; i < m_reader.count(); ++i) {
            const QZipReader::FileInfo info = m_reader.entryInfoAt(i);
            if (info.isSymLink) {
                const std::string name = info.filePath.toStdString();
                *problem = {PackProblemKind::PathLeaves,
                            "member " + Quoted(name) + " is a link, which may lead out of the pack", name};
                return false;
            }
        }
        return true;
    }

    bool Take(const std::string& name, QByteArray* out, PackProblem* problem) {
        const auto it = m_byName.find(name);
        if (it == m_byName.end()) {
            *problem = {PackProblemKind::MissingMember, "member " + Quoted(name) + " is missing", name};
            return false;
        }
        const ZipMember& member = it->second;
        *out = m_reader.fileData(QString::fromStdString(name));
        if (size_t(out->size()) != member.size) {
            *problem = {PackProblemKind::DamagedMember, "member " + Quoted(name) + " is damaged: it gives " +
                                                            std::to_string(out->size()) + " bytes, not the " +
                                                            std::to_string(member.size) + " its header declares",
                        name};
            return false;
        }
        if (ZipCrc32(reinterpret_cast<const uint8_t*>(out->constData()), size_t(out->size())) != member.crc) {
            *problem = {PackProblemKind::DamagedMember, "member " + Quoted(name) + " is damaged: its checksum does not match",
                        name};
            return false;
        }
        return true;
    }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    const std::map<std::string, ZipMember>& m_byName;
    QZipReader m_reader;
};

// A worker thread's reader, its Qt warnings kept quiet.
struct ImageWorker {
    QuietQt quiet;
    MemberReader reader;
    ImageWorker(const uint8_t* data, size_t size, const std::map<std::string, ZipMember>& byName)
        : reader(data, size, byName) {}
};

PackProblem TooLarge(uint64_t size) {
    return {PackProblemKind::TooLarge, "it is " + std::to_string(size) + " bytes, over the " +
                                           std::to_string(kMaxPackFileBytes) + " a pack can need"};
}

const uint8_t* Data(const QByteArray& bytes) { return reinterpret_cast<const uint8_t*>(bytes.constData()); }

// Every member is one pack.json names: no face image it does not list.
bool CheckListed(const std::map<std::string, ZipMember>& byName, const FacePack& pack, PackProblem* problem) {
    for (const auto& [name, member] : byName) {
        const std::optional<FaceMemberId> id = ParseFaceMemberName(name);
        if (!id) continue;
        const PackFace* face = pack.Face(id->number);
        if (!face || !face->Image(id->size)) {
            *problem = {PackProblemKind::UnknownMember, "member " + Quoted(name) + " is not listed in pack.json", name};
            return false;
        }
    }
    return true;
}

bool CheckPreview(MemberReader& members, FacePack* pack, PackProblem* problem) {
    QByteArray preview;
    if (!members.Take(kPreviewName, &preview, problem)) return false;
    if (HashImage(Data(preview), size_t(preview.size())) != pack->previewHash) {
        *problem = {PackProblemKind::HashMismatch, "member preview.png does not match its hash in pack.json", kPreviewName};
        return false;
    }
    pack->previewPng.assign(Data(preview), Data(preview) + preview.size());
    return true;
}

// The image's member decoded and compared with its hash; false with the problem.
bool ReadImage(MemberReader& members, int number, PackImage* image, PackProblem* problem) {
    const std::string name = FaceMemberName(number, image->size);
    QByteArray png;
    if (!members.Take(name, &png, problem)) return false;
    picture::IndexedPngFailure failure;
    std::vector<uint8_t> pixels;
    if (!picture::DecodeIndexedPng(Data(png), size_t(png.size()), BuiltInPalette(), FaceWidth(image->size),
                                   FaceHeight(image->size), &pixels, &failure)) {
        *problem = {PackProblemKind::BadImage,
                    "member " + Quoted(name) + " is " + picture::DescribeIndexedPngFailure(failure), name};
        return false;
    }
    if (HashImage(pixels.data(), pixels.size()) != image->own) {
        *problem = {PackProblemKind::HashMismatch, "member " + Quoted(name) + " does not match its hash in pack.json", name};
        return false;
    }
    image->pixels = std::move(pixels);
    return true;
}

// Every image of the pack, on every core; each failing one is named.
void ReadImages(const uint8_t* data, size_t size, const std::map<std::string, ZipMember>& byName, FacePack* pack,
                std::vector<PackProblem>* problems) {
    struct Task {
        int number;
        PackImage* image;
        PackProblem problem;
        bool ok = false;
    };
    std::vector<Task> tasks;
    for (PackFace& face : pack->faces)
        for (PackImage& image : face.images) tasks.push_back({face.number, &image, {}});
    OnAllCores(
        tasks.size(), [&] { return std::make_unique<ImageWorker>(data, size, byName); },
        [&](std::unique_ptr<ImageWorker>& worker, size_t i) {
            Task& task = tasks[i];
            task.ok = ReadImage(worker->reader, task.number, task.image, &task.problem);
        });
    for (const Task& task : tasks)
        if (!task.ok) problems->push_back(task.problem);
}

}  // namespace

PackReadResult ReadPackBytes(const uint8_t* data, size_t size) {
    PackReadResult result;
    QuietQt quiet;  // the readers' own warnings would only repeat what the problems say
    auto refuse = [&](const PackProblem& problem) {
        result.problems.push_back(problem);
        return result;
    };
    if (size > kMaxPackFileBytes) return refuse(TooLarge(size));
    const ZipDirectoryResult zip = ReadZipDirectory(data, size, ZipLimits{kMaxMembers, kMaxDeflatedMemberBytes});
    if (!zip.Ok()) return refuse({KindOf(zip.problem), zip.detail});
    std::map<std::string, ZipMember> byName;
    PackProblem problem;
    if (!CheckMembers(zip.members, &byName, &problem)) return refuse(problem);
    MemberReader members(data, size, byName);
    if (!members.Agree(zip.members.size(), &problem)) return refuse(problem);

    QByteArray json;
    if (!members.Take(kPackJsonName, &json, &problem)) return refuse(problem);
    if (!DecodePackJson(Data(json), size_t(json.size()), &result.pack, &problem)) return refuse(problem);
    result.described = true;
    if (!CheckListed(byName, result.pack, &problem)) return refuse(problem);
    if (!CheckPreview(members, &result.pack, &problem)) result.problems.push_back(problem);
    ReadImages(data, size, byName, &result.pack, &result.problems);
    return result;
}

PackReadResult ReadPack(const std::filesystem::path& path) {
    OsFile file;
    PackReadResult result;
    if (!file.Open(path, OpenMode::ReadShared)) {
        result.problems.push_back({PackProblemKind::CannotRead, "it cannot be opened"});
        return result;
    }
    const int64_t size = file.Size();
    if (size < 0 || uint64_t(size) > kMaxPackFileBytes) {
        result.problems.push_back(size < 0 ? PackProblem{PackProblemKind::CannotRead, "its size cannot be taken"}
                                           : TooLarge(uint64_t(size)));
        return result;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (int64_t done = 0; done < size;) {
        const int64_t got = file.ReadAt(done, bytes.data() + done, size_t(size - done));
        if (got <= 0) {
            result.problems.push_back({PackProblemKind::CannotRead, "it could not be read in full"});
            return result;
        }
        done += got;
    }
    return ReadPackBytes(bytes.data(), bytes.size());
}

std::string RefusalMessage(const std::string& packName, const PackProblem& problem) {
    return "the pack " + Quoted(packName) + " is refused: " + problem.detail;
}

}  // namespace morvex::facepack
