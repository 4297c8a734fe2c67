/*
 * Turns a FacePack's description into the indented JSON of pack.json and back, leaving the pixels
 * and the preview's bytes to the pack reader. Decoding runs from the outside in: JSON syntax,
 * format name, version, the pack's own fields, then face by face. The face counts must be read
 * before any face, since each number and label is checked against them. One Fields object goes
 * through the whole decoding and carries the first problem, so reading may run on past a bad field
 * and be checked at a few points. The result is built aside and handed over only when everything
 * held.
 */
#include "facepack/PackJson.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "facepack/PackFormat.h"

namespace morvex::facepack {
namespace {

// The keys of pack.json.
constexpr const char* kFormatKey = "format";
constexpr const char* kVersionKey = "version";
constexpr const char* kTitleKey = "title";
constexpr const char* kAuthorKey = "author";
constexpr const char* kNoteKey = "note";
constexpr const char* kCreatedKey = "created";
constexpr const char* kFaceCountsKey = "faceCounts";
// The same word as kBaseKey, but inside faceCounts, where it is a number of faces and not a hash
// or a point.
constexpr const char* kBaseCountKey = "base";
constexpr const char* kExpansionCountKey = "expansion";
constexpr const char* kPreviewKey = "preview";
constexpr const char* kFacesKey = "faces";
constexpr const char* kNumberKey = "number";
constexpr const char* kLabelKey = "label";
constexpr const char* kSizesKey = "sizes";
constexpr const char* kPointKey = "point";
constexpr const char* kBaseKey = "base";  // what the pack was made against
constexpr const char* kOwnKey = "own";    // what it brings
constexpr const char* kSha256Key = "sha256";
constexpr const char* kXKey = "x";
constexpr const char* kYKey = "y";
// Bounds a face number on reading only, in both directions: wide enough that a number outside the
// set still reaches the message naming it, small enough to fit an int.
constexpr int kMaxFaceNumberRead = 1000000;

QString Key(const char* key) { return QString::fromLatin1(key); }
QString Text(const std::string& text) { return QString::fromStdString(text); }

// The shortest text that reads back as the number: 1.0000000001 stays so,
// never rounded to a "1" that this program would know.
std::string Shortest(double number) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room and its error code is not looked at.
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, number);
    // to_chars writes no terminating NUL, so the end must come from written.ptr.
    return std::string(text, written.ptr);
}

QJsonObject PointObject(FacePoint point) { return QJsonObject{{Key(kXKey), point.x}, {Key(kYKey), point.y}}; }

// Reads one field, keeping the first problem.
class Fields {
public:
    // The problem is borrowed and must outlive this object; it stays untouched until the first
    // Fail.
    explicit Fields(PackProblem* problem) : m_problem(problem) {}
    bool Ok() const { return m_ok; }
    // Returns false in every case, so that a caller can fail and return in one statement. Later
    // problems are dropped because they often only follow from the first: a field that is not an
    // object also makes the fields read from it fail.
    bool Fail(PackProblemKind kind, const std::string& detail) {
        if (m_ok) *m_problem = PackProblem{kind, detail, kPackJsonName};
        m_ok = false;
        return false;
    }
    bool BadField(const std::string& where, const std::string& what) {
        return Fail(PackProblemKind::BadPackJson, "pack.json: " + where + " " + what);
    }

    // An absent optional field gives an empty text. One that is present must be a text even when
    // optional, so "title": null is refused.
    std::string String(const QJsonObject& object, const char* key, const std::string& where, bool required) {
        const QJsonValue value = object.value(Key(key));
        if (value.isUndefined() && !required) return {};
        if (!value.isString()) return BadField(where + key, "is not a text"), std::string();
        return value.toString().toStdString();
    }
    // On failure gives the lowest value allowed, so the caller goes on with a number in range
    // until it checks Ok().
    int Integer(const QJsonObject& object, const char* key, int lowest, int highest, const std::string& where) {
        const QJsonValue value = object.value(Key(key));
        const double number = value.toDouble(-1);
        // A number written 2.0 passes and 2.5 does not. The range is tested on the double, before
        // the cast below: converting something like 1e300 to int would be undefined.
        if (!value.isDouble() || number != std::floor(number) || number < lowest || number > highest) {
            BadField(where + key, "is not a whole number from " + std::to_string(lowest) + " to " +
                                      std::to_string(highest));
            return lowest;
        }
        return int(number);
    }
    QJsonObject Object(const QJsonObject& object, const char* key, const std::string& where) {
        const QJsonValue value = object.value(Key(key));
        if (!value.isObject()) BadField(where + key, "is not an object");
        // For any other kind of value this is an empty object, so the caller can go on reading
        // from it without a check of its own.
        return value.toObject();
    }
    Sha256 Hash(const QJsonObject& object, const char* key, const std::string& where) {
        // When the text itself is absent or of the wrong kind, String has recorded that already,
        // and the failure below does not replace it.
        const std::optional<Sha256> hash = FromHex(String(object, key, where, true));
        if (!hash) {
            BadField(where + key, "is not a SHA-256 in hexadecimal");
            return {};
        }
        return *hash;
    }
    FacePoint Point(const QJsonObject& object, const char* key, const std::string& where) {
        const QJsonObject point = Object(object, key, where);
        const std::string inside = where + key + ".";
        // The limits 0 and 255 are those of uint8_t, so the casts below lose nothing. Whether the
        // point lies within the face's reach is for DecodeFace to decide.
        const int x = Integer(point, kXKey, 0, 255, inside);
        const int y = Integer(point, kYKey, 0, 255, inside);
        return FacePoint{uint8_t(x), uint8_t(y)};
    }

private:
    PackProblem* m_problem;
    bool m_ok = true;
};

