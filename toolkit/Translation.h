// The translations the running application uses, and Qt's own texts in the
// language in use. Installing or removing a translation sends every widget
// a LanguageChange event, so open windows can retranslate themselves.
#pragma once

#include <QDialogButtonBox>
#include <QString>
#include <QStringList>

namespace morvex::tk {

// Qt's own texts in Chinese (standard buttons, file dialogs, context menus
// of edit fields), built into the program so they are there on every
// platform without Qt's folders.
QString QtChineseTranslation();

// Removes the translations the last call installed and installs these .qm
// files (resource paths or files) instead; an empty list leaves every text
// as its source has it. False when one could not be loaded; the others are
// installed all the same.
bool UseTranslations(const QStringList& files);
// The files the last call installed.
QStringList TranslationsInUse();

// Qt's own text of a standard button in the language in use ("OK",
// "确定"), for buttons placed by hand.
QString StandardButtonText(QDialogButtonBox::StandardButton button);

}  // namespace morvex::tk
