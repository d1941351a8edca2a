// LitVersion and LitVersionFast against the emulated device: what they send, the label,
// the number, the flags, the Alarms page and the configuration-page layout.

#include "app/pagekit/tabletextbox.h"
#include "tests/support/screenbench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {} // namespace

// Checks two ways of getting the device's version onto the screen. LitVersion sends one F0 request
// and leaves etype alone; LitVersionFast reads four memory bytes from address 32 and sets etype
// from them. Each slot builds its own ScreenBench, so nothing carries over from one test or row to
// the next. The two failure tests make a good reading first, because a failed one must keep the
// earlier values rather than clear them.
class TestVersionReading : public QObject {
    Q_OBJECT
private slots:
    void versionRequest_data();
    void versionRequest();
    void versionRequestKeepsTheDeviceType();
    void silentVersionRequest();
    void versionFromMemory_data();
    void versionFromMemory();
    void failedBlockLeavesTheVersion();
};

// The expected number is major times 100 plus minor: 2 and 85 give 2 * 100 + 85 = 285. Type 8 is
// the one row whose reply must check the brushless motor.
void TestVersionReading::versionRequest_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("brushless");
    QTest::newRow("F0 02 06 00 07") << 6 << 2 << 70 << "(6) 2.70" << 270.0 << false;
    QTest::newRow("Tarvix PB 2.85") << 7 << 2 << 85 << "(7) 2.85" << 285.0 << false;
    QTest::newRow("Quelm 2.80") << 8 << 2 << 80 << "(8) 2.80" << 280.0 << true;
    QTest::newRow("Tarvix-34 3.11") << 24 << 3 << 11 << "(24) 3.11" << 311.0 << false;
}

void TestVersionReading::versionRequest() {
    QFETCH(int, type);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, label);
    QFETCH(double, number);
    QFETCH(bool, brushless);
    ScreenBench b({EmulatedDevice().type(type).firmware(major, minor)});
    // Tab 3 starts disabled, so the check further down proves that the reading itself enables it.
    b.screen.Tabulations->setTabEnabled(3, false);
    b.screen.LitVersion();
    QCOMPARE(b.takeRequests(), QStringList{request("f0")});
    QCOMPARE(b.screen.Version->text(), label);
    QCOMPARE(b.screen.version_numerique, number);
    QCOMPARE(b.probe.versionSup160(), 1);
    QCOMPARE(b.probe.versionSup197(), 1);
    QVERIFY(b.screen.Tabulations->isTabEnabled(3));
    // The motor type follows the reply's type byte; the layout follows etype, still 0, and
    // then the brushless motor's own layout (Brushless_Click) when the reply checks it.
    QCOMPARE(b.screen.configuration().Brushless->isChecked(), brushless);
    QCOMPARE(b.screen.etype, 0);
    QCOMPARE(b.screen.configuration().texteSpring->isHidden(), brushless);
    QCOMPARE(b.screen.configuration().ListeVanne->isHidden(), !brushless);
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestVersionReading::versionRequestKeepsTheDeviceType() {
    ScreenBench b({EmulatedDevice().type(24).firmware(3, 11)});
    // Set by hand because LitVersion does not fill etype in: with 0 left here, the layout would
    // not be the one for type 24, although the reply says 24.
    b.screen.etype = 24;
    b.screen.configuration().TextChoice2->show();
    b.screen.LitVersion();
    QCOMPARE(b.screen.etype, 24);
    QVERIFY(b.screen.configuration().texteSpring->isHidden());
    QVERIFY(!b.screen.configuration().TextChoice2->isHidden()); // left as it is for type 24
    QVERIFY(b.screen.configuration().choice[0]->isHidden() &&
            b.screen.configuration().choice[1]->isHidden());
}

