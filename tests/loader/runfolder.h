#pragma once
// A program folder for a loader run against an emulated device, for the loader's tests: the
// parameter file, the device, and the HEX files written there.

#include "platform/program/programfolder.h"
#include "tests/support/emulatedbench.h"
#include "tests/support/loaderfixtures.h"

#include <QFile>
#include <QTemporaryDir>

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

// The program folder is set before the device is made, so that the device reads the same
// unlock sequence as the loader.
class RunFolder {
public:
    explicit RunFolder(const emu::DeviceConfig& device,
                       const QByteArray& parameterFile = fixtures::parameterFile()) {
        QFile file(folder.filePath("Programmer.INI"));
        if (!file.open(QIODevice::WriteOnly) || file.write(parameterFile) != parameterFile.size())
            throw std::runtime_error("cannot write the parameter file");
        file.close();
        platform::setProgramFolder(folder.path());
        server = std::make_unique<EmulatedBench>(QList<emu::DeviceConfig>{device});
    }
    ~RunFolder() {
        server.reset();
        platform::setProgramFolder(QString());
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    QString writeHex(const QByteArray& content, const QString& name = "TARVIX_V3.11.hex") {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(content);
        return file.fileName();
    }

    EmulatedBench& bench() { return *server; }
    emu::Device& device() { return server->device(); }
    emu::Bootloader& boot() { return server->device().bootloader(); }
    std::uint32_t id() const { return server->id(); }

    QTemporaryDir folder;

private:
    std::unique_ptr<EmulatedBench> server;
};
