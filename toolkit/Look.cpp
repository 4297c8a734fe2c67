#include "toolkit/Look.h"

#include <QApplication>
#include <QStyleFactory>

namespace morvex::tk {

namespace {
constexpr const char* kStyle = "Windows";
}  // namespace

void ApplyLook() {
    if (QStyle* style = QStyleFactory::create(QString::fromLatin1(kStyle))) QApplication::setStyle(style);
}

}  // namespace morvex::tk
