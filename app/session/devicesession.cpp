/*
 * Runs exchanges with the device and keeps what they bring back. The version and live reads go
 * through exchange, which counts itself as running so that busy() holds while its box is open; the
 * old-version probe drives the link directly and keeps the same count. A version read sets the
 * number and flags that later decide how coefficients are read.
 */
#include "app/session/devicesession.h"

#include "app/decoders/livevalues.h"
#include "app/decoders/memorymap.h"
#include "app/link/multiusb.h"
#include "platform/ui/desktop.h"

// Both members refer to the link's own flags, so what the link sets during an exchange is seen
// here without copying.
DeviceSession::DeviceSession() : TimeOut(linkFlags().TimeOut), CrcError(linkFlags().CrcError) {}

void DeviceSession::setTranslator(Translator t) {
    translator = std::move(t);
}

QString DeviceSession::translated(const QString& text) const {
    return translator ? translator(text) : text;
}

std::optional<TrameReponse> DeviceSession::exchange(const TrameRequete& request, int replyLength,
                                                    int options,
                                                    std::optional<std::uint32_t> device) {
    // Taken before TimeOut is cleared: a copy made afterwards would have lost the outer exchange's
    // failure that the restore below brings back.
    const LinkFlags before = linkFlags();
    if (options & ClearTimeOut)
        TimeOut = false;
    TrameReponse reply;
    ++exchangesRunning;
    const bool ok =
        EchangeUsb(device.value_or(UsbId), request, protocol::RequestLength, reply, replyLength,
                   translated(QStringLiteral("Tarvix Absent")), !(options & NoBox), QString());
    --exchangesRunning;
    if (ok)
        return reply;
    // A failure that set neither flag is a nested exchange the link refused.
    if (!TimeOut && !CrcError)
        linkFlags() = before;
    return std::nullopt;
}

void DeviceSession::tellDeviceAbsent() {
    platform::messageBox(
        translated(QStringLiteral("Tarvix Absent")) +
        (TimeOut ? QStringLiteral(" (Time Out)") : QStringLiteral(" (CRC error)")));
}

TrameReponse DeviceSession::oldVersionProbe(std::uint32_t id) {
    ++exchangesRunning;
    OuvreUsb(id);
    UsbWriteSansCrc(TrameRequete{REQ_VERSION}, protocol::OldProbeLength);
    platform::desktop().pause(10);
    const TrameReponse reply =
        UsbReadSansCrc(protocol::VersionReplyLength, QString(), false, QString());
    FermeUsb();
    --exchangesRunning;
    return reply;
}

void DeviceSession::closeLink() {
    FermeUsb();
}

void DeviceSession::imageForCurrentDevice() {
    // imageDevice starts empty, so the first call clears the image too; later calls for the same
    // device keep the blocks already read.
    if (imageDevice != UsbId) {
        ImageEEprom.fill(0);
        imageDevice = UsbId;
    }
}

void DeviceSession::takeVersion(const VersionEquipement& v) {
    version_numerique = versionNumber(v);
    VersionSup160 = versionSup160(v);
    VersionSup197 = versionSup197(v);
}

std::optional<VersionEquipement> DeviceSession::LitVersion() {
    const std::optional<TrameReponse> reply =
        exchange({REQ_VERSION}, protocol::VersionReplyLength, NoBox);
    if (!reply) {
        // Only the flags become unknown: version_numerique keeps its last value, so callers must
        // go by the empty result.
        VersionSup160 = VersionUnknown;
        VersionSup197 = VersionUnknown;
        return std::nullopt;
    }
    const VersionEquipement v =
        versionFromReply(reply->value(1), reply->value(2), reply->value(3), reply->value(4));
    takeVersion(v);
    return v;
}

std::optional<VersionEquipement> DeviceSession::LitVersionFast() {
    using namespace memmap;
    if (LitEEpromFast(VersionType, false, 4) != BlockRead::Copied) {
        // A block that did not arrive leaves the image as it was: nothing is taken from it.
        VersionSup160 = VersionUnknown;
        VersionSup197 = VersionUnknown;
        return std::nullopt;
    }
    const VersionEquipement v{ImageEEprom[VersionType], ImageEEprom[VersionMajor],
                              ImageEEprom[VersionMinorTens], ImageEEprom[VersionMinorUnits]};
    takeVersion(v);
    etype = v.type;
    return v;
}

bool DeviceSession::LitBlocTempsReel() {
    const std::optional<TrameReponse> reply = exchange({REQ_TEMPS_REEL}, live::ReplyLength);
    if (!reply)
        return false;
    // The size is tested before at(0) is reached. A reply turned down here leaves the previous
    // live block and its owner in place.
    if (reply->size() < live::ReplyLength || reply->at(0) != REQ_TEMPS_REEL)
        return false;
    // Byte 0 is the echoed code, so reply byte 1 goes to BlocTempsReel[0].
    for (int k = 0; k < live::BlockLength; ++k)
        BlocTempsReel[std::size_t(k)] = reply->at(k + 1);
    liveBlockDevice = UsbId;
    return true;
}
