#include "app/session/devicesession.h"

#include "platform/ui/desktop.h"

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
    const LinkFlags before = linkFlags();
    if (options & ClearTimeOut)
        TimeOut = false;
    TrameReponse reply;
    const bool ok =
        EchangeUsb(device.value_or(UsbId), request, protocol::RequestLength, reply, replyLength,
                   translated(QStringLiteral("Tarvix Absent")), !(options & NoBox), QString());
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

void DeviceSession::imageForCurrentDevice() {
    if (imageDevice != UsbId) {
        ImageEEprom.fill(0);
        imageDevice = UsbId;
    }
}
