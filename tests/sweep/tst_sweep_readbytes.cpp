// The fault sweep of the read-all below firmware 3.00, byte by byte.

#include "tests/sweep/sweep.h"

namespace {

// A 2.90 device.
sweep::Operation bytesRead() {
    return sweep::readAllOf(290);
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
