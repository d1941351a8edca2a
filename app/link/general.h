#pragma once
// Small shared services: byte packing, device-type names, locale queries.

#include "app/protocol/protocol.h"

#include <QList>
#include <QString>
#include <cstdint>

enum : int {
    TYPE_TARVIX = 6,
    TYPE_TARVIX_PB = 7,
    TYPE_QUELM = 8,
    TYPE_QUELM_PB = 9,
    TYPE_TARVIX_34 = 24,
};

// Low and high byte of the 16-bit form of v (rounded half to even, negatives in two's
// complement). OctetBas/OctetHaut of the memory primitives are the same functions.
int OctetFaible(double v);
int OctetFort(double v);

// Product name of a device-type code; transmitter selects the transmitter names of codes
// 1, 19 and 20. Unknown codes give "Generic Nolvane", code 14 an empty name.
QString NomEquipement(int code, bool transmitter = false);

// Little-endian byte groups of device memory (byte 0 least significant).
using Octets = QList<std::uint8_t>;
Octets LongVersOctets(std::int32_t v);
// 0 unless b holds exactly 4 bytes.
std::int32_t OctetsVersLong(const Octets& b);
// v rounded half to even, as two bytes: -32768..-1 in two's complement, 0..65535 as is;
// from 65536 up the high byte is given as 0 (70000 gives 112, 0); below -32768 the low
// 16 bits of the two's complement. Not a number gives 0, 0.
Octets EntierVersOctets(double v);
// 0 unless b holds exactly 2 bytes.
std::int16_t OctetsVersEntier(const Octets& b);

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
