#pragma once
// The device protocol in one place: request codes and sub-codes, frame lengths and the CRC.
// Everything here is plain data and needs no Qt, so that the program, the loader, the
// emulated device and the tests speak it from one definition.

#include <array>
#include <cstdint>

// Request codes of the device protocol.
enum : int {
    REQ_MODE_ETALONNAGE = 0x01,
    REQ_POINT_HAUT = 0x02,
    REQ_POINT_BAS = 0x03,
    REQ_MOTEUR = 0x04,
    REQ_TOURS_POINTS = 0x05,
    REQ_ETALONNAGE = 0x06,
    REQ_AUTOTEST = 0xEE,
    REQ_VERSION = 0xF0,
    REQ_TEMPS_REEL = 0xF2,
    REQ_LIT_BLOC = 0xF3,
    REQ_ZONE_EXTERNE = 0xFB,
    REQ_FORCAGE = 0xFC,
    REQ_LIT_EEPROM = 0xFE,
    REQ_ECRIT_EEPROM = 0xFF,
};

// Sub-codes.
enum : int {
    MOTEUR_ARRET = 0x00,
    MOTEUR_PLUS = 0x01,
    MOTEUR_MOINS = 0x02,
    ETA_ECRIT_SORTIE = 0x01,
    ETA_SORTIE_4MA = 0x02,
    ETA_SORTIE_20MA = 0x03,
    ETA_VALEUR_POINT_BAS = 0x04,
    ETA_VALEUR_POINT_HAUT = 0x05,
    ETA_ENTREES = 0x06,
    ETA_FIN_DE_COURSE = 0x07,
    EXT_LECTURE = 0x00,
    EXT_ECRITURE = 0x01,
    FORCAGE_SORTIE1 = 0x00,
    FORCAGE_SORTIE2 = 0x01,
    FORCAGE_CONSIGNE = 0x02,
};

namespace protocol {
// A request travels in 16 bytes: 14 bytes of request, then its CRC (low byte first).
constexpr int RequestLength = 16;
constexpr int RequestBodyLength = 14;
// The old-firmware probe is 12 bytes and carries no CRC.
constexpr int OldProbeLength = 12;
// Every reply ends with two CRC bytes after its n data bytes.
constexpr int CrcLength = 2;
// The version reply: code, major, minor, type and one spare byte.
constexpr int VersionReplyLength = 5;
} // namespace protocol

namespace protocol {
// Whether a reply's first byte echoes its request's code: it does for every request but the
// calibration mode's, whose first byte tells whether the device left calibration mode.
constexpr bool replyEchoesCode(int code) {
    switch (code) {
    case REQ_POINT_HAUT:
    case REQ_POINT_BAS:
    case REQ_MOTEUR:
    case REQ_TOURS_POINTS:
    case REQ_ETALONNAGE:
    case REQ_AUTOTEST:
    case REQ_VERSION:
    case REQ_TEMPS_REEL:
    case REQ_LIT_BLOC:
    case REQ_ZONE_EXTERNE:
    case REQ_FORCAGE:
    case REQ_LIT_EEPROM:
    case REQ_ECRIT_EEPROM:
        return true;
    default:
        return false;
    }
}
} // namespace protocol

// CRC-16 (polynomial 0xA001 reflected, start 0xFFFF) of count bytes. A block followed by its
// own CRC, low byte first, gives 0.
std::int16_t CalculCrc(const std::uint8_t* bytes, int count);

namespace protocol {
// The two CRC bytes of count bytes, low byte first, as they follow a request or a reply.
std::array<std::uint8_t, CrcLength> crcBytes(const std::uint8_t* bytes, int count);

// The frame of a request: its first RequestBodyLength bytes (missing ones 0, further ones
// left out), then their CRC.
std::array<std::uint8_t, RequestLength> requestFrame(const std::uint8_t* request, int count);

// A reply as the device sends it: its bytes followed by their CRC. Bytes is any container of
// bytes with data(), size() and push_back() (std::vector<std::uint8_t>, QByteArray).
template <class Bytes> void appendCrc(Bytes& bytes) {
    const auto crc = crcBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                              static_cast<int>(bytes.size()));
    for (const std::uint8_t byte : crc)
        bytes.push_back(static_cast<typename Bytes::value_type>(byte));
}
} // namespace protocol
