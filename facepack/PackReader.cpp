#include "facepack/PackReader.h"

#include <atomic>
#include <map>
#include <memory>
#include <new>

#include "drawing/ContactSheet.h"
#include "facedata/Bitmap.h"
#include "facepack/PackFormat.h"
#include "platform/OnProcessors.h"
#include "facepack/PackJson.h"
#include "facepack/QuietQt.h"
#include "facepack/ZipDirectory.h"
#include "facepack/ZipMembers.h"
#include "picture/IndexedPng.h"
#include "platform/OsFile.h"

namespace morvex::facepack {
namespace {

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

// None shares the BadArchive answer only to complete the switch: the caller asks for a kind after
// the directory check has failed.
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
    // Compares each part between slashes as a whole, so "a/../b" is caught while "a..b" is not.
    // The <= lets the loop look at the empty part after a final slash, where compare still accepts
    // a start equal to the length.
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
    // It must be above 0, which stands for an unknown name; CheckMembers then insists that the
    // folder entry is empty.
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

// Takes members out of the archive, each only as large as the directory
// declared it and with the checksum it records.
class MemberReader {
public:
    MemberReader(const uint8_t* data, const std::map<std::string, ZipMember>& byName)
        : m_data(data), m_byName(byName) {}

    // A problem of the member's bytes (a damaged member) is set in
    // *problem with the kind DamagedMember.
    bool Take(const std::string& name, std::vector<uint8_t>* out, PackProblem* problem) const {
        const auto it = m_byName.find(name);
        if (it == m_byName.end()) {
            *problem = {PackProblemKind::MissingMember, "member " + Quoted(name) + " is missing", name};
            return false;
        }
        std::string why;
        if (!TakeZipMember(m_data, it->second, out, &why)) {
            *problem = {PackProblemKind::DamagedMember, "member " + Quoted(name) + " is damaged: " + why, name};
            return false;
        }
        return true;
    }

private:
    const uint8_t* m_data;
    const std::map<std::string, ZipMember>& m_byName;
};

// No member may be a link: a link may lead out of the pack.
bool CheckNoLinks(const std::vector<ZipMember>& members, PackProblem* problem) {
    for (const ZipMember& member : members) {
        if (!member.link) continue;
        *problem = {PackProblemKind::PathLeaves, "member " + Quoted(member.name) + " is a link, which may lead out of the pack",
                    member.name};
        return false;
    }
    return true;
}

PackProblem OutOfMemory() {
    return {PackProblemKind::OutOfMemory, "there is not enough free memory to read it"};
}

// Takes 64 bits because ReadPack passes a file size it has not yet narrowed to size_t.
PackProblem TooLarge(uint64_t size) {
    return {PackProblemKind::TooLarge, "it is " + std::to_string(size) + " bytes, over the " +
                                           std::to_string(kMaxPackFileBytes) + " a pack can need"};
}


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

// preview.png: bytes of the hash pack.json gives, and, as any picture
// viewer will show it, an indexed PNG of the sheet of the pack's faces with
// the game's palette.
bool CheckPreview(const MemberReader& members, FacePack* pack, PackProblem* problem) {
    std::vector<uint8_t> preview;
    if (!members.Take(kPreviewName, &preview, problem)) return false;
    if (HashImage(preview.data(), preview.size()) != pack->previewHash) {
        *problem = {PackProblemKind::HashMismatch, "member preview.png does not match its hash in pack.json", kPreviewName};
        return false;
    }
    const SheetSize sheet = ContactSheetSize(int(pack->faces.size()), kPreviewSize, DefaultSheetColumns(kPreviewSize));
    picture::IndexedPngFailure failure;
    std::vector<uint8_t> pixels;
    if (!picture::DecodeIndexedPng(preview.data(), preview.size(), BuiltInPalette(), sheet.width, sheet.height, &pixels,
                                   &failure)) {
        *problem = {PackProblemKind::BadImage,
                    "member preview.png is " + picture::DescribeIndexedPngFailure(failure) +
                        " (the sheet of the pack's faces)",
                    kPreviewName};
        return false;
    }
    pack->previewPng = std::move(preview);
    return true;
}

// The image's member decoded and compared with its hash; false with the problem.
bool ReadImage(const MemberReader& members, int number, PackImage* image, PackProblem* problem) {
    const std::string name = FaceMemberName(number, image->size);
    std::vector<uint8_t> png;
    if (!members.Take(name, &png, problem)) return false;
    picture::IndexedPngFailure failure;
    std::vector<uint8_t> pixels;
    if (!picture::DecodeIndexedPng(png.data(), png.size(), BuiltInPalette(), FaceWidth(image->size),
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

// Every image of the pack, on the processors there are; each failing one
// is named, up to the first damaged member, where the reading stops (a
// damaged archive holds nothing further worth the time).
void ReadImages(const MemberReader& members, FacePack* pack, const PackReadControl& control,
                std::vector<PackProblem>* problems, std::atomic<bool>* stopped) {
    struct Task {
        int number;
        PackImage* image;
        PackProblem problem;
        bool ok = false;
        bool done = false;
    };
    std::vector<Task> tasks;
    for (PackFace& face : pack->faces)
        for (PackImage& image : face.images) tasks.push_back({face.number, &image, {}});
    std::atomic<size_t> firstDamaged{tasks.size()};
    std::atomic<int> done{1};  // the preview is checked already
    const int total = int(tasks.size()) + 1;
    OnProcessors(
        tasks.size(), [] { return std::make_unique<QuietQt>(); },
        [&](std::unique_ptr<QuietQt>&, size_t i) {
            if (i > firstDamaged.load()) return;
            if (control.stop && control.stop->load()) {
                stopped->store(true);
                return;
            }
            Task& task = tasks[i];
            task.ok = ReadImage(members, task.number, task.image, &task.problem);
            task.done = true;
            if (control.progressed) control.progressed(++done, total);
            if (!task.ok && task.problem.kind == PackProblemKind::DamagedMember) {
                for (size_t seen = firstDamaged.load(); i < seen && !firstDamaged.compare_exchange_weak(seen, i);) {
                }
            }
        });
    for (size_t i = 0; i < tasks.size() && i <= firstDamaged.load(); ++i)
        if (tasks[i].done && !tasks[i].ok) problems->push_back(tasks[i].problem);
}

}  // namespace

namespace {

PackReadResult ReadWholePack(const uint8_t* data, size_t size, const PackReadControl& control) {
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
    if (!CheckMembers(zip.members, &byName, &problem) || !CheckNoLinks(zip.members, &problem)) return refuse(problem);
    const MemberReader members(data, byName);

    std::vector<uint8_t> json;
    if (!members.Take(kPackJsonName, &json, &problem)) return refuse(problem);
    if (!DecodePackJson(json.data(), json.size(), &result.pack, &problem)) return refuse(problem);
    result.described = true;
    if (!CheckListed(byName, result.pack, &problem)) return refuse(problem);
    if (!CheckPreview(members, &result.pack, &problem)) {
        result.problems.push_back(problem);
        if (problem.kind == PackProblemKind::DamagedMember) return result;
    }
    std::atomic<bool> stopped{false};
    ReadImages(members, &result.pack, control, &result.problems, &stopped);
    result.stopped = stopped.load();
    return result;
}

}  // namespace

PackReadResult ReadPackBytes(const uint8_t* data, size_t size, const PackReadControl& control) {
    try {
        return ReadWholePack(data, size, control);
    } catch (const std::bad_alloc&) {
        PackReadResult result;
        result.problems.push_back(OutOfMemory());
        return result;
    }
}

PackReadResult ReadPack(const std::filesystem::path& path, const PackReadControl& control) {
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
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        result.problems.push_back(OutOfMemory());
        return result;
    }
    for (int64_t done = 0; done < size;) {
        const int64_t got = file.ReadAt(done, bytes.data() + done, size_t(size - done));
        if (got <= 0) {
            result.problems.push_back({PackProblemKind::CannotRead, "it could not be read in full"});
            return result;
        }
        done += got;
    }
    return ReadPackBytes(bytes.data(), bytes.size(), control);
}

// The detail texts are phrased to follow the colon, as in "it cannot be opened", so a new
// problem's text should read on from there.
std::string RefusalMessage(const std::string& packName, const PackProblem& problem) {
    return "the pack " + Quoted(packName) + " is refused: " + problem.detail;
}

}  // namespace morvex::facepack
