/*
 * Matches a name to a Qt language and swaps the installed Qt translator for that language's. The
 * translator is kept in a static pointer because the application holds only its address.
 */
#include "platform/ui/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace platform {

std::optional<QLocale::Language> languageNamed(const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        if (QLocale::languageToString(language).compare(wanted, Qt::CaseInsensitive) == 0 ||
            QLocale(language).nativeLanguageName().compare(wanted, Qt::CaseInsensitive) == 0)
            return language;
    }
    return std::nullopt;
}

bool useQtTranslations(const QString& languageName) {
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        // Taken out before it is deleted, and before the new name is looked at, so that each false
        // return below leaves Qt's English.
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const std::optional<QLocale::Language> language = languageNamed(languageName);
    // Qt's source texts are English already, so there is nothing to load.
    if (!language || *language == QLocale::English)
        return false;
    auto translator = std::make_unique<QTranslator>();
    // The widgets the program uses are all of Qt's base module.
    if (!translator->load(QLocale(*language), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // The object itself does not move, so the address given to Qt stays valid.
    installed = std::move(translator);
    return true;
}

} // namespace platform
