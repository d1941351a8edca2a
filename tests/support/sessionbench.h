#pragma once
// A bare device session in front of emulated devices, no window: the emulator bench (device
// folder, fake desktop) and a DeviceSession addressing the first device.
//
//     SessionBench b;                             // one Tarvix-34 at 3.11, id 7
//     QCOMPARE(b.session.LitEEprom(26), std::optional<std::uint8_t>(90));

#include "app/session/devicesession.h"
#include "tests/support/emulatedbench.h"
#include "tests/support/requesthex.h"

#include <QStringList>

class SessionBench {
public:
    explicit SessionBench(const QList<emu::DeviceConfig>& devices = {emu::DeviceConfig{}})
        : bench(devices) {
        session.UsbId = bench.id();
    }
    SessionBench(const SessionBench&) = delete;
    SessionBench& operator=(const SessionBench&) = delete;

    emu::Device& device() { return bench.device(); }
    FakeDesktop& desktop() { return bench.desktop; }

    // The requests the device received since the last call, as hex of bytes 0-13.
    QStringList takeRequests() { return takeRequestsOf(device()); }

    EmulatedBench bench;
    DeviceSession session;
};
