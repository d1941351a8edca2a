#pragma once
// Qt's own texts (the standard buttons of message boxes, the file dialogs) in the program's
// language, the one the user chose in the program, never the system's locale.

#include <QLocale>
#include <QString>
#include <optional>

namespace platform {

// The language a catalogue language is named after: its name in English ("French") or in
// itself ("Français"), in any case; nothing for a name no language has.
std::optional<QLocale::Language> languageNamed(const QString& name);

// Puts Qt's translations for that language in place of those installed before (English, or
// a language Qt has no translation for, leaves Qt's own English). True when a translation
// was installed.
bool useQtTranslations(const QString& languageName);

} // namespace platform
