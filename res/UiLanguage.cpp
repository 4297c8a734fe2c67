/*
 * Reduces the system's first interface language to Chinese or English by its prefix, and looks
 * English texts up in a translator it keeps to itself.
 */
#include "res/UiLanguage.h"

#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace morvex {

Language LanguageOfName(const QString& name) {
    return name.startsWith(QLatin1String("zh"), Qt::CaseInsensitive) ? Language::Chinese : Language::English;
}

QString SystemUiLanguageName() {
    const QStringList languages = QLocale::system().uiLanguages();
    // The fallback name, such as "zh_TW", passes the same prefix test.
    return languages.isEmpty() ? QLocale::system().name() : languages.first();
}

Language SystemLanguage() { return LanguageOfName(SystemUiLanguageName()); }

std::string TranslatedText(Language language, const char* context, const char* source) {
    if (language == Language::Chinese) return source;
    // Loaded once, by the first English request; Chinese returns before it.
    static const QTranslator* const english = [] {
        auto* translator = new QTranslator;  // for the life of the program
        (void)translator->load(QString::fromLatin1(kEnglishTranslation));
        return translator;
    }();
    // Empty also when the load failed, so the source is returned then too.
    const QString translated = english->translate(context, source);
    return translated.isEmpty() ? std::string(source) : translated.toStdString();
}

}  // namespace morvex
