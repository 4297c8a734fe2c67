#include "toolkit/Look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

namespace morvex::tk {

namespace {
constexpr const char* kStyle = "Windows";

// In order of preference; all sans-serif.
constexpr const char* kLatinFaces[] = {"Segoe UI", "Tahoma", "Verdana", "Arial", "Liberation Sans", "DejaVu Sans"};
constexpr const char* kChineseFaces[] = {"Microsoft YaHei",    "Microsoft YaHei UI", "SimHei", "Microsoft JhengHei",
                                         "WenQuanYi Micro Hei", "Noto Sans CJK SC",   "Droid Sans Fallback"};

// The installed family of the first face present, as the font database spells it.
template <size_t N>
QString FirstInstalled(const char* const (&faces)[N], const QStringList& installed) {
    for (const char* face : faces)
        for (const QString& family : installed)
            if (family.compare(QLatin1String(face), Qt::CaseInsensitive) == 0) return family;
    return QString();
}

}  // namespace

QStringList UiFontFamilies(const QStringList& installed) {
    QStringList families;
    for (const QString& family : {FirstInstalled(kLatinFaces, installed), FirstInstalled(kChineseFaces, installed)})
        if (!family.isEmpty() && !families.contains(family)) families << family;
    return families;
}

void ApplyLook() {
    if (QStyle* style = QStyleFactory::create(QString::fromLatin1(kStyle))) QApplication::setStyle(style);
#ifdef _WIN32
    // Qt's own choice on Windows may fall back to a serif face for Latin
    // text (as under Wine); elsewhere the system's font configuration holds.
    const QStringList families = UiFontFamilies(QFontDatabase::families());
    if (families.isEmpty()) return;
    QFont font = QApplication::font();
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
#endif
}

}  // namespace morvex::tk
