#pragma once
// Locale queries by classic locale ids and information types.

#include <QString>

// Locale information types, by their classic numbers.
enum : int {
    LOCALE_SLANGUAGE = 0x02,
    LOCALE_SCOUNTRY = 0x06,
    LOCALE_SDECIMAL = 0x0E,
    LOCALE_STHOUSAND = 0x0F,
    LOCALE_SCURRENCY = 0x14,
    LOCALE_SMONDECIMALSEP = 0x16,
    LOCALE_SMONTHOUSANDSEP = 0x17,
    LOCALE_SSHORTDATE = 0x1F,
    LOCALE_SLONGDATE = 0x20,
    LOCALE_SPOSITIVESIGN = 0x50,
    LOCALE_SNEGATIVESIGN = 0x51,
    LOCALE_SISO639LANGNAME = 0x59,
    LOCALE_SISO3166CTRYNAME = 0x5A,
    LOCALE_SENGLANGUAGE = 0x1001,
    LOCALE_SENGCOUNTRY = 0x1002,
    LOCALE_STIMEFORMAT = 0x1003,
};

// Locale ids: the system and user defaults stand for the program's locale, QLocale()
// (the system's unless QLocale::setDefault chose another); a few real ids name their
// locale; LOCALE_INVARIANT is the C locale.
enum : int {
    LOCALE_INVARIANT = 0x007F,
    LOCALE_USER_DEFAULT = 0x0400,
    LOCALE_SYSTEM_DEFAULT = 0x0800,
};

// The value of a locale information type for a locale id; "" when the id or the type is
// unknown or the locale has no value for it.
QString LitInfoLocale(int lcid, int type);
// The id of the system's default locale.
int systemDefaultLcid();