// Reads one entry of "faces" into *face. Only the pack's two counts are used, so they must have
// been read and checked. The outcome is in fields.Ok(); after a failure *face may be half filled.
void DecodeFace(Fields& fields, const QJsonObject& object, const FacePack& pack, PackFace* face) {
    const std::string where = "a face's ";
    // Any whole number is read, so that one outside the set is named as such.
    face->number = fields.Integer(object, kNumberKey, -kMaxFaceNumberRead, kMaxFaceNumberRead, where);
    face->label = fields.String(object, kLabelKey, where, true);
    if (!fields.Ok()) return;
    const std::string named = "face " + std::to_string(face->number) + "'s ";
    // Expansion faces are numbered on from the base ones: with counts of 10 and 5 the faces are
    // 0-14, and 15 is refused.
    const int setCount = pack.baseCount + pack.expansionCount;
    if (face->number < 0 || face->number >= setCount) {
        fields.Fail(PackProblemKind::FaceOutsideSet, "pack.json lists face " + std::to_string(face->number) +
                                                         ", outside the faces 0-" + std::to_string(setCount - 1) +
                                                         " of the set it was made from");
        return;
    }
    // The label follows from the number and the base count, so it is computed again and compared.
    // A pack is applied by label, and a wrong one would lead to another face of the target.
    const std::string label = FaceLabel(face->number, pack.baseCount);
    if (face->label != label) {
        fields.Fail(PackProblemKind::LabelMismatch, "pack.json labels face " + std::to_string(face->number) + " '" +
                                                        face->label + "', not " + label);
        return;
    }
    // A face that brings only a point may leave "sizes" out. Absent and wrong kinds both become an
    // empty object here, so the wrong kind is told apart below.
    const QJsonObject sizes = object.value(Key(kSizesKey)).toObject();
    if (!object.value(Key(kSizesKey)).isUndefined() && !object.value(Key(kSizesKey)).isObject())
        fields.BadField(named + kSizesKey, "is not an object");
    // Going through the known sizes rather than the object's keys puts the images in the order of
    // kAllFaceSizes, each size at most once. Keys that name no size are ignored.
    for (FaceSize size : kAllFaceSizes) {
        const char* sizeKey = SizeWord(size);
        if (!sizes.contains(Key(sizeKey))) continue;
        const QJsonObject entry = fields.Object(sizes, sizeKey, named + kSizesKey + ".");
        const std::string inside = named + kSizesKey + "." + sizeKey + ".";
        PackImage image;
        image.size = size;
        image.base = fields.Hash(entry, kBaseKey, inside);
        // The reader later compares this hash with the decoded pixels of the image, not with the
        // bytes of its PNG.
        image.own = fields.Hash(entry, kOwnKey, inside);
        face->images.push_back(std::move(image));
    }
    // Tests for the key, not its value: "point": null counts as present and is refused as not an
    // object.
    if (object.contains(Key(kPointKey))) {
        const QJsonObject point = fields.Object(object, kPointKey, named);
        PackPoint packPoint;
        packPoint.base = fields.Point(point, kBaseKey, named + kPointKey + ".");
        packPoint.own = fields.Point(point, kOwnKey, named + kPointKey + ".");
        face->point = packPoint;
        // The point it was made against is only compared; the one it brings
        // is written, and must leave the mask where it can be dragged.
        if (fields.Ok() && !IsFacePointInReach(packPoint.own.x, packPoint.own.y))
            fields.Fail(PackProblemKind::PointOutsideFace,
                        "pack.json moves face " + std::to_string(face->number) + "'s face point to (" +
                            std::to_string(packPoint.own.x) + ", " + std::to_string(packPoint.own.y) +
                            "), outside the large image's 0-" + std::to_string(kFacePointMaxX) + ", 0-" +
                            std::to_string(kFacePointMaxY));
    }
    // Cuts the three characters "'s " off the end, so "face 12's " becomes "face 12". An empty
    // "sizes" object without a point ends here as well.
    if (fields.Ok() && face->images.empty() && !face->point)
        fields.BadField(named.substr(0, named.size() - 3), "brings neither an image nor a face point");
}

}  // namespace

