/*
 * Answers locale questions put with numeric ids by translating them to Qt's QLocale. The locale id
 * is first resolved to a QLocale, then the information type selects which of its properties is
 * returned as text. An id or type that is not known ends in an empty string rather than an error.
 */
#include "app/basics/localeinfo.h"

#include <QLocale>
#include <optional>

namespace {

// An empty optional marks an unknown id, so that it is not mistaken for the default locale. Id 0
// counts as a default.
std::optional<QLocale> localeOf(int lcid) {
    switch (lcid) {
    case LOCALE_SYSTEM_DEFAULT:
    case LOCALE_USER_DEFAULT:
    case 0:
        // Built at each call, so a later QLocale::setDefault takes effect.
        return QLocale();
    case LOCALE_INVARIANT:
        return QLocale::c();
    default:
        break;
    }
    struct Known {
        int lcid;
        const char* name;
    };
    static constexpr Known known[] = {
        {0x0407, "de_DE"}, {0x0409, "en_US"}, {0x040C, "fr_FR"}, {0x0410, "it_IT"},
        {0x0413, "nl_NL"}, {0x0416, "pt_BR"}, {0x0807, "de_CH"}, {0x0809, "en_GB"},
        {0x080C, "fr_BE"}, {0x0816, "pt_PT"}, {0x0C0A, "es_ES"}, {0x0C0C, "fr_CA"},
        {0x100C, "fr_CH"},
    };
    for (const Known& k : known)
        if (k.lcid == lcid)
            return QLocale(QString::fromLatin1(k.name));
    return std::nullopt;
}

} // namespace

QString LitInfoLocale(int lcid, int type) {
    const std::optional<QLocale> found = localeOf(lcid);
    if (!found)
        return QString();
    const QLocale& l = *found;
    switch (type) {
    case LOCALE_SLANGUAGE:
        return l.nativeLanguageName();
    case LOCALE_SCOUNTRY:
        return l.nativeTerritoryName();
    case LOCALE_SDECIMAL:
    // Qt keeps one decimal separator per locale; money is written with it too.
    case LOCALE_SMONDECIMALSEP:
        return l.decimalPoint();
    case LOCALE_STHOUSAND:
    case LOCALE_SMONTHOUSANDSEP:
        return l.groupSeparator();
    case LOCALE_SCURRENCY:
        return l.currencySymbol();
    case LOCALE_SSHORTDATE:
        return l.dateFormat(QLocale::ShortFormat);
    case LOCALE_SLONGDATE:
        return l.dateFormat(QLocale::LongFormat);
    case LOCALE_STIMEFORMAT:
        return l.timeFormat(QLocale::LongFormat);
    case LOCALE_SPOSITIVESIGN:
        return l.positiveSign();
    case LOCALE_SNEGATIVESIGN:
        return l.negativeSign();
    case LOCALE_SISO639LANGNAME:
        // The name has the form language_TERRITORY: "fr_CH" gives "fr" here and "CH" for the
        // country. The C locale's name has no underscore, so its country part is empty.
        return l.name().section('_', 0, 0);
    case LOCALE_SISO3166CTRYNAME:
        return l.name().section('_', 1, 1);
    case LOCALE_SENGLANGUAGE:
        return QLocale::languageToString(l.language());
    case LOCALE_SENGCOUNTRY:
        return QLocale::territoryToString(l.territory());
    default:
        return QString();
    }
}

int systemDefaultLcid() {
    return LOCALE_SYSTEM_DEFAULT;
}
