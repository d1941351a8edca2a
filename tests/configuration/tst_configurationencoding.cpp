// The stored forms of the action and rest times and of the dead band, in both directions.

#include "app/configuration/configurationencoding.h"

#include <QLocale>
#include <QtTest>

#include <cmath>
#include <limits>

// Checks how action and rest times are turned into raw numbers, how raw times become text again,
// and how a raw dead band is shown. Each table feeds one check, with a flag choosing between the
// action and rest conversions. Both time directions are rounded, so a time is compared with the
// text the user sees, not with the exact seconds. Last, the texts are checked under a locale with
// a decimal comma.
class TestConfigurationEncoding : public QObject {
    Q_OBJECT
private slots:
    void timeRaw_data();
    void timeRaw();
    void timeShown_data();
    void timeShown();
    void deadBand_data();
    void deadBand();
    void commaLocale();
};

void TestConfigurationEncoding::timeRaw_data() {
    QTest::addColumn<bool>("action");
    QTest::addColumn<double>("seconds");
    // The literals carry an L because Qt Test requires each value to have exactly the column's
    // type.
    QTest::addColumn<long>("raw");
    QTest::addColumn<bool>("fits");
    // Zero is a case of its own: the other action rows lie on a line of about 92.4 per second that
    // would meet 0 s near 24, not at 0.
    QTest::newRow("action 0 s") << true << 0.0 << 0L << true;
    QTest::newRow("action 0.5 s") << true << 0.5 << 71L << true;
    QTest::newRow("action 10 s") << true << 10.0 << 948L << true;
    QTest::newRow("action 12 s") << true << 12.0 << 1133L << true;
    QTest::newRow("action 300 s") << true << 300.0 << 27736L << true;
    // The upper limit lies between this row and the next: 32724 fits, 32816 is beyond 32767, the
    // largest signed 16-bit number.
    QTest::newRow("action 354 s") << true << 354.0 << 32724L << true;
    QTest::newRow("action 355 s") << true << 355.0 << 32816L << false;
    QTest::newRow("action -1 s") << true << -1.0 << -68L << false;
    QTest::newRow("rest 0 s") << false << 0.0 << 0L << true;
    QTest::newRow("rest 0.7 s") << false << 0.7 << 13L << true;
    // 7167.51 becomes 7168: the raw value is rounded to the nearest, not cut off.
    QTest::newRow("rest 78 s, 7167.51") << false << 78.0 << 7168L << true;
    // A short rest turns negative and does not fit, although 0 s does; 0.7 s already gives a
    // usable 13.
    QTest::newRow("rest 0.5 s") << false << 0.5 << -5L << false;
}

void TestConfigurationEncoding::timeRaw() {
    QFETCH(bool, action);
    QFETCH(double, seconds);
    QFETCH(long, raw);
    QFETCH(bool, fits);
    const long encoded = action ? config::actionTimeRaw(seconds) : config::restTimeRaw(seconds);
    QCOMPARE(encoded, raw);
    // The encoders return out-of-range values as they are, so a caller has to ask timeRawFits()
    // before storing one.
    QCOMPARE(config::timeRawFits(encoded), fits);
}

void TestConfigurationEncoding::timeShown_data() {
    QTest::addColumn<bool>("action");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("action 948: 9.97 s") << true << 948 << "10";
    QTest::newRow("action 71: 0.50 s") << true << 71 << "0.5";
    // Below one second the text has one decimal, but 0.998 rounds to 1.0 and is written without
    // the trailing zero.
    QTest::newRow("action 117: 0.998 s rounds to 1.0") << true << 117 << "1";
    QTest::newRow("rest 25: 0.86 s") << false << 25 << "0.9";
    // Longer times are shown in whole seconds: 4.92 gives 5, where one decimal would give 4.9.
    QTest::newRow("rest 411: 4.92 s") << false << 411 << "5";
    QTest::newRow("rest 27713: 291.6 s") << false << 27713 << "292";
}

void TestConfigurationEncoding::timeShown() {
    QFETCH(bool, action);
    QFETCH(int, raw);
    QFETCH(QString, shown);
    const double seconds = action ? config::actionTimeSeconds(raw) : config::restTimeSeconds(raw);
    QCOMPARE(config::timeText(seconds), shown);
}

void TestConfigurationEncoding::deadBand_data() {
    QTest::addColumn<double>("raw");
    QTest::addColumn<float>("k0");
    QTest::addColumn<float>("k1");
    QTest::addColumn<bool>("offset");
    QTest::addColumn<bool>("from300");
    QTest::addColumn<QString>("shown");
    // The expected texts match raw / 177 with the 3.00 flag set, 35 / 177 = 0.198, and raw / 40.96
    // without it, 4 / 40.96 = 0.098.
    QTest::newRow("35, gain 1, 3.00") << 35.0 << 1.0f << 0.0f << false << true << "0.198";
    QTest::newRow("minimum 100, 3.00") << 100.0 << 1.0f << 0.0f << false << true << "0.565";
    QTest::newRow("4, gain 1, 2.70") << 4.0 << 1.0f << 0.0f << false << false << "0.098";
    QTest::newRow("negative, magnitude") << -35.0 << 1.0f << 0.0f << false << true << "0.198";
    // The gain divides the result as well: 354 / 177 / 2 = 1.000. A gain of 0 gives 0.000 instead
    // of a division by zero.
    QTest::newRow("gain 2") << 354.0 << 2.0f << 0.0f << false << true << "1.000";
    QTest::newRow("gain 0") << 35.0 << 0.0f << 0.0f << false << true << "0.000";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0f << 0.0f
                                  << false << true << "0.000";
    QTest::newRow("offset mode, offset 0.005 counts as 0")
        << 409.6 << 1.0f << 0.005f << true << false << "10.000";
    // The offset is taken off before scaling: (409.6 - 40.96) / 40.96 = 9.000.
    QTest::newRow("offset mode, offset 40.96")
        << 409.6 << 1.0f << 40.96f << true << false << "9.000";
    // (0 - 40.96) / 40.96 = -1.000: only outside offset mode is the sign dropped.
    QTest::newRow("offset mode keeps the sign")
        << 0.0 << 1.0f << 40.96f << true << false << "-1.000";
}

void TestConfigurationEncoding::deadBand() {
    QFETCH(double, raw);
    QFETCH(float, k0);
    QFETCH(float, k1);
    QFETCH(bool, offset);
    QFETCH(bool, from300);
    QFETCH(QString, shown);
    QCOMPARE(config::deadBandText(raw, k0, k1, offset, from300), shown);
}

void TestConfigurationEncoding::commaLocale() {
    // A default-constructed QLocale is a copy of the current default, so it must be taken before
    // setDefault() for the last line to restore it.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(config::timeText(config::restTimeSeconds(25)), QStringLiteral("0,9"));
    QCOMPARE(config::timeText(config::actionTimeSeconds(117)), QStringLiteral("1"));
    QCOMPARE(config::deadBandText(35, 1, 0, false, true), QStringLiteral("0,198"));
    QLocale::setDefault(previous);
}

QTEST_MAIN(TestConfigurationEncoding)
#include "tst_configurationencoding.moc"
