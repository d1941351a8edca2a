// The "Set Range" page alone, in front of a fake host (no window): what its calibration asks of
// the "Configuration" page and of the window, and what the device gets.

#include "app/decoders/memorymap.h"
#include "app/setrange/setrangepage.h"
#include "tests/support/fakepagehost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestSetRangePageAlone : public QObject {
    Q_OBJECT
private slots:
    void calibration_data();
    void calibration();
};

void TestSetRangePageAlone::calibration_data() {
    QTest::addColumn<bool>("brushless");   // the "Configuration" page's motor
    QTest::addColumn<int>("lossOfSignal"); // its loss-of-signal action
    QTest::addColumn<QString>("turns");    // the turns request: one turn x the gear ratio
    QTest::newRow("brushless, stay in position") << true << 1 << request("0500960096 28c8");
    QTest::newRow("brush motor, back to 20 mA") << false << 2 << request("0501100110 28c8");
}

// Calibration mode entered with a click and left with "Write Set Range": the turns go with
// the gear ratio of the motor the "Configuration" page has, the leave with its loss-of-signal
// action, the set range with its times and dead band; the window reads everything back.
void TestSetRangePageAlone::calibration() {
    QFETCH(bool, brushless);
    QFETCH(int, lossOfSignal);
    QFETCH(QString, turns);
    FakePageHost host;
    QVERIFY(host.device.LitVersion());
    host.brushless = brushless;
    host.lossOfSignal = lossOfSignal;
    host.deadBand = 300;
    SetRangePage page(host);
    page.setConfiguration(host);
    page.setDisplay(host);
    page.setAlarms(host);
    page.build();
    page.connectHandlers();
    page.Donne_ListeUnites();
    page.Donne_ListeCalibration();
    page.selectUnitPair(1);
    host.show(page);
    host.takeRequests();
    host.calls.clear();

    QTest::mouseClick(page.Etalonnage, Qt::LeftButton); // its question answered OK
    QVERIFY(host.state.ModeEtalonnage);
    QVERIFY(host.calls.contains(QStringLiteral("LitVersion")));
    page.showQuickSetCalibration();
    host.calls.clear();
    host.takeRequests();

    // What the page asked of the others when the first byte went out.
    std::optional<QStringList> beforeFirstByte;
    host.bench.desktop.onPause = [&] {
        if (!beforeFirstByte)
            beforeFirstByte = host.calls;
    };
    QTest::mouseClick(page.SetRange, Qt::LeftButton);
    host.bench.desktop.onPause = nullptr;

    QVERIFY(!host.state.ModeEtalonnage);
    // Everything the leave writes is checked before its first byte: the turns by the gear
    // ratio, the set range with the times. Only the leave and the writes follow.
    QVERIFY(beforeFirstByte);
    QVERIFY(beforeFirstByte->contains(QStringLiteral("isBrushless")));
    QVERIFY(beforeFirstByte->contains(QStringLiteral("timesToWrite")));
    QCOMPARE(host.calls.mid(beforeFirstByte->size()),
             (QStringList{"lossOfSignalAction", "deadBandToWrite", "writeTimesAndDeadBand(300)",
                          "Lire_Click"}));
    const QStringList requests = host.takeRequests();
    QVERIFY(requests.contains(turns));
    QVERIFY(requests.contains(requestOf(QByteArray::fromHex("0100") + char(lossOfSignal))));
    // 20 to 200 PSI, 1.38 to 13.79 bar.
    QCOMPARE(host.bench.device().memory().mid(memmap::SetRangeLowA, 10).toHex(),
             QByteArray("8a00630501c800d007d6"));
    QCOMPARE(host.bench.desktop.texts(),
             (QStringList{"You are going to put the Tarvix in calibration mode (Led Blink "
                          "Red/green) ",
                          "Calibration done"}));
}

QTEST_MAIN(TestSetRangePageAlone)
#include "tst_setrangepagealone.moc"
