// The version record, its label and number, the version flags, the layout by device type
// and the version thresholds.

#include "app/decoders/firmwareversion.h"

#include <QTest>

class TestFirmwareVersion : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void layouts_data();
    void layouts();
    void motorType();
    void thresholds();
};

// Units come before tens, as in the reply. The number is major x 100 + tens x 10 + units: 2, 0, 7
// gives 200 + 70 + 0 = 270.
void TestFirmwareVersion::records_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("tens");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("sup160");
    QTest::addColumn<int>("sup197");
    // Replies F0 major type units tens.
    QTest::newRow("F0 02 06 00 07") << 2 << 6 << 0 << 7 << "(6) 2.70" << 270.0 << 70 << 1 << 1;
    QTest::newRow("F0 01 08 05 09") << 1 << 8 << 5 << 9 << "(8) 1.95" << 195.0 << 95 << 1 << 0;
    QTest::newRow("F0 01 06 05 05") << 1 << 6 << 5 << 5 << "(6) 1.55" << 155.0 << 55 << 0 << 0;
    // The limit itself counts as reached: 160 sets the first flag, and 197 in the next row sets
    // the second.
    QTest::newRow("1.60 boundary") << 1 << 6 << 0 << 6 << "(6) 1.60" << 160.0 << 60 << 1 << 0;
    QTest::newRow("1.97 boundary") << 1 << 7 << 7 << 9 << "(7) 1.97" << 197.0 << 97 << 1 << 1;
    // The units byte may hold more than one digit: 0 x 10 + 11 = 11. Both flags are set although
    // minor 11 is below 60, so the major number has to count too.
    QTest::newRow("3.11 whole minor") << 3 << 24 << 11 << 0 << "(24) 3.11" << 311.0 << 11 << 1 << 1;
    // The label keeps two digits after the point; without the padding, minor 5 would read as 3.5.
    QTest::newRow("3.05") << 3 << 24 << 5 << 0 << "(24) 3.05" << 305.0 << 5 << 1 << 1;
    // 1.05 has minor 5: below 1.60 although its tens byte is 0.
    QTest::newRow("1.05") << 1 << 6 << 5 << 0 << "(6) 1.05" << 105.0 << 5 << 0 << 0;
}

void TestFirmwareVersion::records() {
    QFETCH(int, major);
    QFETCH(int, type);
    QFETCH(int, units);
    QFETCH(int, tens);
    QFETCH(QString, label);
    QFETCH(double, number);
    QFETCH(int, minor);
    QFETCH(int, sup160);
    QFETCH(int, sup197);
    const VersionEquipement v = versionFromReply(std::uint8_t(major), std::uint8_t(type),
                                                 std::uint8_t(units), std::uint8_t(tens));
    QCOMPARE(v.type, type);
    QCOMPARE(versionLabel(v), label);
    QCOMPARE(versionNumber(v), number);
    QCOMPARE(minorNumber(v), minor);
    QCOMPARE(versionSup160(v), sup160);
    QCOMPARE(versionSup197(v), sup197);
}

void TestFirmwareVersion::layouts_data() {
    QTest::addColumn<int>("etype");
    QTest::addColumn<bool>("fromRequest");
    QTest::addColumn<bool>("brushless");
    QTest::addColumn<bool>("spring");
    QTest::addColumn<int>("choice2"); // -1: left as it is
    QTest::addColumn<bool>("valves");
    QTest::newRow("Quelm") << 8 << false << true << false << 0 << true;
    QTest::newRow("Quelm PB") << 9 << true << true << false << 0 << true;
    QTest::newRow("Tarvix-34 block read") << 24 << false << false << false << 0 << false;
    // Type 24 is the one row where the source matters: a version request leaves textChoice2 as it
    // is, while the block read above hides it.
    QTest::newRow("Tarvix-34 version request") << 24 << true << false << false << -1 << false;
    QTest::newRow("Tarvix") << 6 << true << false << true << 0 << false;
    QTest::newRow("no type yet") << 0 << false << false << true << 0 << false;
}

void TestFirmwareVersion::layouts() {
    QFETCH(int, etype);
    QFETCH(bool, fromRequest);
    QFETCH(bool, brushless);
    QFETCH(bool, spring);
    QFETCH(int, choice2);
    QFETCH(bool, valves);
    const ConfigurationLayout layout = configurationLayout(etype, fromRequest);
    QCOMPARE(layout.brushless, brushless);
    QCOMPARE(layout.texteSpringVisible, spring);
    // An empty optional means the caller must not touch that field. It is told apart from false
    // here, before the value is read below.
    QCOMPARE(layout.textChoice2Visible.has_value(), choice2 >= 0);
    if (choice2 >= 0)
        QCOMPARE(*layout.textChoice2Visible, choice2 == 1);
    // Needs no column, because the expected value is the same in every row.
    QVERIFY(!layout.choiceVisible);
    QCOMPARE(layout.listeVanneVisible, valves);
}

void TestFirmwareVersion::motorType() {
    QCOMPARE(brushlessForType(6), std::optional<bool>(false));
    QCOMPARE(brushlessForType(7), std::optional<bool>(false));
    QCOMPARE(brushlessForType(8), std::optional<bool>(true));
    QCOMPARE(brushlessForType(9), std::optional<bool>(true));
    // Tests for an empty optional, not for false: type 24 says nothing about the motor here,
    // although its layout above has brushless false.
    QVERIFY(!brushlessForType(24));
    QVERIFY(!brushlessForType(0)); // a failed read leaves the motor type
}

void TestFirmwareVersion::thresholds() {
    using namespace firmware;
    // The flags have three states: 1 reached, 0 not reached, -1 version unknown. Only 1 switches a
    // feature on, so an unknown version is handled like an old one.
    QVERIFY(coefficientsInIeee(1) && !coefficientsInIeee(0) && !coefficientsInIeee(-1));
    QVERIFY(alarmsAvailable(1) && !alarmsAvailable(0) && !alarmsAvailable(-1));
    // The one check where 0 and 1 agree: it asks whether a version was read, not how recent it is.
    QVERIFY(versionKnown(0) && versionKnown(1) && !versionKnown(-1));
    QVERIFY(signalInTenthsOfMilliamp(1) && !signalInTenthsOfMilliamp(-1));
    // From here on the arguments are version numbers as versionNumber gives them, so 270 is 2.70.
    // Each pair takes the last value on one side of a limit and the first on the other.
    QVERIFY(needsUpdate(269) && !needsUpdate(270));
    QVERIFY(!usesBlockReads(299) && usesBlockReads(300));
    // A closed band, 3.00 to 3.10, rather than a single limit. It ends just below 311, the minimum
    // file for type 24 checked further down.
    QVERIFY(!refusedUntilUpdated(299) && refusedUntilUpdated(300) && refusedUntilUpdated(310) &&
            !refusedUntilUpdated(311));
    QVERIFY(!newTimeEncoding(300) && newTimeEncoding(301));
    QCOMPARE(minimumFirmwareFile(24), 311.0);
    QCOMPARE(minimumFirmwareFile(6), 270.0);
}

QTEST_GUILESS_MAIN(TestFirmwareVersion)
#include "tst_firmwareversion.moc"
