/*
 * Points the process's USB layer at emulated devices in a temporary folder, and turns packets into
 * forms that tests can compare. The constructor saves the process-wide settings before changing
 * them, and the destructor puts them back once the server is gone.
 */
#include "tests/support/emulatedbench.h"

#include "app/protocol/protocol.h"
#include "platform/usb/usbintfc.h"

#include <QFile>

#include <stdexcept>

// hadFolder is kept apart because qgetenv gives an empty array both for an unset variable and for
// one set to nothing.
EmulatedBench::EmulatedBench(const QList<emu::DeviceConfig>& devices, const QString& packetLog)
    : previousFolder(qgetenv("TARVIX_USB_DIR")),
      hadFolder(qEnvironmentVariableIsSet("TARVIX_USB_DIR")),
      previousTimeout(usb::readTimeoutMs()) {
    // Checked before the environment and timeout change: a constructor that throws gets no
    // destructor call to restore them.
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder for the device nodes");
    qputenv("TARVIX_USB_DIR", QFile::encodeName(dir.path()));
    usb::setReadTimeoutMs(ReadTimeoutMs);
    server = std::make_unique<emu::Emulator>(dir.path(), packetLog);
    for (const auto& config : devices)
        server->addDevice(config);
    if (!devices.isEmpty())
        firstId = devices.front().id;
}

EmulatedBench::~EmulatedBench() {
    // Members are destroyed after this body, so without the reset the server would outlive the
    // restored settings.
    server.reset();
    usb::setReadTimeoutMs(previousTimeout);
    if (hadFolder)
        qputenv("TARVIX_USB_DIR", previousFolder);
    else
        qunsetenv("TARVIX_USB_DIR");
}

emu::Device& EmulatedBench::device() {
    return device(firstId);
}

emu::Device& EmulatedBench::device(std::uint32_t id) {
    emu::Device* found = server->device(id);
    if (!found)
        throw std::logic_error("the bench serves no device with this id");
    return *found;
}

QStringList takeRequests(emu::Device& device) {
    QStringList out;
    // Bytes 14 and 15 of a 16-byte request, its CRC, are dropped here.
    for (const QByteArray& r : device.requests())
        out.append(QString::fromLatin1(r.left(14).toHex()));
    device.clearRequests();
    return out;
}

QString requestOf(const QByteArray& bytes) {
    // Pads but does not cut: 01 02 becomes "0102" and 24 zeros, while more than 14 bytes stay
    // longer than any takeRequests entry.
    return QString::fromLatin1(bytes.leftJustified(14, '\0').toHex());
}

QString request(const char* hex) {
    return requestOf(QByteArray::fromHex(hex));
}

namespace wire {

QByteArray withCrc(const QByteArray& bytes) {
    QByteArray framed = bytes;
    protocol::appendCrc(framed);
    return framed;
}

QByteArray request(const QByteArray& head) {
    const auto frame = protocol::requestFrame(
        reinterpret_cast<const std::uint8_t*>(head.constData()), int(head.size()));
    return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
}

QByteArray exchange(std::uint32_t id, const QByteArray& packet) {
    const usb::Handle h = usb::_USB_OpenDevice(id);
    usb::WriteFile(h, reinterpret_cast<const std::uint8_t*>(packet.constData()),
                   int(packet.size()));
    QByteArray buffer(4096, '\0');
    const int got = usb::ReadFile(h, reinterpret_cast<std::uint8_t*>(buffer.data()), 4096);
    usb::CloseHandle(h);
    // Keeps only the bytes read, not the buffer's zero filling.
    return buffer.left(got);
}

} // namespace wire