void TestVersionReading::silentVersionRequest() {
    ScreenBench b({EmulatedDevice().type(24).firmware(3, 11)});
    b.screen.LitVersion();
    // Silence starts after one good reading, so the label, number and tab checked below are
    // earlier values being kept. The flags alone fall to -1, and no message box appears.
    b.device().setSilent(true);
    b.screen.LitVersion();
    QVERIFY(b.desktop().boxes.isEmpty());
    QCOMPARE(b.probe.versionSup160(), -1);
    QCOMPARE(b.probe.versionSup197(), -1);
    QCOMPARE(b.screen.Version->text(), QStringLiteral("(24) 3.11"));
    QCOMPARE(b.screen.version_numerique, 311.0);
    QVERIFY(b.screen.Tabulations->isTabEnabled(3));
}

void TestVersionReading::versionFromMemory_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("brushless");
    QTest::addColumn<bool>("valves");
    QTest::addColumn<bool>("spring");
    // The row name lists the four bytes from address 32: type 24, major 3, a zero, minor 11.
    QTest::newRow("24, 3, 0, 11") << 24 << "(24) 3.11" << false << false << false;
    QTest::newRow("Quelm") << 8 << "(8) 3.11" << true << true << false;
    QTest::newRow("Tarvix") << 6 << "(6) 3.11" << false << false << true;
}

void TestVersionReading::versionFromMemory() {
    QFETCH(int, type);
    QFETCH(QString, label);
    QFETCH(bool, brushless);
    QFETCH(bool, valves);
    QFETCH(bool, spring);
    ScreenBench b({EmulatedDevice().type(type).firmware(3, 11)});
    // Shown first to prove that LitVersionFast hides it for each type in the table, 24 included,
    // where LitVersion leaves it shown.
    b.screen.configuration().TextChoice2->show();
    b.screen.LitVersionFast();
    // 0x20 is address 32 and 04 the byte count, the block that LitEEpromFast(32, true, 4) reads in
    // the last test.
    QCOMPARE(b.takeRequests(), QStringList{request("f3200004")});
    QCOMPARE(b.screen.Version->text(), label);
    QCOMPARE(b.screen.version_numerique, 311.0);
    QCOMPARE(b.screen.etype, type);
    QCOMPARE(b.probe.versionSup160(), 1);
    QCOMPARE(b.probe.versionSup197(), 1);
    QVERIFY(b.screen.Tabulations->isTabEnabled(3));
    QCOMPARE(b.screen.configuration().Brushless->isChecked(), brushless);
    QCOMPARE(!b.screen.configuration().ListeVanne->isHidden(), valves);
    QCOMPARE(!b.screen.configuration().texteSpring->isHidden(), spring);
    QVERIFY(b.screen.configuration().TextChoice2->isHidden());
}

void TestVersionReading::failedBlockLeavesTheVersion() {
    ScreenBench b({EmulatedDevice().type(24).firmware(3, 11)});
    b.screen.LitVersionFast();
    // Another reader has since brought other bytes 32-35 into the image; the version's own
    // block then fails its CRC (TimeOut stays False) and must not decode them.
    b.device().poke(32, 8);
    b.device().poke(35, 5);
    // The image now holds type 8 and minor 5. Decoding them after the failed read would give 3 *
    // 100 + 5 = 305, etype 8 and a checked Brushless, which the checks below rule out.
    QVERIFY(b.screen.session().LitEEpromFast(32, true, 4) == DeviceSession::BlockRead::Copied);
    b.device().corruptNextReplies(3);
    b.screen.LitVersionFast();
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (CRC error)")});
    QCOMPARE(b.probe.versionSup160(), -1);
    QCOMPARE(b.probe.versionSup197(), -1);
    QCOMPARE(b.screen.Version->text(), QStringLiteral("(24) 3.11"));
    QCOMPARE(b.screen.version_numerique, 311.0);
    QCOMPARE(b.screen.etype, 24);
    QVERIFY(!b.screen.configuration().Brushless->isChecked());
}

QTEST_MAIN(TestVersionReading)
#include "tst_versionreading.moc"
