// The quick set against the emulated device: the pages it fills, the device's alarm settings
// left alone, its one box, its wait, and its flag, also when the device stops answering.

#include "app/decoders/memorymap.h"
#include "tests/support/devicepokes.h"
#include "tests/support/formbench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <cmath>

namespace {

// A main window after its load step, addressing the device with its version read.
void ready(FormBench& b) {
    b.main.Form_Load();
    b.main.Donne_ListeUnites();
    b.main.UsbId = b.screenBench.bench.id();
    b.main.LitVersionFast();
    // As after the connection dialog's choice.
    b.main.bUsbConnected = true;
    b.main.Tabulations->setEnabled(true);
    b.desktop.boxes.clear();
    b.desktop.pauses.clear();
}

// A Quelm: entering calibration mode and the configuration write read the version again,
// which sets the motor type.
emu::DeviceConfig quelm() {
    return EmulatedDevice().type(8);
}

QByteArray deviceBytes(emu::Device& d, int from, int count) {
    return d.memory().mid(from, count);
}

} // namespace

class TestQuickSet : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void fillsThePages();
    void pairOneAlreadySelected();
    void flagWhileRunning();
    void deviceSilent_data();
    void deviceSilent();
};

void TestQuickSet::fillsThePages() {
    FormBench b({quelm()});
    ready(b);
    MainScreen& m = b.main;
    m.configuration().Brushless->setChecked(false);
    m.alarms().SeuilAlarmeBasse->setChecked(true);
    const QByteArray alarms = deviceBytes(b.screenBench.device(), 26, 5);
    const QByteArray stamp = deviceBytes(b.screenBench.device(), memmap::ModificationDate, 4);

    b.screenBench.takeRequests();

    QTest::mouseClick(m.maintenance().QuelmQuickSet, Qt::LeftButton);
    const QStringList requests = b.screenBench.takeRequests();

    QCOMPARE(b.desktop.texts(), QStringList{"Quelm Quick Set"});
    QCOMPARE(b.desktop.boxes[0].buttons, platform::Buttons::Ok);
    // The set-range write, then the configuration write: each writes bytes 51, 50, 53, 52 and
    // then 82 = 31 for the times, and nothing else there.
    QStringList timeWrites;
    for (const QString& r : requests)
        if (QRegularExpression(QStringLiteral("^ff(3[2-5]|52)")).match(r).hasMatch())
            timeWrites << r.left(6);
    const QStringList zeroTimes{"ff3300", "ff3200", "ff3500", "ff3400", "ff521f"};
    QCOMPARE(timeWrites, zeroTimes + zeroTimes);
    QVERIFY(m.configuration().Brushless->isChecked());
    QCOMPARE(m.setRange().ListeUnites->currentIndex(), 1);
    // The set range reached the device: leaving calibration mode read it back.
    QCOMPARE(m.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("200.0"));
    QCOMPARE(m.setRange().ValeurEtalonnageBas[1]->text(), QStringLiteral("20.0"));
    // The first-unit boxes drove the conversion into the second unit.
    const double factor = b.screenBench.screen.TableUnites.factor[1];
    QVERIFY(factor > 0);
    QVERIFY(std::abs(m.setRange().ValeurEtalonnageHaut[0]->text().toDouble() - 200 / factor) <
            0.01);
    QVERIFY(std::abs(m.setRange().ValeurEtalonnageBas[0]->text().toDouble() - 20 / factor) < 0.01);
    // One turn to the low point and one on to the high point, with the Quelm's gear ratio.
    QVERIFY(requests.contains(request("0500960096 28c8")));
    QCOMPARE(m.setRange().ValeurEtalonnageTopBas->text(), QStringLiteral("1"));
    QCOMPARE(m.setRange().ValeurEtalonnageTopHaut->text(), QStringLiteral("1"));
    QCOMPARE(m.configuration().ValeurAction->text(), QStringLiteral("0"));
    QCOMPARE(m.configuration().ValeurRepos->text(), QStringLiteral("0"));
    QCOMPARE(m.configuration().BandeMorte->text(), QStringLiteral("1"));
    QVERIFY(m.configuration().PerteSignal[1]->isChecked());
    QCOMPARE(m.alarms().ValeurSeuilHaut->text(), QStringLiteral("90"));
    QCOMPARE(m.alarms().ValeurSeuilBas->text(), QStringLiteral("10"));
    QCOMPARE(m.alarms().ValeurHysHaut->text(), QStringLiteral("2"));
    QCOMPARE(m.alarms().ValeurHysBas->text(), QStringLiteral("2"));
    QVERIFY(m.alarms().SeuilAlarmeHaute->isChecked());
    QVERIFY(!m.alarms().SeuilAlarmeBasse->isChecked());
    // The configuration is written: stay in position, no action or rest time, 1 mA of dead
    // band (177 with a gain of 1).
    QCOMPARE(deviceBytes(b.screenBench.device(), memmap::LossOfSignal, 1).toHex(), "10");
    QCOMPARE(deviceBytes(b.screenBench.device(), memmap::ActionTime, 4).toHex(), "00000000");
    QCOMPARE(deviceBytes(b.screenBench.device(), memmap::DeadBand, 2).toHex(), "b100");
    // The alarm page is only filled: the device keeps its alarm settings.
    QCOMPARE(deviceBytes(b.screenBench.device(), 26, 5), alarms);
    // The modification date is stamped.
    QVERIFY(deviceBytes(b.screenBench.device(), memmap::ModificationDate, 4) != stamp);
    QVERIFY(b.desktop.pauses.contains(3000));
    QVERIFY(!b.screenBench.screen.ReglageRapideEnCours);
}

