// The editor's language: Chinese, the language its texts are written in,
// or English, its translation. It follows the system's language unless the
// user chose one (the setting "Language").
#pragma once

#include <optional>
#include <string>

#include "res/UiLanguage.h"

namespace morvex::app {

// The value the setting keeps: "zh_CN" or "en".
std::string LanguageSettingValue(Language language);
// The language a setting names, or nothing for an empty or unknown value.
std::optional<Language> LanguageFromSetting(const std::string& value);

// The setting's language, else the system's (res/UiLanguage.h).
Language ChosenLanguage(const std::string& setting);

// Puts the language into use at once: the editor's texts and Qt's own
// (buttons, file dialogs), and the default locale. Every open window gets a
// LanguageChange event. False when a translation could not be loaded.
bool UseLanguage(Language language);
Language LanguageInUse();

}  // namespace morvex::app
