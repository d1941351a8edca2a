// The fault sweep of the maintenance commands: the counter reset, the serial-number write, the
// calibration coefficients read, a dump read, and the production report of the maintenance
// data.

#include "app/maintenance/frmdump.h"
#include "app/maintenance/frmproduction.h"
#include "tests/sweep/sweep.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

constexpr int MaintenancePageIndex = 4;

sweep::Operation counterReset() {
    return sweep::maintenanceCommand([](MainScreen& s) { s.maintenance().RazCompteurs->click(); });
}
sweep::Operation serialNumber() {
    sweep::Operation op =
        sweep::maintenanceCommand([](MainScreen& s) { s.maintenance().ProgNumeroSerie->click(); });
    op.prepare = [](sweep::SweepBench& b) {
        sweep::readAllFirst(b);
        b.probe.afficheCompteursV3(true);
        b.screen.maintenance().ValeurNumeroSerie->setText(QStringLiteral("300"));
    };
    return op;
}

// "Read Calibration": the input and output coefficients, by blocks from firmware 3.00 and
// byte by byte below. The boxes show other values first, so that one the read fills without
// reading it stands out.
sweep::Operation readCalibration(int firmware) {
    sweep::Operation op;
    op.devices = {deviceAtFirmware(firmware)};
    op.prepare = [firmware](sweep::SweepBench& b) {
        b.connectedToFirmware(firmware);
        MaintenancePage& page = b.screen.maintenance();
        for (QLineEdit* box : {page.Pente, page.Ordonnee, page.pente_o, page.ordonnee_o})
            box->setText(QStringLiteral("7.5"));
    };
    op.run = [](sweep::SweepBench& b) { b.screen.maintenance().ReadCalibrationsValues->click(); };
    return op;
}

// Eight bytes from an address, listed as words: the internal memory, or the external area
// from 512.
sweep::Operation dumpRead(const QString& address) {
    sweep::Operation op;
    op.prepare = [address](sweep::SweepBench& b) {
        b.connectedToFirmware(311);
        b.screen.maintenance().Dump_Click();
        b.screen.maintenance().dumpWindow()->Adresse->setText(address);
        b.screen.maintenance().dumpWindow()->Combien->setText(QStringLiteral("8"));
    };
    op.run = [](sweep::SweepBench& b) { b.screen.maintenance().dumpWindow()->read->click(); };
    return op;
}

// The maintenance page's stamps and counters, read on showing it, then a production report
// that copies them; the report holds what the page shows.
sweep::Operation productionReport() {
    sweep::Operation op;
    op.keys = {{QStringLiteral("Langue"), QStringLiteral("English")},
               {QStringLiteral("Splash"), QStringLiteral("False")},
               {QStringLiteral("Maintenance"), QStringLiteral("True")}};
    op.prepare = [](sweep::SweepBench& b) {
        b.screen.ListeLangues->addItem(QStringLiteral("English"));
        sweep::readAllFirst(b);
    };
    op.run = [](sweep::SweepBench& b) {
        b.screen.Tabulations->setCurrentIndex(MaintenancePageIndex);
        b.screen.MnuRapport_Click();
        b.desktop.fileAnswers.enqueue(
            QDir(b.dataDir.path()).filePath(QStringLiteral("report.log")));
        b.screen.productionWindow()->PrintReport->click();
    };
    return op;
}

} // namespace

class TestSweepMaintenance : public QObject {
    Q_OBJECT
private slots:
    void counterReset_data() { sweep::rows("counter reset", ::counterReset()); }
    void counterReset() { sweep::check("counter reset", ::counterReset()); }
    void serialNumber_data() { sweep::rows("serial-number write", ::serialNumber()); }
    void serialNumber() { sweep::check("serial-number write", ::serialNumber()); }
    void readCalibration_data() { sweep::rows("read calibration", ::readCalibration(311)); }
    void readCalibration() { sweep::check("read calibration", ::readCalibration(311)); }
    void readCalibrationBytes_data() {
        sweep::rows("read calibration, byte by byte", ::readCalibration(275));
    }
    void readCalibrationBytes() {
        sweep::check("read calibration, byte by byte", ::readCalibration(275));
    }
    void dumpRead_data() { sweep::rows("dump read", ::dumpRead(QStringLiteral("100"))); }
    void dumpRead() { sweep::check("dump read", ::dumpRead(QStringLiteral("100"))); }
    void dumpReadExternal_data() {
        sweep::rows("dump read, external area", ::dumpRead(QStringLiteral("600")));
    }
    void dumpReadExternal() {
        sweep::check("dump read, external area", ::dumpRead(QStringLiteral("600")));
    }
    void productionReport_data() { sweep::rows("production report", ::productionReport()); }
    void productionReport() { sweep::check("production report", ::productionReport()); }
};

QTEST_MAIN(TestSweepMaintenance)
#include "tst_sweep_maintenance.moc"
