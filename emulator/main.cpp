// tarvix-emulator: serves emulated actuators in the device folder until SIGINT or SIGTERM.

#include "emulator/emulator.h"
#include "loader/parameters/parameterfile.h"
#include "platform/usb/usbintfc.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <set>
#include <stdexcept>

#include <pthread.h>

namespace {

// The flush puts each line out at once even when the output is a pipe or a file, where stdio would
// otherwise hold it back while main sits in sigwait.
void print(std::FILE* to, const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), to);
    std::fflush(to);
}

} // namespace

// The exit code is 2 for a bad command line, 1 when serving cannot be set up, and 0 after the help
// text or a stop signal. All arguments are checked before the folder, the log or a node is
// created, so a typing error leaves nothing behind.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvix-emulator"));

    // Both the help text and the device served without arguments come from this one object, so
    // they agree.
    const emu::DeviceConfig defaults;
    QCommandLineParser parser;
    // Each arg call fills the lowest-numbered marker left, so the calls follow the numbers %1 to
    // %8 and not the order in the text. The minor is padded to two digits: 3 and 5 print as 3.05.
    parser.setApplicationDescription(
        QStringLiteral(
            "Emulated Tarvix actuators, served as device nodes in the device folder.\n\n"
            "Each DEVICE is a comma-separated list of key=value:\n"
            "  id=N         unique id, the node's name (1 to 4294967295)\n"
            "  type=N       device type code (6 Tarvix, 7 Tarvix PB, 8 Quelm, 9 Quelm PB,\n"
            "               24 Tarvix-34)\n"
            "  version=M.mm firmware version; below 2.70 only the old version probe is answered\n"
            "  serial=N     serial number\n"
            "  silent       never answer\n"
            "  corrupt=K    damage the CRC of the first K replies\n"
            "  short=N      cut the first reply to N bytes\n"
            "  late=N       after N requests, send the previous reply again just before the\n"
            "               next one (a late reply)\n"
            "  unprompted=N after N requests, send a packet of its own just before the next\n"
            "               reply (not with late)\n"
            "  chipid=N     device ID word its bootloader reports; by default the chip of its\n"
            "               type, as Programmer.INI expects it: type 24 a PIC18F67K22 (%6),\n"
            "               every other type a PIC18F6722 (%7)\n"
            "  restart=MS   time to restart into the bootloader and back (default %8)\n"
            "  oldmode      the run-mode byte at EEPROM 0x7FFF instead of 0xFF\n"
            "  refuse[=M.m] refuse the bootload command, requiring loader version M.m\n"
            "               (default 2.5)\n"
            "The bootload command's unlock sequence is read from Programmer.INI beside the\n"
            "program (or in $TARVIX_DATA_DIR), as the loader reads it.\n"
            "Keys left out keep the defaults: id=%1, type=%2, version=%3.%4, serial=%5.\n"
            "With no DEVICE, one such default device (a Tarvix-34 at 3.11, id %1) is served.\n"
            "Runs until interrupted (SIGINT or SIGTERM), then removes its nodes.")
            .arg(defaults.id)
            .arg(defaults.type)
            .arg(defaults.major)
            .arg(defaults.minor, 2, 10, QLatin1Char('0'))
            .arg(defaults.serial)
            .arg(emu::Pic18f67k22Id)
            .arg(emu::Pic18f6722Id)
            .arg(defaults.boot.restartMs));
    parser.addHelpOption();
    const QCommandLineOption dirOption(
        QStringLiteral("dir"),
        QStringLiteral("Device folder (default: $TARVIX_USB_DIR, else tarvix-usb in "
                       "$XDG_RUNTIME_DIR or the temporary folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption logOption(
        QStringLiteral("log"),
        QStringLiteral("Append one line per packet to FILE: in|out, device id, bytes in hex."),
        QStringLiteral("FILE"));
    parser.addOption(dirOption);
    parser.addOption(logOption);
    parser.addPositionalArgument(QStringLiteral("DEVICE"),
                                 QStringLiteral("A device to serve, e.g. id=7,type=24,"
                                                "version=3.11,serial=12345."),
                                 QStringLiteral("[DEVICE...]"));
    // parse only reports errors, where process would print them and exit by itself; that keeps the
    // message prefix and exit code 2 in this function.
    if (!parser.parse(QCoreApplication::arguments())) {
        print(stderr, QStringLiteral("tarvix-emulator: ") + parser.errorText());
        return 2;
    }
    // After parse the help option has to be acted on by hand. An unknown option beside --help has
    // already ended in the error above.
    if (parser.isSet(QStringLiteral("help"))) {
        print(stdout, parser.helpText());
        return 0;
    }

    QList<emu::DeviceConfig> devices;
    // Duplicates are found here, before anything is served; addDevice would refuse the second one
    // only after the first was already running.
    std::set<std::uint32_t> ids;
    for (const QString& argument : parser.positionalArguments()) {
        QString error;
        auto config = emu::parseDeviceArgument(argument, &error);
        if (!config) {
            print(stderr, QStringLiteral("tarvix-emulator: ") + error);
            return 2;
        }
        // insert reports false for an id already in the set. Two arguments that both leave out the
        // id also collide, since each keeps the default one.
        if (!ids.insert(config->id).second) {
            print(stderr, QStringLiteral("tarvix-emulator: bad device argument \"%1\": id %2 "
                                         "is given twice")
                              .arg(argument)
                              .arg(config->id));
            return 2;
        }
        devices.append(*config);
    }
    if (devices.isEmpty())
        devices.append(defaults);
    // The devices serve for as long as the program runs: --log is their record.
    for (emu::DeviceConfig& config : devices)
        config.keepRecords = false;

    // The signals are taken by sigwait below; the server thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This must come before the Emulator is built, because its constructor starts the thread. With
    // the signals open in that thread, SIGINT would take its default action and end the process
    // with the nodes still in the folder.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const QString folder = parser.isSet(dirOption) ? parser.value(dirOption) : usb::deviceFolder();
    // When a later addDevice throws, the emulator is destroyed on the way to the handler, which
    // removes the nodes already created.
    try {
        // Without --log the value is an empty string, which the constructor takes as no log.
        emu::Emulator emulator(folder, parser.value(logOption));
        for (const auto& config : devices) {
            emulator.addDevice(config);
            print(stdout, QStringLiteral("device %1: type %2, firmware %3.%4, serial %5")
                              .arg(config.id)
                              .arg(config.type)
                              .arg(config.major)
                              .arg(config.minor, 2, 10, QLatin1Char('0'))
                              .arg(config.serial));
        }
        // This is only a warning: the devices are served all the same.
        if (!emu::sharedUnlockSequence())
            print(stderr, QStringLiteral("tarvix-emulator: no bootload unlock sequence in %1: "
                                         "the devices will not start their bootloader")
                              .arg(loader::parameterFilePath()));
        // By now every device is listening, so a script can wait for this line before it connects.
        print(stdout, QStringLiteral("serving in %1").arg(emulator.folder()));
        int received = 0;
        // A signal that came during the setup has stayed pending and ends this wait at once.
        // Leaving the block then destroys the emulator, which stops the thread and removes the
        // nodes before the program returns 0.
        sigwait(&stopSignals, &received);
    } catch (const std::exception& e) {
        print(stderr, QStringLiteral("tarvix-emulator: %1").arg(QString::fromLocal8Bit(e.what())));
        return 1;
    }
    return 0;
}
