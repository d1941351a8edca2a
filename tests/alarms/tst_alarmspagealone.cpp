// The "Alarms" page alone, in front of a fake host (no window): what its entry boxes and its
// write ask of the window, and what the device gets.

#include "app/alarms/alarmspage.h"
#include "app/decoders/memorymap.h"
#include "tests/support/fakepagehost.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestAlarmsPageAlone : public QObject {
    Q_OBJECT
private slots:
    void typedThresholdAndWrite();
};

// A threshold typed key by key is checked by the window, the curve's scale follows and the
// summary is rebuilt; the write checks every box with the window, writes the alarm bytes,
// stamps them and asks the window for the read-back.
void TestAlarmsPageAlone::typedThresholdAndWrite() {
    FakePageHost host;
    AlarmsPage page(host);
    page.build();
    host.show(page);
    // As the read-all shows them: 80 %, 20 %, both thresholds below, hysteresis 5 and 3.
    page.showAlarms({80, 20, 0x03, 5, 3});
    host.calls.clear();

    page.ValeurSeuilHaut->setFocus();
    page.ValeurSeuilHaut->selectAll();
    QTest::keyClicks(page.ValeurSeuilHaut, QStringLiteral("90"));
    const QStringList perKey{"ValideSaisie(ValeurSeuilHaut, 0, 100)", "CalculEquations",
                             "Donne_Resume(false)"};
    QCOMPARE(host.calls, perKey + perKey);
    host.calls.clear();
    host.takeRequests();

    QTest::mouseClick(page.Calibration, Qt::LeftButton);

    // The box the click takes the focus from is checked as it is left, then again by the
    // write with the others.
    QCOMPARE(host.calls, (QStringList{"ValideSaisie(ValeurSeuilHaut, 0, 100)",
                                      "ValideSaisie(ValeurSeuilHaut, 0, 100)",
                                      "ValideSaisie(ValeurSeuilBas, 0, 100)",
                                      "ValideSaisie(ValeurHysHaut, 0, 10)",
                                      "ValideSaisie(ValeurHysBas, 0, 10)", "Lire_Click"}));
    const QStringList requests = host.takeRequests();
    QVERIFY(requests.size() > 5);
    QCOMPARE(requests.mid(0, 5),
             (QStringList{"ff1a5a0000000000000000000000", "ff1b140000000000000000000000",
                          "ff1d050000000000000000000000", "ff1e030000000000000000000000",
                          "ff1c030000000000000000000000"}));
    QCOMPARE(host.bench.device().memory().mid(memmap::HighAlarmThreshold, 5).toHex(),
             QByteArray("5a14030503"));
    QCOMPARE(host.bench.desktop.texts(), QStringList{"Alarms programmed"});
}

QTEST_MAIN(TestAlarmsPageAlone)
#include "tst_alarmspagealone.moc"
