// morvex-icons: writes the program icon as files for the packages.
//   morvex-icons --png DIR NAME SIZE...   DIR/<S>x<S>/apps/NAME.png for each size (the hicolor layout)
//   morvex-icons --ico FILE SIZE...       one Windows icon file holding every size
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>
#include <cstdio>
#include <vector>

#include "app/AppIcon.h"

namespace {

QByteArray Png(int side) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    morvex::app::DrawAppIcon(side).convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

template <typename T>
void Put(QByteArray& out, T value) {
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// An icon directory (6 bytes), one 16-byte entry per picture, then the
// pictures as PNG data, which Windows reads from Vista on.
QByteArray Ico(const std::vector<int>& sides) {
    std::vector<QByteArray> pictures;
    for (int side : sides) pictures.push_back(Png(side));
    QByteArray out;
    Put<quint16>(out, 0);
    Put<quint16>(out, 1);
    Put<quint16>(out, quint16(sides.size()));
    quint32 offset = quint32(6 + 16 * sides.size());
    for (size_t i = 0; i < sides.size(); ++i) {
        const quint8 side = sides[i] >= 256 ? 0 : quint8(sides[i]);  // 0 stands for 256
        Put<quint8>(out, side);
        Put<quint8>(out, side);
        Put<quint8>(out, 0);  // no palette
        Put<quint8>(out, 0);
        Put<quint16>(out, 1);   // planes
        Put<quint16>(out, 32);  // bits per pixel
        Put<quint32>(out, quint32(pictures[i].size()));
        Put<quint32>(out, offset);
        offset += quint32(pictures[i].size());
    }
    for (const QByteArray& picture : pictures) out += picture;
    return out;
}

int Usage() {
    std::fputs("usage: morvex-icons --png DIR NAME SIZE... | --ico FILE SIZE...\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const int firstSize = mode == "--png" ? 4 : 3;
    std::vector<int> sides;
    for (int i = firstSize; i < argc; ++i) {
        bool ok = false;
        const int side = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || side < 1 || side > 256) return Usage();
        sides.push_back(side);
    }
    if (sides.empty()) return Usage();
    if (mode == "--ico") {
        const QString path = QString::fromLocal8Bit(argv[2]);
        if (!WriteFile(path, Ico(sides))) {
            std::fprintf(stderr, "morvex-icons: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (mode != "--png") return Usage();
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int side : sides) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(dir).arg(side);
        const QString path = folder + "/" + name + ".png";
        if (!QDir().mkpath(folder) || !WriteFile(path, Png(side))) {
            std::fprintf(stderr, "morvex-icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
