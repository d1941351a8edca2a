// The memory primitives: the only requests that read and write device memory.

#include "app/basics/bytepacking.h"
#include "app/decoders/memorymap.h"
#include "app/link/multiusb.h"
#include "app/session/devicesession.h"
#include "platform/ui/desktop.h"

// Turns byte and block accesses into exchanges with the device. Each address a caller gives is
// checked against its area first, and a bad one ends like a failed exchange: link flags set, a box
// shown, an empty or failed result returned. Single-byte calls take their result from the reply,
// while block reads leave theirs in ImageEEprom, to be decoded there only after BlockRead::Copied.
// readBytes, readInt and writeBytes string single-byte calls together and stop at the first
// failure.
std::uint8_t DeviceSession::OctetHaut(double v) {
    return std::uint8_t(OctetFort(v));
}

std::uint8_t DeviceSession::OctetBas(double v) {
    return std::uint8_t(OctetFaible(v));
}

void DeviceSession::refuseRequest(const QString& message) {
    // Nothing goes out; callers that stop at the first failed exchange stop here too, as
    // after a request the link refuses.
    LinkFlags& flags = linkFlags();
    // The flags are set before the box opens, since a box runs a nested event loop and whatever
    // runs from it must already see the refusal.
    flags.TimeOut = true;
    flags.CrcError = false;
    flags.Refused = true;
    platform::messageBox(message, platform::Buttons::Ok, platform::Icon::Critical);
}

bool DeviceSession::acceptsAddress(int Index, bool external) {
    if (external ? memmap::isExternal(Index) : memmap::isInternal(Index))
        return true;
    refuseRequest((external
                       ? translated(QStringLiteral("Address %1 is outside the external area "
                                                   "(512-767); nothing was sent to the device."))
                       : translated(QStringLiteral("Address %1 is outside the internal memory "
                                                   "(0-255); nothing was sent to the device.")))
                      .arg(Index));
    return false;
}

namespace {
// The reply's data byte, nothing when the exchange failed.
std::optional<std::uint8_t> dataByte(const std::optional<TrameReponse>& reply) {
    if (!reply)
        return std::nullopt;
    // Byte 0 precedes the data, so a single-byte reply is requested with a length of at least 2.
    return reply->value(1);
}
} // namespace

std::optional<std::uint8_t> DeviceSession::LitEEprom(int Index, bool /*ErrorSignal*/) {
    if (!acceptsAddress(Index, false))
        return std::nullopt;
    return dataByte(exchange({REQ_LIT_EEPROM, Index, 0}, 2, ClearTimeOut));
}

DeviceSession::BlockRead DeviceSession::LitEEpromFast(int Index, bool /*ErrorSignal*/,
                                                      int Combien) {
    // The copy loop below has no bounds test of its own, so this check guards ImageEEprom as well
    // as the request.
    if (!memmap::blockFits(Index, Combien)) {
        refuseRequest(translated(QStringLiteral("A block of %1 bytes from address %2 lies outside "
                                                "the device memory (0-1024); nothing was sent "
                                                "to the device."))
                          .arg(Combien)
                          .arg(Index));
        return BlockRead::Failed;
    }
    platform::desktop().pause(10);
    imageForCurrentDevice();
    // The reply is one echo byte plus the data: for Combien 4, five bytes are expected. The
    // address goes out with OctetBas first, the reverse of sendTurns.
    const std::optional<TrameReponse> reply = exchange(
        {REQ_LIT_BLOC, OctetBas(Index), OctetHaut(Index), Combien}, Combien + 1, ClearTimeOut);
    if (!reply)
        return BlockRead::Failed;
    // Without the echo nothing of the reply is taken, even after a successful exchange.
    if (reply->size() < Combien + 1 || reply->at(0) != REQ_LIT_BLOC) {
        // An answer did arrive, so this counts as a corrupt reply and not as a timeout. The caller
        // gets NoEcho, distinct from Failed, and the user has already been told.
        LinkFlags& flags = linkFlags();
        flags.TimeOut = false;
        flags.CrcError = true;
        tellDeviceAbsent();
        return BlockRead::NoEcho;
    }
    // The image is indexed by device address: a block of 4 read at 68 puts reply bytes 1 to 4 into
    // entries 68 to 71.
    for (int k = 0; k < Combien; ++k)
        ImageEEprom[std::size_t(Index + k)] = reply->at(1 + k);
    return BlockRead::Copied;
}

std::optional<std::uint8_t> DeviceSession::EcritEEprom(int Index, const QVariant& Valeur) {
    if (!acceptsAddress(Index, false))
        return std::nullopt;
    return dataByte(exchange({REQ_ECRIT_EEPROM, Index, Valeur}, 2));
}

std::optional<std::uint8_t> DeviceSession::LitEEpromEXT(int Index, bool /*ErrorSignal*/) {
    if (!acceptsAddress(Index, true))
        return std::nullopt;
    // The device counts external addresses from the start of that area, so 515 goes out as 3.
    return dataByte(
        exchange({REQ_ZONE_EXTERNE, EXT_LECTURE, Index - memmap::ExternalFirst}, 16, ClearTimeOut));
}

std::optional<std::uint8_t> DeviceSession::EcritEEpromEXT(int Index, const QVariant& Valeur) {
    if (!acceptsAddress(Index, true))
        return std::nullopt;
    return dataByte(exchange(
        {REQ_ZONE_EXTERNE, EXT_ECRITURE, Index - memmap::ExternalFirst, Valeur}, 2, ClearTimeOut));
}

std::optional<std::uint8_t> DeviceSession::ForceRelectureCompteur() {
    return dataByte(exchange({REQ_ZONE_EXTERNE, EXT_LECTURE, 0, 0, 1}, 2, ClearTimeOut));
}

// count must not exceed 4, the size of out. After a failure out may hold the bytes that did
// arrive, so callers must drop it.
bool DeviceSession::readBytes(int address, int count, bool external,
                              std::array<std::uint8_t, 4>& out) {
    for (int i = 0; i < count; ++i) {
        const std::optional<std::uint8_t> byte =
            external ? LitEEpromEXT(address + i) : LitEEprom(address + i);
        if (!byte)
            return false;
        out[std::size_t(i)] = *byte;
    }
    return true;
}

bool DeviceSession::readInt(int address, int count, bool external, std::int32_t& value) {
    std::array<std::uint8_t, 4> bytes{};
    if (!readBytes(address, count, external, bytes))
        return false;
    // Any count other than 4 is decoded as a signed 16-bit value. After a failed read, value keeps
    // what it held before.
    value = count == 4 ? memmap::i32(bytes, 0) : memmap::i16(bytes, 0);
    return true;
}

// Bytes go out in ascending address order, one exchange each. A failure leaves the earlier bytes
// written, as nothing is rolled back.
bool DeviceSession::writeBytes(int address, std::span<const std::uint8_t> bytes, bool external) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int at = address + int(i);
        if (!(external ? EcritEEpromEXT(at, bytes[i]) : EcritEEprom(at, bytes[i])))
            return false;
    }
    return true;
}
