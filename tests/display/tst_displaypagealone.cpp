// The "Display" page alone, in front of a fake host (no window): what its live reading asks of
// the window and of the other pages, and what the device gets.

#include "app/decoders/livevalues.h"
#include "app/display/displaypage.h"
#include "app/numbers/numbers.h"
#include "tests/support/fakepagehost.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

class TestDisplayPageAlone : public QObject {
    Q_OBJECT
private slots:
    void liveReading_data();
    void liveReading();
};

void TestDisplayPageAlone::liveReading_data() {
    QTest::addColumn<int>("firmware");             // major x 100 + minor
    QTest::addColumn<QStringList>("requestCodes"); // the first byte of each request of a tick
    QTest::addColumn<bool>("deadBandConversion");  // the position from the "Configuration" page
    // From 3.00 the position comes in the live block; before, as four bytes that the
    // "Configuration" page's dead-band conversion turns into mA.
    QTest::newRow("3.11: live block") << 311 << QStringList{"f2"} << false;
    QTest::newRow("2.70: position bytes")
        << 270 << QStringList{"f2", "fe", "fe", "fe", "fe"} << true;
}

// The box ticked starts the polling with the window's reads and summary; each tick reads the
// device and shows the position in both units of the set range the "Set Range" page shows.
void TestDisplayPageAlone::liveReading() {
    QFETCH(int, firmware);
    QFETCH(QStringList, requestCodes);
    QFETCH(bool, deadBandConversion);
    FakePageHost host(
        {EmulatedDevice().type(firmware >= 300 ? 24 : 6).firmware(firmware / 100, firmware % 100)});
    QVERIFY(host.device.LitVersion());
    host.firstUnit = SetRangeShown{20, 200, QStringLiteral("0.0")};
    host.secondUnit = SetRangeShown{2, 18, QStringLiteral("0.00")};
    host.deadBandText = QStringLiteral("12.000");
    DisplayPage page(host);
    page.setSetRange(host);
    page.setConfiguration(host);
    page.buildPositionFrame();
    page.build();
    page.buildTimers();
    page.connectHandlers();
    host.show(page);
    host.takeRequests();

    QTest::mouseClick(page.LectureContinu, Qt::LeftButton, {}, QPoint(8, 8)); // on its tick box
    QCOMPARE(host.calls, (QStringList{"readPages(false)", "Donne_Resume(true)"}));
    QVERIFY(page.TimerLecture->isActive());
    page.TimerLecture->stop();
    host.calls.clear();

    page.TimerLecture_Timer();

    QStringList codes;
    for (const QString& request : host.takeRequests())
        codes << request.left(2);
    QCOMPARE(codes, requestCodes);
    QStringList expected{"shownInUnit(1)", "shownInUnit(0)"};
    if (deadBandConversion) {
        QCOMPARE(host.calls.size(), 3);
        QVERIFY2(host.calls[0].startsWith(QLatin1String("BrutVersBandeMorte(")) &&
                     host.calls[0].endsWith(QLatin1String(", true)")),
                 qPrintable(host.calls[0]));
        QCOMPARE(page.Position, 12.0);
        expected.prepend(host.calls[0]);
    }
    QCOMPARE(host.calls, expected);
    QCOMPARE(page.ValeurSortie[1]->text(),
             formatNumber(live::PositionVersPression(200, 20, page.Position), "0.0"));
    QCOMPARE(page.ValeurSortie[0]->text(),
             formatNumber(live::PositionVersPression(18, 2, page.Position), "0.00"));
    if (deadBandConversion) {
        QCOMPARE(page.ValeurSortie[1]->text(), QStringLiteral("110.0"));
        QCOMPARE(page.ValeurSortie[0]->text(), QStringLiteral("10.00"));
    }
}

QTEST_MAIN(TestDisplayPageAlone)
#include "tst_displaypagealone.moc"
