// The two languages Morvex speaks, and the one rule by which a program
// that was given none (the editor without the setting "Language",
// morvex-tool always) takes the system's: Chinese when the user's first
// interface language is any Chinese, English for any other.
#pragma once

#include <QString>
#include <string>

namespace morvex {

enum class Language { Chinese, English };

// The English texts, built into every program that links this library
// (res/translations/morvex_en.ts); Chinese is the sources' own language.
inline constexpr const char* kEnglishTranslation = ":/morvex/translations/morvex_en.qm";

// Chinese for a language name that starts with "zh" ("zh-CN", "zh_TW",
// "zh-Hant-HK"), English for any other.
Language LanguageOfName(const QString& name);
// The first of the user's interface languages as the system names it
// ("zh-CN", "en-US", ...).
QString SystemUiLanguageName();
Language SystemLanguage();

// A text of the sources in the language, for a program that installs no
// translator (morvex-tool): the source itself for Chinese, its English
// translation otherwise (the source when it has none).
std::string TranslatedText(Language language, const char* context, const char* source);

}  // namespace morvex
