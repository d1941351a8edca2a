#pragma once
// Byte packing of device values: the two bytes of a 16-bit value, and the little-endian
// byte groups of device memory.

#include <QList>
#include <cstdint>

// Low and high byte of the 16-bit form of v (rounded half to even, negatives in two's
// complement). OctetBas/OctetHaut of the memory primitives are the same functions.
int OctetFaible(double v);
int OctetFort(double v);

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
