/*
 * Swaps the application's translators as one set, owned by a function-local static for the life of
 * the process, and reads button texts through Qt.
 */
#include "toolkit/Translation.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTranslator>
#include <memory>
#include <vector>

namespace morvex::tk {

namespace {
struct Installed {
    std::vector<std::unique_ptr<QTranslator>> translators;
    QStringList files;
};

Installed& InstalledTranslations() {
    static Installed installed;
    return installed;
}
}  // namespace

QString QtChineseTranslation() { return QStringLiteral(":/morvex/translations/qtbase_zh_CN.qm"); }

bool UseTranslations(const QStringList& files) {
    Installed& installed = InstalledTranslations();
    // The list already in use is left alone, without new LanguageChange events. After a file
    // failed the two lists differ, so the same request tries again.
    if (installed.files == files) return true;
    for (const std::unique_ptr<QTranslator>& translator : installed.translators)
        QCoreApplication::removeTranslator(translator.get());
    installed.translators.clear();
    installed.files.clear();
    bool all = true;
    for (const QString& file : files) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get())) {
            // The failed translator is destroyed at the end of this round, and its file is not
            // recorded.
            all = false;
            continue;
        }
        installed.translators.push_back(std::move(translator));
        installed.files << file;
    }
    return all;
}

QStringList TranslationsInUse() { return InstalledTranslations().files; }

QString StandardButtonText(QDialogButtonBox::StandardButton button) {
    // The box is never shown; it is made so that Qt fills in the button's text.
    const QDialogButtonBox box(button);
    const QPushButton* made = box.button(button);
    return made ? made->text() : QString();
}

}  // namespace morvex::tk
