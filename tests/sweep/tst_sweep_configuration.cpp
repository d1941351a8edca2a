// The fault sweep of the configuration write and the alarms write.

#include "tests/sweep/sweep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

sweep::Operation configurationWrite() {
    sweep::Operation op;
    // The read-all comes first because it fills the pages and would overwrite these entries. Its
    // requests are cleared before the run, so only the exchanges of the click are counted and
    // given faults.
    op.prepare = [](sweep::SweepBench& b) {
        sweep::readAllFirst(b);
        b.screen.configuration().PerteSignal[2]->setChecked(true);
        b.screen.configuration().ValeurAction->setText(QStringLiteral("20"));
        b.screen.configuration().ValeurRepos->setText(QStringLiteral("30"));
        b.screen.configuration().BandeMorte->setText(QStringLiteral("0.5"));
    };
    op.run = [](sweep::SweepBench& b) { b.screen.configuration().Programmer->click(); };
    return op;
}

sweep::Operation alarmsWrite() {
    sweep::Operation op;
    op.prepare = [](sweep::SweepBench& b) {
        sweep::readAllFirst(b);
        b.screen.MessagesMasques = false;
        // Only the high alarm is switched on, yet both thresholds and both hysteresis boxes get a
        // value.
        b.screen.alarms().SeuilAlarmeHaute->setChecked(true);
        b.screen.alarms().SeuilAlarmeBasse->setChecked(false);
        b.screen.alarms().ValeurSeuilHaut->setText(QStringLiteral("60.5"));
        b.screen.alarms().ValeurSeuilBas->setText(QStringLiteral("30"));
        b.screen.alarms().ValeurHysHaut->setText(QStringLiteral("2.5"));
        b.screen.alarms().ValeurHysBas->setText(QStringLiteral("1"));
    };
    // On the alarms page the write starts from the button named Calibration.
    op.run = [](sweep::SweepBench& b) { b.screen.alarms().Calibration->click(); };
    return op;
}

} // namespace

class TestSweepConfiguration : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the _data slot before its test. It stores the clean run under this name and
    // the test looks it up by the same text, so both strings must match: an unknown name yields an
    // empty run, and the check on k fails.
    void configuration_data() { sweep::rows("configuration write", ::configurationWrite()); }
    void configuration() { sweep::check("configuration write", ::configurationWrite()); }
    void alarms_data() { sweep::rows("alarms write", ::alarmsWrite()); }
    void alarms() { sweep::check("alarms write", ::alarmsWrite()); }
};

QTEST_MAIN(TestSweepConfiguration)
#include "tst_sweep_configuration.moc"
