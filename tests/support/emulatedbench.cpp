#include "tests/support/emulatedbench.h"

#include "platform/usb/usbintfc.h"

#include <QFile>

#include <stdexcept>

EmulatedBench::EmulatedBench(const QList<emu::DeviceConfig>& devices)
    : previousFolder(qgetenv("TARVIX_USB_DIR")),
      hadFolder(qEnvironmentVariableIsSet("TARVIX_USB_DIR")),
      previousTimeout(usb::readTimeoutMs()) {
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder for the device nodes");
    qputenv("TARVIX_USB_DIR", QFile::encodeName(dir.path()));
    usb::setReadTimeoutMs(ReadTimeoutMs);
    server = std::make_unique<emu::Emulator>(dir.path());
    for (const auto& config : devices)
        server->addDevice(config);
    if (!devices.isEmpty())
        firstId = devices.front().id;
}

EmulatedBench::~EmulatedBench() {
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
