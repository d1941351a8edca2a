#pragma once
// The configuration bytes the loader writes, by device.

#include <QList>
#include <QString>
#include <cstdint>

namespace loader {

struct ConfigByteWrite {
    std::int32_t address = 0;
    std::uint8_t value = 0;
    bool operator==(const ConfigByteWrite&) const = default;
};

// Every row stops at its first failed write: a byte is written only when those before it
// were.
struct ConfigBitsRow {
    QList<ConfigByteWrite> writes; // in this order
};

// The row of deviceKey (upper case); empty for a device without one (TARVIX34 among them).
// DUNMAR12-24's second byte depends on the chip.
ConfigBitsRow ConfigBitsTable(const QString& deviceKey, const QString& chipName);

} // namespace loader
