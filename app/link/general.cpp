/*
 * Packs 32-bit and 16-bit values into little-endian byte lists and back, names device types and
 * answers locale queries. It keeps no state of its own; the only outside influence is the default
 * locale that Qt holds. A locale query runs in two steps: the id is resolved to a QLocale, then
 * the information type picks one property of it. Unusable input gives a neutral result (0, an
 * empty text or a generic name), so callers get no separate error signal.
 */
#include "app/link/general.h"

#include "app/numbers/numbers.h"

#include <QLocale>
#include <cmath>
#include <optional>

QString NomEquipement(int code, bool transmitter) {
    struct Name {
        int code;
        const char* name;
        const char* transmitterName;
    };
    static constexpr Name names[] = {
        {1, "Pellux", "Z907QR"},
        {2, "Dunmar L1", nullptr},
        {3, "Dunmar L2", nullptr},
        {4, "Hovrel", nullptr},
        {5, "Sennet", nullptr},
        {TYPE_TARVIX, "Tarvix", nullptr},
        {TYPE_TARVIX_PB, "Tarvix PB", nullptr},
        {TYPE_QUELM, "Quelm", nullptr},
        {TYPE_QUELM_PB, "Quelm PB", nullptr},
        {10, "Ambrel", nullptr},
        {11, "Volmec", nullptr},
        {12, "Tikvar", nullptr},
        {13, "Corvane", nullptr},
        {14, "", nullptr},
        {15, "Dunmar5-12", nullptr},
        {16, "Dunmar12-24", nullptr},
        {18, "Pemrow", nullptr},
        {19, "Pellux 33", "Z907WQR"},
        {20, "Pellux 33", "Z907WQR"},
        {23, "VUD-UDO", nullptr},
        {TYPE_TARVIX_34, "Tarvix-34", nullptr},
    };
    for (const Name& n : names) {
        // A row without a transmitter name falls back to its plain one, so code 2 gives "Dunmar
        // L1" whatever transmitter says.
        if (n.code == code)
            return QString::fromLatin1(transmitter && n.transmitterName ? n.transmitterName
                                                                        : n.name);
    }
    return QStringLiteral("Generic Nolvane");
}

Octets LongVersOctets(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {std::uint8_t(u & 0xFF), std::uint8_t((u >> 8) & 0xFF), std::uint8_t((u >> 16) & 0xFF),
            std::uint8_t(u >> 24)};
}

std::int32_t OctetsVersLong(const Octets& b) {
    if (b.size() != 4)
        return 0;
    // Each byte is widened before its shift; as a plain int, a last byte of 128 or more would be
    // shifted into the sign bit.
    const std::uint32_t u = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 |
                            std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return static_cast<std::int32_t>(u);
}

Octets EntierVersOctets(double v) {
    const double r = roundHalfEven(v);
    if (!std::isfinite(r))
        return {0, 0};
    // -2 becomes 65534, which gives the bytes 254, 255. Adding 65536 once is enough down to
    // -65536.
    double u = r < 0 ? r + 65536 : r;
    // -70000 is still -4464 after that addition; the inner remainder plus 65536 gives 61072, bytes
    // 144, 238. The outer remainder brings an exact multiple of 65536 back to 0.
    if (u < 0) // below -32768: keep the low 16 bits of the two's complement
        u = std::fmod(std::fmod(r, 65536) + 65536, 65536);
    // From 65536 up this passes 255 and is replaced before the cast, because converting a double
    // outside the range of the byte type is undefined.
    const double high = std::floor(u / 256);
    const double low = std::fmod(u, 256);
    return {std::uint8_t(low), std::uint8_t(high > 255 ? 0 : high)};
}

std::int16_t OctetsVersEntier(const Octets& b) {
    if (b.size() != 2)
        return 0;
    // The bytes 255, 255 join to 65535 and read back as -1, which undoes EntierVersOctets for
    // -32768..32767.
    return static_cast<std::int16_t>(std::uint16_t(b[0] | b[1] << 8));
}

namespace {

// An id found in neither the switch nor the table gives nullopt, not the default locale, so that
// LitInfoLocale can answer it with an empty text.
std::optional<QLocale> localeOf(int lcid) {
    switch (lcid) {
    case LOCALE_SYSTEM_DEFAULT:
    case LOCALE_USER_DEFAULT:
    case 0:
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
    // The name has the form fr_FR, split into fr here and FR in the next case; the C locale is
    // named just C and so has no country part.
    case LOCALE_SISO639LANGNAME:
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
