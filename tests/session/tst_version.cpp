// The session's version reads against the emulated device: the version request and the
// version bytes of the memory, what they send and take, and nothing after a failure.

#include "tests/support/sessionbench.h"

#include <QTest>

class TestVersion : public QObject {
    Q_OBJECT
private slots:
    void versionRequest_data();
    void versionRequest();
    void silentVersionRequest();
    void versionFromMemory_data();
    void versionFromMemory();
    void failedBlockGivesNothing();
};

void TestVersion::versionRequest_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<double>("number");
    QTest::newRow("F0 02 06 00 07") << 6 << 2 << 70 << 270.0;
    QTest::newRow("Tarvix PB 2.85") << 7 << 2 << 85 << 285.0;
    QTest::newRow("Quelm 2.80") << 8 << 2 << 80 << 280.0;
    QTest::newRow("Tarvix-34 3.11") << 24 << 3 << 11 << 311.0;
}

void TestVersion::versionRequest() {
    QFETCH(int, type);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(double, number);
    SessionBench b({EmulatedDevice().type(type).firmware(major, minor)});
    const std::optional<VersionEquipement> v = b.session.LitVersion();
    QVERIFY(v);
    QCOMPARE(v->type, type);
    QCOMPARE(b.takeRequests(), QStringList{request("f0")});
    QCOMPARE(b.session.version_numerique, number);
    QCOMPARE(b.session.VersionSup160, 1);
    QCOMPARE(b.session.VersionSup197, 1);
    // The request leaves the device type to its caller.
    QCOMPARE(b.session.etype, 0);
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestVersion::silentVersionRequest() {
    SessionBench b({EmulatedDevice().type(24).firmware(3, 11)});
    QVERIFY(b.session.LitVersion());
    b.device().setSilent(true);
    QVERIFY(!b.session.LitVersion());
    // No box of its own: its caller tells the user once.
    QVERIFY(b.desktop().boxes.isEmpty());
    QVERIFY(b.session.noReply());
    QCOMPARE(b.session.VersionSup160, -1);
    QCOMPARE(b.session.VersionSup197, -1);
    QCOMPARE(b.session.version_numerique, 311.0);
}

void TestVersion::versionFromMemory_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("Tarvix-34") << 24;
    QTest::newRow("Quelm") << 8;
    QTest::newRow("Tarvix") << 6;
}

void TestVersion::versionFromMemory() {
    QFETCH(int, type);
    SessionBench b({EmulatedDevice().type(type).firmware(3, 11)});
    const std::optional<VersionEquipement> v = b.session.LitVersionFast();
    QVERIFY(v);
    QCOMPARE(b.takeRequests(), QStringList{request("f3200004")});
    QCOMPARE(b.session.version_numerique, 311.0);
    QCOMPARE(b.session.etype, type);
    QCOMPARE(b.session.VersionSup160, 1);
    QCOMPARE(b.session.VersionSup197, 1);
}

void TestVersion::failedBlockGivesNothing() {
    SessionBench b({EmulatedDevice().type(24).firmware(3, 11)});
    QVERIFY(b.session.LitVersionFast());
    // Other bytes 32-35 in the image; the version's own block then fails its CRC and must not
    // decode them.
    b.device().poke(32, 8);
    b.device().poke(35, 5);
    QVERIFY(b.session.LitEEpromFast(32, true, 4) == DeviceSession::BlockRead::Copied);
    b.device().corruptNextReplies(3);
    QVERIFY(!b.session.LitVersionFast());
    QVERIFY(!b.session.noReply());
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (CRC error)")});
    QCOMPARE(b.session.VersionSup160, -1);
    QCOMPARE(b.session.VersionSup197, -1);
    QCOMPARE(b.session.version_numerique, 311.0);
    QCOMPARE(b.session.etype, 24);
}

QTEST_MAIN(TestVersion)
#include "tst_version.moc"
