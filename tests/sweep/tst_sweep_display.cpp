// The fault sweep of the "Display" page: the override set point switched on and off, the
// forcing request and the override stamp.

#include "tests/sweep/sweep.h"

#include <QCheckBox>

namespace {

// The override box clicked on a 3.11 device with 12 mA in the set-point box; off: clicked
// again once the override runs.
sweep::Operation overrideClick(bool off) {
    sweep::Operation op;
    op.prepare = [off](sweep::SweepBench& b) {
        b.connectedToFirmware(311);
        b.screen.display().ValeurSetPoint->setText(QStringLiteral("12"));
        if (off)
            b.screen.display().CheckOveride->click();
    };
    op.run = [](sweep::SweepBench& b) { b.screen.display().CheckOveride->click(); };
    return op;
}

} // namespace

class TestSweepDisplay : public QObject {
    Q_OBJECT
private slots:
    void overrideOn_data() { sweep::rows("override on", overrideClick(false)); }
    void overrideOn() { sweep::check("override on", overrideClick(false)); }
    void overrideOff_data() { sweep::rows("override off", overrideClick(true)); }
    void overrideOff() { sweep::check("override off", overrideClick(true)); }
};

QTEST_MAIN(TestSweepDisplay)
#include "tst_sweep_display.moc"
