#pragma once
// A main window connected to emulated devices: the emulator bench (device folder, fake
// desktop), a program folder with its own config.xml, and MainScreen addressing the first
// device.

#include "app/basics/devicedates.h"
#include "app/decoders/memorymap.h"
#include "app/decoders/stamp.h"
#include "app/mainwindow/mainscreen.h"
#include "app/mainwindow/modal.h"
#include "platform/ui/desktop.h"
#include "tests/support/catalogue.h"
#include "tests/support/emulatedbench.h"
#include "tests/support/mainscreenprobe.h"

#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// config.xml with the given configuration keys and an English catalogue that holds what the
// window looks up, each text as it shows it (so that a load step has next to nothing to learn).
inline void writeConfig(const QString& folder, const QMap<QString, QString>& keys) {
    writeCatalogue(folder, {{QStringLiteral("English"), withWindowTexts({{"Display", "Display"}})}},
                   keys);
}

// A device of the given firmware (major x 100 + minor): a Tarvix-34 from 3.00, an older
// type below.
inline emu::DeviceConfig deviceAtFirmware(int firmware) {
    return EmulatedDevice().type(firmware >= 300 ? 24 : 6).firmware(firmware / 100, firmware % 100);
}

class ScreenBench {
public:
    explicit ScreenBench(const QList<emu::DeviceConfig>& devices = {emu::DeviceConfig{}},
                         const QMap<QString, QString>& keys = {},
                         const QString& packetLog = QString())
        : bench(devices, packetLog) {
        // The program's modal forms are not waited on: the connection dialog of the load
        // step is left as it is, which counts as Cancel.
        previousShower = setModalShower([](QDialog&) {});
        writeConfig(dataDir.path(), keys);
        platform::setProgramFolder(dataDir.path());
        screen.UsbId = bench.id();
    }
    ~ScreenBench() {
        platform::setProgramFolder(QString());
        setModalShower(previousShower);
    }
    ScreenBench(const ScreenBench&) = delete;
    ScreenBench& operator=(const ScreenBench&) = delete;

    emu::Device& device() { return bench.device(); }
    FakeDesktop& desktop() { return bench.desktop; }

    // The requests the device received since the last call, as hex of bytes 0-13.
    QStringList takeRequests() { return ::takeRequests(device()); }

    // The byte writes (request code FF) the device received since the last call, as hex of
    // bytes 0-2.
    QStringList writes() {
        QStringList out;
        for (const QString& r : takeRequests())
            if (r.startsWith(QLatin1String("ff")))
                out << r.left(6);
        return out;
    }

    // The window connected to the bench's device, which runs the given firmware (major x 100 +
    // minor), as a connection leaves it: the firmware version and its flags read from the
    // device by the version request, the window connected. What the step sent is forgotten.
    void connectedToFirmware(int firmware) {
        const emu::DeviceConfig config = device().config();
        QCOMPARE(config.major * 100 + config.minor, firmware);
        QVERIFY(screen.session().LitVersion());
        screen.bUsbConnected = true;
        screen.Lire->setEnabled(true);
        screen.Tabulations->setEnabled(true);
        takeRequests();
        desktop().boxes.clear();
    }

    // The window shown on the "Display" page, for clicks as the user makes them; what
    // showing it read is forgotten.
    void showWindow() {
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCoreApplication::processEvents();
        screen.Tabulations->setCurrentIndex(0);
        takeRequests();
        desktop().boxes.clear();
    }

    // Now as a device date, by the bench's clock.
    std::uint32_t deviceNow() {
        return *memmap::storedDeviceDate(DateVersSecondes(desktop().clock));
    }
    // The stamp at address holds this computer's name and a date from first to now (the
    // bench's clock moves on with every pause).
    bool stampedSince(int address, std::uint32_t first) {
        const QByteArray stamp = device().memory().mid(address, memmap::StampSize);
        const std::uint32_t date = memmap::u32(
            memmap::Bytes(reinterpret_cast<const std::uint8_t*>(stamp.constData()), 4), 0);
        return date >= first && date <= deviceNow() &&
               stamp.mid(memmap::StampNameOffset) == stampNameBytes(screen.UserComputer());
    }

    ModalShower previousShower;
    EmulatedBench bench;
    QTemporaryDir dataDir;
    MainScreen screen;
    MainScreenProbe probe{screen};
};
