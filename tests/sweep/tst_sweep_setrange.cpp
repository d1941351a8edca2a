// The fault sweep of "Write Set Range": leaving calibration mode, and entering it.

#include "app/setrange/producttable.h"
#include "tests/sweep/sweep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A product table of two products, the second chosen, and the set range typed in.
void chooseProduct(sweep::SweepBench& b) {
    QFile file(QDir(b.dataDir.path()).filePath(products::FileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Code\tRegion\tModel\tD\tP\tLow\tHigh\tRate\tUnit\r\n"
               "3401\tEU\tQuelm-34\td\tp\t1\t2\t3\tXYZ\r\n"
               "3402\tEU\tQuelm-34\td\tp\t1\t2\t3\tXYZ\r\n");
    file.close();
    b.probe.chargeTableIdProduits();
    b.screen.ControleSaisie = true;
    b.screen.setRange().IndexFocus = 2;
    b.screen.setRange().ListID->setCurrentIndex(2);
    b.screen.setRange().ValeurEtalonnageHaut[0]->setText(QStringLiteral("6.50"));
    b.screen.setRange().ValeurEtalonnageHaut[1]->setText(QStringLiteral("94.3"));
    b.screen.setRange().ValeurEtalonnageBas[0]->setText(QStringLiteral("2.00"));
    b.screen.setRange().ValeurEtalonnageBas[1]->setText(QStringLiteral("29.0"));
    b.screen.configuration().BandeMorte->setText(QStringLiteral("1.00"));
}

// In calibration mode (dynamic: no turns), "Write Set Range" writes the product code, leaves
// calibration mode with the set range and stamps the calibration.
sweep::Operation setRangeLeaving() {
    sweep::Operation op;
    op.prepare = [](sweep::SweepBench& b) {
        sweep::readAllFirst(b);
        b.screen.Donne_ListeCalibration();
        b.screen.setRange().ModeCalibration->setCurrentIndex(1);
        b.screen.Etalonnage_Click();
        chooseProduct(b);
    };
    op.run = [](sweep::SweepBench& b) { b.screen.setRange().SetRange->click(); };
    return op;
}

// Outside calibration mode it enters it instead.
sweep::Operation setRangeEntering() {
    sweep::Operation op;
    op.prepare = [](sweep::SweepBench& b) {
        sweep::readAllFirst(b);
        b.screen.Donne_ListeCalibration();
        chooseProduct(b);
    };
    op.run = [](sweep::SweepBench& b) { b.screen.setRange().SetRange->click(); };
    return op;
}

} // namespace

class TestSweepSetRange : public QObject {
    Q_OBJECT
private slots:
    void leaving_data() { sweep::rows("set-range write, leaving", ::setRangeLeaving()); }
    void leaving() { sweep::check("set-range write, leaving", ::setRangeLeaving()); }
    void entering_data() { sweep::rows("set-range write, entering", ::setRangeEntering()); }
    void entering() { sweep::check("set-range write, entering", ::setRangeEntering()); }
};

QTEST_MAIN(TestSweepSetRange)
#include "tst_sweep_setrange.moc"
