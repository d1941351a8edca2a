#pragma once
// Requests as the benches take them from the emulated device: bytes 0-13 in hex.

#include "emulator/emulator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Request bytes 0-13 in hex, as takeRequests gives them (missing bytes 0).
inline QString requestOf(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.leftJustified(14, '\0').toHex());
}
inline QString request(const char* hex) {
    return requestOf(QByteArray::fromHex(hex));
}

// The requests the device received since the last call, as hex of bytes 0-13.
inline QStringList takeRequestsOf(emu::Device& device) {
    QStringList out;
    for (const QByteArray& r : device.requests())
        out.append(QString::fromLatin1(r.left(14).toHex()));
    device.clearRequests();
    return out;
}
