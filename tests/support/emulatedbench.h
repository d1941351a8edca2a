#pragma once
// A bench for tests against the device: an emulator serving in a fresh temporary device
// folder (TARVIX_USB_DIR points at it), a short read timeout so that a silent device costs
// little, and a FakeDesktop installed (instant pauses, recorded boxes, fixed clock).
// Everything is put back when the bench goes. One bench per test function:
//
//     EmulatedBench bench;                        // one Tarvix-34 at 3.11, id 7
//     bench.device().setSilent(true);
//     EchangeUsb(bench.id(), {REQ_VERSION}, 16, reply, 5, "Tarvix Absent", true, "");
//     QCOMPARE(bench.desktop.boxes.size(), 1);

#include "emulator/emulator.h"
#include "tests/support/emulateddevice.h"
#include "tests/support/fakedesktop.h"

#include <QStringList>
#include <QTemporaryDir>

class EmulatedBench {
public:
    // Long enough for a reply to arrive while the suite runs in parallel under the
    // sanitizers; every silent exchange of a test waits it out three times.
    static constexpr int ReadTimeoutMs = 250;

    // Serves the given devices; none given: one default device (emu::DeviceConfig{}).
    // packetLog: the emulator's log of every packet, in order, for tests that keep the
    // whole exchange (see emu::Emulator).
    explicit EmulatedBench(const QList<emu::DeviceConfig>& devices = {emu::DeviceConfig{}},
                           const QString& packetLog = QString());
    ~EmulatedBench();
    EmulatedBench(const EmulatedBench&) = delete;
    EmulatedBench& operator=(const EmulatedBench&) = delete;

    emu::Emulator& emulator() { return *server; }
    // The first device given, or the one with this id.
    emu::Device& device();
    emu::Device& device(std::uint32_t id);
    std::uint32_t id() const { return firstId; }
    QString folder() const { return dir.path(); }

    FakeDesktop desktop;

private:
    QTemporaryDir dir;
    QByteArray previousFolder;
    bool hadFolder;
    int previousTimeout;
    FakeDesktop::Installed installed{desktop};
    std::unique_ptr<emu::Emulator> server;
    std::uint32_t firstId = 0;
};

// The requests the device received since the last call, as hex of bytes 0-13.
QStringList takeRequests(emu::Device& device);
// Request bytes 0-13 in hex, as takeRequests gives them (missing bytes 0).
QString requestOf(const QByteArray& bytes);
QString request(const char* hex);

// Raw packets, for tests that look at the wire.
namespace wire {
// The bytes followed by their CRC, low byte first.
QByteArray withCrc(const QByteArray& bytes);
// A 16-byte request: head, zeros up to byte 13, the CRC of bytes 0-13.
QByteArray request(const QByteArray& head);
// One packet to the device through the transport, and the packet it answers with (empty
// when none comes within the read timeout).
QByteArray exchange(std::uint32_t id, const QByteArray& packet);
} // namespace wire
