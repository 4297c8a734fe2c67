// A hostile face pack, as an attacker would make it: a valid pack.json that
// lists every face in every size, and a directory whose entries for all
// those images point at one local header, behind which a small deflate
// stream inflates to far more than any face image (64 MiB of zeros from
// some 65 KB). A reader that took the directory on trust would inflate the
// same stream once for every entry.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"

namespace morvex::test {

namespace hostile {

inline void PutU16(QByteArray& out, uint32_t v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}
inline void PutU32(QByteArray& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

struct Entry {
    std::string name;
    uint16_t method;
    uint32_t crc, compressed, size, localAt;
};

inline QByteArray LocalHeader(const std::string& name, uint16_t method, uint32_t crc, uint32_t compressed, uint32_t size) {
    QByteArray out;
    PutU32(out, 0x04034b50);
    PutU16(out, 20);
    PutU16(out, 0);
    PutU16(out, method);
    PutU32(out, 0);  // time and date
    PutU32(out, crc);
    PutU32(out, compressed);
    PutU32(out, size);
    PutU16(out, uint32_t(name.size()));
    PutU16(out, 0);
    out.append(name.data(), qsizetype(name.size()));
    return out;
}

inline QByteArray CentralEntry(const Entry& e) {
    QByteArray out;
    PutU32(out, 0x02014b50);
    PutU16(out, 20);
    PutU16(out, 20);
    PutU16(out, 0);
    PutU16(out, e.method);
    PutU32(out, 0);
    PutU32(out, e.crc);
    PutU32(out, e.compressed);
    PutU32(out, e.size);
    PutU16(out, uint32_t(e.name.size()));
    PutU32(out, 0);  // extra and comment lengths
    PutU32(out, 0);  // disk, internal attributes
    PutU32(out, 0);  // external attributes
    PutU32(out, e.localAt);
    out.append(e.name.data(), qsizetype(e.name.size()));
    return out;
}

inline std::string FaceName(int number, int size) {
    char name[32];
    std::snprintf(name, sizeof name, "faces/%03d%c.png", number, "LST"[size]);
    return name;
}

}  // namespace hostile

inline QByteArray HostilePack(int inflatedMiB = 64) {
    using namespace hostile;
    const std::string hash(64, 'a');
    QJsonArray faces;
    for (int number = 0; number < kSlotCount; ++number) {
        char label[16];
        std::snprintf(label, sizeof label, "[%03d]", number < kBaseFaceCount ? number : number - kBaseFaceCount + 800);
        const QJsonObject sizes{{"large", QJsonObject{{"base", QString::fromStdString(hash)}, {"own", QString::fromStdString(hash)}}},
                                {"small", QJsonObject{{"base", QString::fromStdString(hash)}, {"own", QString::fromStdString(hash)}}},
                                {"tiny", QJsonObject{{"base", QString::fromStdString(hash)}, {"own", QString::fromStdString(hash)}}}};
        faces.append(QJsonObject{{"number", number}, {"label", label}, {"sizes", sizes}});
    }
    const QJsonObject root{{"format", "Morvex face pack"},
                           {"version", 1},
                           {"title", "hostile"},
                           {"faceCounts", QJsonObject{{"base", kBaseFaceCount}, {"expansion", kExpansionFaceCount}}},
                           {"preview", QJsonObject{{"sha256", QString::fromStdString(hash)}}},
                           {"faces", faces}};
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Compact);
    // qCompress gives a 4-byte length, zlib's 2-byte header, the deflate
    // stream and a 4-byte checksum: the stream alone is what ZIP keeps.
    const QByteArray zlib = qCompress(QByteArray(qsizetype(inflatedMiB) << 20, '\0'), 9);
    const QByteArray bomb = zlib.mid(6, zlib.size() - 10);

    QByteArray archive;
    std::vector<Entry> entries;
    auto stored = [&](const std::string& name, const QByteArray& data) {
        const uint32_t crc = 0;  // never compared: the directory is refused first
        entries.push_back({name, 0, crc, uint32_t(data.size()), uint32_t(data.size()), uint32_t(archive.size())});
        archive += LocalHeader(name, 0, crc, uint32_t(data.size()), uint32_t(data.size())) + data;
    };
    stored("pack.json", json);
    stored("preview.png", QByteArray());
    const uint32_t bombAt = uint32_t(archive.size());
    const uint32_t declared = uint32_t(kTinyPixelBytes);
    archive += LocalHeader(FaceName(0, 0), 8, 0, uint32_t(bomb.size()), declared) + bomb;
    for (int number = 0; number < kSlotCount; ++number)
        for (int size = 0; size < kFaceSizeCount; ++size)
            entries.push_back({FaceName(number, size), 8, 0, uint32_t(bomb.size()), declared, bombAt});
    const uint32_t directoryAt = uint32_t(archive.size());
    for (const Entry& entry : entries) archive += CentralEntry(entry);
    const uint32_t directoryBytes = uint32_t(archive.size()) - directoryAt;
    PutU32(archive, 0x06054b50);
    PutU32(archive, 0);  // disks
    PutU16(archive, uint32_t(entries.size()));
    PutU16(archive, uint32_t(entries.size()));
    PutU32(archive, directoryBytes);
    PutU32(archive, directoryAt);
    PutU16(archive, 0);
    return archive;
}

}  // namespace morvex::test
