// The "Maintenance" page alone, in front of a fake host (no window): what its factory settings
// ask of the window, and what the device gets.

#include "app/decoders/memorymap.h"
#include "app/maintenancepage/maintenancepage.h"
#include "tests/support/fakepagehost.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestMaintenancePageAlone : public QObject {
    Q_OBJECT
private slots:
    void serialNumber();
    void counterResetBeforeBlockReads();
};

// The serial number typed and written: its four bytes reach the device, then the window
// shows the number the device now holds above the pages.
void TestMaintenancePageAlone::serialNumber() {
    FakePageHost host;
    MaintenancePage page(host);
    page.build();
    host.show(page);

    QTest::keyClicks(page.ValeurNumeroSerie, QStringLiteral("305419896"));
    QTest::mouseClick(page.ProgNumeroSerie, Qt::LeftButton);

    QCOMPARE(host.calls, QStringList{"showSerialNumber(305419896)"});
    QCOMPARE(host.takeRequests(),
             (QStringList{"ff40780000000000000000000000", "ff41560000000000000000000000",
                          "ff42340000000000000000000000", "ff43120000000000000000000000"}));
    QCOMPARE(host.bench.device().memory().mid(memmap::SerialNumber, 4).toHex(),
             QByteArray("78563412"));
    QVERIFY(host.bench.desktop.boxes.isEmpty());
}

// Below firmware 3.00 the counters cleared are read back by the window's byte reader, which
// fills every page that shows them.
void TestMaintenancePageAlone::counterResetBeforeBlockReads() {
    FakePageHost host({EmulatedDevice().type(6).firmware(2, 70)});
    QVERIFY(host.device.LitVersion());
    MaintenancePage page(host);
    page.build();
    host.show(page);
    host.takeRequests();

    QTest::mouseClick(page.RazCompteurs, Qt::LeftButton);

    QCOMPARE(host.calls, QStringList{"AfficheCompteursV2"});
    const QStringList requests = host.takeRequests();
    QVERIFY(!requests.isEmpty());
    for (const QString& request : requests)
        QVERIFY2(request.startsWith(QLatin1String("ff")), qPrintable(request));
    QCOMPARE(host.bench.device().memory().mid(memmap::MotorCommands, 4).toHex(),
             QByteArray("00000000"));
}

QTEST_MAIN(TestMaintenancePageAlone)
#include "tst_maintenancepagealone.moc"
