// The signal conversions of the live reading: per mille to mA and back, and a signal in mA to
// the set-range value.

#include "app/decoders/livevalues.h"

#include <QLocale>
#include <QTest>

// Checks the conversions between per mille and milliamps, and from milliamps to a set-range value,
// by calling them directly. Qt Test runs a slot once for each row of its _data partner, and QFETCH
// takes the row's columns by name and type. The slots share no fixture; the locale test alone
// changes process-wide state, and puts it back.
class TestLiveValues : public QObject {
    Q_OBJECT
private slots:
    void PourMilleVersmA_data();
    void PourMilleVersmA();
    void PourMilleVersmACommaLocale();
    void MAVersPourMille_data();
    void MAVersPourMille();
    void PositionVersPression_data();
    void PositionVersPression();
};

void TestLiveValues::PourMilleVersmA_data() {
    QTest::addColumn<double>("perMille");
    QTest::addColumn<bool>("zeroToTwenty");
    QTest::addColumn<QString>("text");
    QTest::newRow("1000 of 20 mA") << 1000.0 << true << "20.00";
    // With zeroToTwenty false the scale starts at 4 mA: 4 + 500 x 16 / 1000 = 12.00 for the
    // half-way row.
    QTest::newRow("0 of the span") << 0.0 << false << "4.00";
    QTest::newRow("1000 of the span") << 1000.0 << false << "20.00";
    QTest::newRow("500 of the span") << 500.0 << false << "12.00";
    // The per mille is taken as a signed 16-bit number, so 65535 is -1 and -1 x 20 / 1000 gives
    // -0.02 mA.
    QTest::newRow("65535 is -1") << 65535.0 << true << "-0.02";
    QTest::newRow("32767 stays positive") << 32767.0 << true << "655.34";
    QTest::newRow("32768 is negative") << 32768.0 << true << "-655.36";
}

void TestLiveValues::PourMilleVersmA() {
    QFETCH(double, perMille);
    QFETCH(bool, zeroToTwenty);
    QFETCH(QString, text);
    QCOMPARE(live::PourMilleVersmA(perMille, zeroToTwenty), text);
}

void TestLiveValues::PourMilleVersmACommaLocale() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QString text = live::PourMilleVersmA(65535, true);
    // Restored before the comparison because a failing QCOMPARE returns at once and would leave
    // the French default to later tests.
    QLocale::setDefault(before);
    QCOMPARE(text, QStringLiteral("-0,02"));
}

void TestLiveValues::MAVersPourMille_data() {
    QTest::addColumn<double>("milliamps");
    QTest::addColumn<bool>("zeroToTwenty");
    QTest::addColumn<int>("perMille");
    QTest::newRow("20 mA of 20") << 20.0 << true << 1000;
    QTest::newRow("4 mA of the span") << 4.0 << false << 0;
    QTest::newRow("12 mA of the span") << 12.0 << false << 500;
    QTest::newRow("4.01 mA: 0.625 rounds up") << 4.01 << false << 1;
    QTest::newRow("10.5 mA of 20") << 10.5 << true << 525;
    QTest::newRow("12 mA of 20") << 12.0 << true << 600;
    // 0.01 / 20 x 1000 = 0.5 lies half-way and goes to the even 0.
    QTest::newRow("half to even") << 0.01 << true << 0;
    // 1000 / 20 x 1000 = 50000 is held at the signed 16-bit maximum instead of wrapping negative.
    QTest::newRow("beyond 16 bits") << 1000.0 << true << 32767;
}

void TestLiveValues::MAVersPourMille() {
    QFETCH(double, milliamps);
    QFETCH(bool, zeroToTwenty);
    QFETCH(int, perMille);
    QCOMPARE(int(live::MAVersPourMille(milliamps, zeroToTwenty)), perMille);
}

void TestLiveValues::PositionVersPression_data() {
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("value");
    QTest::newRow("12 mA mid range") << 12.0 << 50.0;
    QTest::newRow("4 mA is Min") << 4.0 << 0.0;
    QTest::newRow("20 mA is Max") << 20.0 << 100.0;
    // Positions outside 4-20 mA are extrapolated, not clamped: (0 - 4) / 16 x 100 = -25.
    QTest::newRow("0 mA below Min") << 0.0 << -25.0;
    QTest::newRow("24 mA above Max") << 24.0 << 125.0;
}

void TestLiveValues::PositionVersPression() {
    QFETCH(double, position);
    QFETCH(double, value);
    // The arguments are Max, Min, then the signal in mA.
    QCOMPARE(live::PositionVersPression(100, 0, position), value);
    // An offset range: 4 mA is its Min, 20 mA its Max.
    QCOMPARE(live::PositionVersPression(10, 2, 4), 2.0);
    QCOMPARE(live::PositionVersPression(10, 2, 20), 10.0);
}

QTEST_GUILESS_MAIN(TestLiveValues)
#include "tst_livevalues.moc"
