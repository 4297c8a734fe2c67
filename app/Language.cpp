/*
 * Maps the language setting to a language and switches the running program to it, keeping the
 * current choice in one function-local variable that the rest of the file reads and writes.
 */
#include "app/Language.h"

#include <QLocale>
#include <QStringList>

#include "toolkit/Translation.h"

namespace morvex::app {

namespace {
constexpr const char* kChineseValue = "zh_CN";
constexpr const char* kEnglishValue = "en";

Language& CurrentLanguage() {
    static Language language = Language::Chinese;  // the language of the sources
    return language;
}

QLocale LocaleFor(Language language) {
    const QLocale system = QLocale::system();
    // The system's own locale is kept when its language matches, so the user's regional formats
    // survive; otherwise a fixed region is used.
    if (LanguageOfName(system.name()) == language) return system;
    return language == Language::Chinese ? QLocale(QLocale::Chinese, QLocale::China)
                                         : QLocale(QLocale::English, QLocale::UnitedStates);
}
}  // namespace

std::string LanguageSettingValue(Language language) {
    return language == Language::Chinese ? kChineseValue : kEnglishValue;
}

std::optional<Language> LanguageFromSetting(const std::string& value) {
    if (value == kChineseValue) return Language::Chinese;
    if (value == kEnglishValue) return Language::English;
    return std::nullopt;
}

Language ChosenLanguage(const std::string& setting) { return LanguageFromSetting(setting).value_or(SystemLanguage()); }

bool UseLanguage(Language language) {
    // Set before the translations are loaded, so code reacting to the language change already sees
    // the new value. It stays set, as does the locale, even when loading fails and false is
    // returned.
    CurrentLanguage() = language;
    QLocale::setDefault(LocaleFor(language));
    // Chinese is the sources' own language; Qt's own texts are English unless translated.
    const QStringList files = language == Language::Chinese ? QStringList{tk::QtChineseTranslation()}
                                                            : QStringList{QString::fromLatin1(kEnglishTranslation)};
    return tk::UseTranslations(files);
}

Language LanguageInUse() { return CurrentLanguage(); }

}  // namespace morvex::app
