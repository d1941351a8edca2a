// The fault sweep of the read-all from firmware 3.00, block by block, and of the one-time
// conversion of the action and rest times that a read-all of a 3.01 device makes.

#include "tests/support/devicepokes.h"
#include "tests/sweep/sweep.h"

namespace {

sweep::Operation blocksRead() {
    return sweep::readAllOf(311);
}
// Plain seconds (10 s and 5 s) that the read-all converts to the encoding of 3.01.
sweep::Operation timeConversionRead() {
    return sweep::readAllOf(301, [](emu::Device& d) {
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