void TestQuickSet::placement_data() {
    QTest::addColumn<QString>("maintenance"); // the configuration key
    QTest::newRow("maintenance mode") << "True";
    QTest::newRow("not in maintenance mode") << "False";
}

// A factory setting: in the "Factory Settings" frame of the maintenance page, which shows,
// and whose page opens, only in maintenance mode; nowhere on the "Set Range" page.
void TestQuickSet::placement() {
    QFETCH(QString, maintenance);
    FormBench b({emu::DeviceConfig{}}, {{QStringLiteral("Maintenance"), maintenance},
                                        {QStringLiteral("Splash"), QStringLiteral("False")}});
    MainScreen& m = b.main;
    m.Form_Load();
    m.TimeOut = true; // nothing to read
    m.Form_Activate();
    const bool shown = maintenance == QLatin1String("True");
    QCOMPARE(m.maintenance().QuelmQuickSet->parentWidget(), m.maintenance().FrameNumeroSerie);
    QVERIFY(m.pages[4]->isAncestorOf(m.maintenance().QuelmQuickSet));
    QVERIFY(!m.pages[1]->isAncestorOf(m.maintenance().QuelmQuickSet));
    QCOMPARE(m.maintenance().QuelmQuickSet->isVisibleTo(m.pages[4]), shown);
    QCOMPARE(m.Tabulations->isTabVisible(4), shown);
}

// With the unit list already on pair 1, its selection still runs its handler and clears the
// set range left on the page: a device whose low end lies above 200 PSI gets its turns and
// the quick set's range, with the quick set's one box.
void TestQuickSet::pairOneAlreadySelected() {
    FormBench b({quelm()});
    ready(b);
    MainScreen& m = b.main;
    emu::Device& d = b.screenBench.device();
    // "PSI-bar": 17.24 to 20.69 bar, 250 to 300 PSI.
    d.poke(memmap::SetRangeUnitPair, 1);
    d.poke(memmap::SetRangeLayoutMarker, memmap::SetRangeLayoutWritten);
    poke16(d, memmap::SetRangeLowA, 1724);
    poke16(d, memmap::SetRangeHighA, 2069);
    poke16(d, memmap::SetRangeLowB, 2500);
    poke16(d, memmap::SetRangeHighB, 3000);
    m.Lire_Click();
    QCOMPARE(m.setRange().ListeUnites->currentIndex(), 1);
    QCOMPARE(m.setRange().ValeurEtalonnageBas[1]->text(), QStringLiteral("250.0"));
    b.desktop.boxes.clear();
    b.screenBench.takeRequests();

    m.QuelmQuickSet_Click();

    QCOMPARE(b.desktop.texts(), QStringList{"Quelm Quick Set"});
    QVERIFY(b.screenBench.takeRequests().contains(request("0500960096 28c8")));
    // 20 to 200 PSI, 1.38 to 13.79 bar.
    QCOMPARE(deviceBytes(d, memmap::SetRangeLowA, 10).toHex(), QByteArray("8a00630501c800d007d6"));
    QCOMPARE(m.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("200.0"));
    QCOMPARE(m.setRange().ValeurEtalonnageBas[1]->text(), QStringLiteral("20.0"));
}

// The handlers it drives see the flag from the first step to the box.
void TestQuickSet::flagWhileRunning() {
    FormBench b;
    ready(b);
    QList<bool> seen;
    b.desktop.onPause = [&] { seen.append(b.screenBench.screen.ReglageRapideEnCours); };
    b.main.QuelmQuickSet_Click();
    QVERIFY(!seen.isEmpty());
    QVERIFY(!seen.contains(false));
    QVERIFY(!b.screenBench.screen.ReglageRapideEnCours);
}

// A device that stops answering: the failed exchange's one box ends the quick set, which
// shows no box of its own and fills nothing more; the flag is down again.
void TestQuickSet::deviceSilent_data() {
    QTest::addColumn<int>("answered"); // requests answered before the device falls silent
    QTest::addColumn<bool>("alarmsShown");
    // The version request of entering calibration mode goes unanswered; or the date, whose
    // first byte follows the 88 exchanges of the calibration, its read-back and the
    // configuration write, after the alarm page is filled.
    QTest::newRow("silent from the start") << 0 << false;
    QTest::newRow("silent after the first date byte") << 89 << true;
}

void TestQuickSet::deviceSilent() {
    QFETCH(int, answered);
    QFETCH(bool, alarmsShown);
    FormBench b;
    ready(b);
    const QString alarmBefore = b.main.alarms().ValeurSeuilHaut->text();
    b.screenBench.device().silentAfter(answered);
    b.main.QuelmQuickSet_Click();
    QCOMPARE(b.desktop.texts(), QStringList{"Tarvix Absent (Time Out)"});
    QVERIFY(!b.screenBench.screen.ReglageRapideEnCours);
    QCOMPARE(b.main.alarms().ValeurSeuilHaut->text(),
             alarmsShown ? QStringLiteral("90") : alarmBefore);
}

QTEST_MAIN(TestQuickSet)
#include "tst_quickset.moc"
