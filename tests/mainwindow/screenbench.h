#pragma once
// A main window connected to emulated devices: the emulator bench (device folder, fake
// desktop), a program folder with its own config.xml, and MainScreen addressing the first
// device.

#include "app/mainwindow/mainscreen.h"
#include "app/mainwindow/modal.h"
#include "platform/ui/desktop.h"
#include "tests/mainwindow/catalogue.h"
#include "tests/mainwindow/mainscreenprobe.h"
#include "tests/support/emulatedbench.h"

#include <QMap>
#include <QTemporaryDir>

// config.xml with the given configuration keys and an English catalogue that holds what the
// window looks up, each text as it shows it (so that a load step has next to nothing to learn).
inline void writeConfig(const QString& folder, const QMap<QString, QString>& keys) {
    writeCatalogue(folder, {{QStringLiteral("English"), withWindowTexts({{"Display", "Display"}})}},
                   keys);
}

class ScreenBench {
public:
    explicit ScreenBench(const QList<emu::DeviceConfig>& devices = {emu::DeviceConfig{}},
                         const QMap<QString, QString>& keys = {})
        : bench(devices) {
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
    QStringList takeRequests() {
        QStringList out;
        for (const QByteArray& r : device().requests())
            out.append(QString::fromLatin1(r.left(14).toHex()));
        device().clearRequests();
        return out;
    }

    ModalShower previousShower;
    EmulatedBench bench;
    QTemporaryDir dataDir;
    MainScreen screen;
    MainScreenProbe probe{screen};
};

// Request bytes 0-13 in hex, as takeRequests gives them (missing bytes 0).
inline QString requestOf(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.leftJustified(14, '\0').toHex());
}
inline QString request(const char* hex) {
    return requestOf(QByteArray::fromHex(hex));
}
