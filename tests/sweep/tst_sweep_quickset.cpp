// The fault sweep of the quick set.

#include "tests/sweep/sweep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// After the load step and the version read, as after the connection dialog's choice.
sweep::Operation quickSet() {
    sweep::Operation op;
    op.prepare = [](sweep::SweepBench& b) {
        sweep::loadAndConnect(b);
        b.screen.Donne_ListeUnites();
    };
    op.run = [](sweep::SweepBench& b) { b.screen.QuelmQuickSet_Click(); };
    op.steps = true;
    return op;
}

} // namespace

class TestSweepQuickSet : public QObject {
    Q_OBJECT
private slots:
    void quickSet_data() { sweep::rows("quick set", ::quickSet()); }
    void quickSet() { sweep::check("quick set", ::quickSet()); }
};

QTEST_MAIN(TestSweepQuickSet)
#include "tst_sweep_quickset.moc"
