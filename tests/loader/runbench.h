#pragma once
// One loader run against an emulated device, for the loader's tests: a program folder with
// the parameter file, the device, a desktop of its own (its onPause hook acts while the run
// waits), and the window.

#include "loader/frmMain.h"
#include "platform/ui/desktop.h"
#include "tests/support/emulatedbench.h"
#include "tests/support/loaderfixtures.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <stdexcept>

// The option line the main program starts the loader with (device id 7).
inline QString mainProgramLine(const QString& device, const QString& hexPath,
                               const QString& firmware = QStringLiteral("311")) {
    return QStringLiteral("LANGUE=English ;device=%1;try_both;USBID=7;prg=%2;firmware=%3")
        .arg(device, hexPath, firmware);
}

inline QByteArray versionReply(std::uint32_t id) {
    return wire::exchange(id, wire::request("\xF0")).left(5);
}

// One loader run: a program folder with the parameter file, an emulated device and the
// window. The program folder is set before the device is made, so that the device reads the
// same unlock sequence as the loader.
class RunBench {
public:
    explicit RunBench(const emu::DeviceConfig& device,
                      const QByteArray& parameterFile = fixtures::parameterFile()) {
        QFile file(folder.filePath("Programmer.INI"));
        if (!file.open(QIODevice::WriteOnly) || file.write(parameterFile) != parameterFile.size())
            throw std::runtime_error("cannot write the parameter file");
        file.close();
        platform::setProgramFolder(folder.path());
        server = std::make_unique<EmulatedBench>(QList<emu::DeviceConfig>{device});
        installed = std::make_unique<FakeDesktop::Installed>(desktop);
    }
    ~RunBench() {
        form.reset();
        installed.reset();
        server.reset();
        platform::setProgramFolder(QString());
    }

    QString writeHex(const QByteArray& content, const QString& name = "TARVIX_V3.11.hex") {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(content);
        return file.fileName();
    }

    // Loads the line and shows the window; the run then goes to its end. False when the load
    // step refused the line or the run did not end in time.
    bool run(const QString& line) {
        form = std::make_unique<frmMain>();
        if (!form->Form_Load(line))
            return false;
        if (beforeShow)
            beforeShow(*form);
        form->show();
        return QTest::qWaitFor([&] { return form->runFinished(); }, 30000);
    }

    EmulatedBench& bench() { return *server; }
    emu::Device& device() { return server->device(); }
    emu::Bootloader& boot() { return server->device().bootloader(); }
    std::uint32_t id() const { return server->id(); }
    QStringList texts() const { return desktop.texts(); }
    QString status() const { return form->txtOpStatus->text(); }
    // The run's waits in ms, in whole: 2000 ms waits are made of pauses of 50 ms.
    int waited() const {
        int total = 0;
        for (int p : desktop.pauses)
            total += p;
        return total;
    }

    QTemporaryDir folder;
    FakeDesktop desktop;
    std::unique_ptr<frmMain> form;
    std::function<void(frmMain&)> beforeShow;

private:
    std::unique_ptr<EmulatedBench> server;
    std::unique_ptr<FakeDesktop::Installed> installed;
};
