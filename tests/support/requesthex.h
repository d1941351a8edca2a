#pragma once
// Requests as the benches' takeRequests gives them: bytes 0-13 in hex.

#include <QByteArray>
#include <QString>

// Request bytes 0-13 in hex, as takeRequests gives them (missing bytes 0).
inline QString requestOf(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.leftJustified(14, '\0').toHex());
}
inline QString request(const char* hex) {
    return requestOf(QByteArray::fromHex(hex));
}
