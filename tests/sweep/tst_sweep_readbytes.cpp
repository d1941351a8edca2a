// The fault sweep of the read-all below firmware 3.00, byte by byte.

#include "tests/sweep/sweep.h"

#include <QComboBox>

namespace {

// A 2.90 device; the window as the activation leaves it: the unit list filled, pair 1
// chosen, the firmware version known.
sweep::Operation bytesRead() {
    sweep::Operation op;
    op.devices = {deviceAtFirmware(290)};
    op.prepare = [](sweep::SweepBench& b) {
        b.screen.Donne_ListeUnites();
        b.screen.ListeUnites->setCurrentIndex(1);
        b.screen.version_numerique = 290;
        b.probe.versionSup160() = 1;
    };
    op.run = [](sweep::SweepBench& b) { b.screen.Lire_Click(); };
    return op;
}

} // namespace

class TestSweepReadBytes : public QObject {
    Q_OBJECT
private slots:
    void bytes_data() { sweep::rows("read-all 2.x", bytesRead()); }
    void bytes() { sweep::check("read-all 2.x", bytesRead()); }
};

QTEST_MAIN(TestSweepReadBytes)
#include "tst_sweep_readbytes.moc"