// Writes what the pack holds without checking it. The bounds, labels and reach of points are
// tested only by DecodePackJson, so a caller must pass a pack that would stand up to it.
std::vector<uint8_t> EncodePackJson(const FacePack& pack) {
    QJsonArray faces;
    for (const PackFace& face : pack.faces) {
        QJsonObject sizes;
        for (const PackImage& image : face.images)
            sizes.insert(Key(SizeWord(image.size)),
                         QJsonObject{{Key(kBaseKey), Text(ToHex(image.base))}, {Key(kOwnKey), Text(ToHex(image.own))}});
        // "sizes" is written even when empty, while "point" is added only when the face has one.
        QJsonObject entry{{Key(kNumberKey), face.number}, {Key(kLabelKey), Text(face.label)}, {Key(kSizesKey), sizes}};
        if (face.point)
            entry.insert(Key(kPointKey), QJsonObject{{Key(kBaseKey), PointObject(face.point->base)},
                                                     {Key(kOwnKey), PointObject(face.point->own)}});
        faces.append(entry);
    }
    const QJsonObject root{
        {Key(kFormatKey), Key(kFormatName)},
        {Key(kVersionKey), kFormatVersion},
        {Key(kTitleKey), Text(pack.title)},
        {Key(kAuthorKey), Text(pack.author)},
        {Key(kNoteKey), Text(pack.note)},
        {Key(kCreatedKey), Text(pack.created)},
        {Key(kFaceCountsKey),
         QJsonObject{{Key(kBaseCountKey), pack.baseCount}, {Key(kExpansionCountKey), pack.expansionCount}}},
        {Key(kPreviewKey), QJsonObject{{Key(kSha256Key), Text(ToHex(pack.previewHash))}}},
        {Key(kFacesKey), faces},
    };
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return std::vector<uint8_t>(json.begin(), json.end());
}

// Leaves *pack as it was on failure and *problem as it was on success.
bool DecodePackJson(const uint8_t* data, size_t size, FacePack* pack, PackProblem* problem) {
    QJsonParseError error{};
    // fromRawData wraps the caller's bytes without copying them; they are needed only until the
    // parsing is done.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), &error);
    // A list at the top level is valid JSON but no object; it is refused without the parser's
    // message and position, as there is no parse error to report.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *problem = PackProblem{PackProblemKind::NotPackJson,
                               "pack.json is not a JSON object" +
                                   (error.error != QJsonParseError::NoError
                                        ? " (" + error.errorString().toStdString() + " at byte " +
                                              std::to_string(error.offset) + ")"
                                        : std::string()),
                               kPackJsonName};
        return false;
    }
    const QJsonObject root = document.object();
    Fields fields(problem);
    if (root.value(Key(kFormatKey)).toString() != Key(kFormatName))
        return fields.Fail(PackProblemKind::NotAPack, "pack.json does not name the format \"" +
                                                          std::string(kFormatName) + "\"");
    const QJsonValue version = root.value(Key(kVersionKey));
    // Compared as a double, so 1 and 1.0 are both version 1, while 1.5 is unknown. A version given
    // as the text "1" is not a number and is reported as "(none)".
    if (version.toDouble(-1) != kFormatVersion)
        return fields.Fail(PackProblemKind::UnknownVersion,
                           "a pack of format version " + (version.isDouble() ? Shortest(version.toDouble()) : "(none)") +
                               ", which this program does not know (it reads version " +
                               std::to_string(kFormatVersion) + ")");

    FacePack read;
    read.title = fields.String(root, kTitleKey, "", false);
    read.author = fields.String(root, kAuthorKey, "", false);
    read.note = fields.String(root, kNoteKey, "", false);
    read.created = fields.String(root, kCreatedKey, "", false);
    const QJsonObject counts = fields.Object(root, kFaceCountsKey, "");
    read.baseCount = fields.Integer(counts, kBaseCountKey, 1, kBaseFaceCount, "faceCounts.");
    read.expansionCount = fields.Integer(counts, kExpansionCountKey, 0, kExpansionFaceCount, "faceCounts.");
    read.previewHash = fields.Hash(fields.Object(root, kPreviewKey, ""), kSha256Key, "preview.");
    const QJsonValue faces = root.value(Key(kFacesKey));
    // With an empty list refused here, the preview's sheet is later measured for at least one
    // face.
    if (!faces.isArray() || faces.toArray().isEmpty()) fields.BadField(kFacesKey, "is not a list of faces");
    // The one check for all the fields read above. It has to come before the faces, which would
    // otherwise be judged against counts that were never properly read.
    if (!fields.Ok()) return false;

    std::set<int> numbers;
    for (const QJsonValue& value : faces.toArray()) {
        if (!value.isObject()) return fields.BadField("a face", "is not an object");
        PackFace face;
        DecodeFace(fields, value.toObject(), read, &face);
        if (!fields.Ok()) return false;
        // insert gives false for a number already in the set, which catches a repeated face
        // wherever it stands in the list.
        if (!numbers.insert(face.number).second)
            return fields.Fail(PackProblemKind::DuplicateFace,
                               "pack.json lists face " + std::to_string(face.number) + " twice");
        read.faces.push_back(std::move(face));
    }
    // The order in the file does not matter; the pack's faces end up by number. As no number
    // occurs twice, the result does not depend on the sort being stable.
    std::sort(read.faces.begin(), read.faces.end(),
              [](const PackFace& a, const PackFace& b) { return a.number < b.number; });
    *pack = std::move(read);
    return true;
}

}  // namespace morvex::facepack
