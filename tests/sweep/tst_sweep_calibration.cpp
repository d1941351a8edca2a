// The fault sweep of calibration mode: entering it, leaving it with the numbers of turns, and
// cancelling it.

#include "tests/sweep/sweep.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The pages filled from the device after the load step, a set range in the second unit.
sweep::Operation calibration(bool entered, std::function<void(MainScreen&)> action) {
    sweep::Operation op;
    op.keys = {{QStringLiteral("Rapport"), QStringLiteral("864")}};
    op.prepare = [entered](sweep::SweepBench& b) {
        sweep::loadAndConnect(b);
        b.screen.Donne_ListeUnites();
        b.screen.setRange().ListeUnites->setCurrentIndex(1);
        b.screen.Lire_Click();
        b.screen.Donne_ListeCalibration();
        b.screen.setRange().ValeurEtalonnageBas[0]->setText(QStringLiteral("0"));
        b.screen.setRange().ValeurEtalonnageHaut[0]->setText(QStringLiteral("10"));
        if (entered) {
            b.screen.Etalonnage_Click();
            QVERIFY(b.screen.ModeEtalonnage);
            // Two turns to the low point and three on to the high point.
            b.screen.setRange().ValeurEtalonnageTopBas->setText(QStringLiteral("2"));
            b.screen.setRange().ValeurEtalonnageTopHaut->setText(QStringLiteral("3"));
        }
    };
    op.run = [action](sweep::SweepBench& b) { action(b.screen); };
    return op;
}

sweep::Operation enter() {
    return calibration(false, [](MainScreen& s) { s.Etalonnage_Click(); });
}
sweep::Operation leave() {
    return calibration(true, [](MainScreen& s) { s.Etalonnage_Click(); });
}
sweep::Operation cancel() {
    return calibration(true, [](MainScreen& s) { s.ExitEtalonnage_Click(); });
}

} // namespace

class TestSweepCalibration : public QObject {
    Q_OBJECT
private slots:
    void enter_data() { sweep::rows("calibration enter", ::enter()); }
    void enter() { sweep::check("calibration enter", ::enter()); }
    void leave_data() { sweep::rows("calibration leave", ::leave()); }
    void leave() { sweep::check("calibration leave", ::leave()); }
    void cancel_data() { sweep::rows("calibration cancel", ::cancel()); }
    void cancel() { sweep::check("calibration cancel", ::cancel()); }
};

QTEST_MAIN(TestSweepCalibration)
#include "tst_sweep_calibration.moc"
