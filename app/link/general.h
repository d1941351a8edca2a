#pragma once
// Small shared services: CRC, byte packing, device-type names, locale queries.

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

// CRC-16/MODBUS of the first count bytes, as a signed 16-bit value (only the bits matter).
std::int16_t CalculCrc(const std::uint8_t* bytes, int count);

// Low and high byte of the 16-bit form of v (rounded half to even, negatives in two's
// complement). OctetBas/OctetHaut of the memory primitives are the same functions.
int OctetFaible(double v);
int OctetFort(double v);

QString NomEquipement(int code, bool transmitter = false);

using Octets = QList<std::uint8_t>;
Octets LongVersOctets(std::int32_t v);
std::int32_t OctetsVersLong(const Octets& b);
Octets EntierVersOctets(double v);
std::int16_t OctetsVersEntier(const Octets& b);

// Locale information by the classic type numbers (0x16: monetary decimal separator).
QString LitInfoLocale(int lcid, int type);
int systemDefaultLcid();
