#pragma once
// The device types: their codes and product names.

#include <QString>

enum : int {
    TYPE_TARVIX = 6,
    TYPE_TARVIX_PB = 7,
    TYPE_QUELM = 8,
    TYPE_QUELM_PB = 9,
    TYPE_TARVIX_34 = 24,
};

// Product name of a device-type code; transmitter selects the transmitter names of codes
// 1, 19 and 20. Unknown codes give "Generic Nolvane", code 14 an empty name.
QString NomEquipement(int code, bool transmitter = false);
