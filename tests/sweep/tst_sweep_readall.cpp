// The fault sweep of the read-all from firmware 3.00, block by block, and of the one-time
// conversion of the action and rest times that a read-all of a 3.01 device makes.

#include "tests/mainwindow/devicepokes.h"
#include "tests/sweep/sweep.h"

#include <QComboBox>

namespace {

// The window as the activation leaves it: the unit list filled, pair 1 chosen, the firmware
// version known.
sweep::Operation readAll(int firmware, std::function<void(emu::Device&)> device = {}) {
    sweep::Operation op;
    op.devices = {deviceAtFirmware(firmware)};
    op.prepare = [firmware, device](sweep::SweepBench& b) {
        if (device)
            device(b.device());
        b.screen.Donne_ListeUnites();
        b.screen.ListeUnites->setCurrentIndex(1);
        b.screen.version_numerique = firmware;
        b.probe.versionSup160() = 1;
    };
    op.run = [](sweep::SweepBench& b) { b.screen.Lire_Click(); };
    return op;
}

sweep::Operation blocksRead() {
    return readAll(311);
}
// Plain seconds (10 s and 5 s) that the read-all converts to the encoding of 3.01.
sweep::Operation timeConversionRead() {
    return readAll(301, [](emu::Device& d) {
        d.poke(82, 0);
        poke16(d, 50, 10);
        poke16(d, 52, 5);
    });
}

} // namespace

class TestSweepReadAll : public QObject {
    Q_OBJECT
private slots:
    void blocks_data() { sweep::rows("read-all 3.x", blocksRead()); }
    void blocks() { sweep::check("read-all 3.x", blocksRead()); }
    void timeConversion_data() { sweep::rows("read-all, time conversion", timeConversionRead()); }
    void timeConversion() { sweep::check("read-all, time conversion", timeConversionRead()); }
};

QTEST_MAIN(TestSweepReadAll)
#include "tst_sweep_readall.moc"
