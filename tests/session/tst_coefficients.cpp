// Calibration coefficients against the emulated device, by block and byte by byte, in both
// float layouts.

#include "tests/support/sessionbench.h"

#include <QTest>

#include <cmath>

// Reads the six calibration coefficients in two ways, LitCoefficientV3 with one block request and
// LitCoefficientV2 with one request per byte, and expects the same value from both. Coefficients 3
// and 5 are signed 16-bit integers; the others are 4-byte floats whose layout follows
// VersionSup160, which is either learnt from the device by LitVersionFast or set by the test. Each
// row starts with a new bench, so that poked bytes, recorded requests and message boxes do not
// carry over. The last tests make exchanges fail and expect no value at all, not an old or partial
// one.
class TestCoefficients : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { b.reset(); }
    void factoryValues_data();
    void factoryValues();
    void layouts_data();
    void layouts();
    void unknownNumbers();
    void failedBlockGivesNothing();
    void failedBytesGiveNothing_data();
    void failedBytesGiveNothing();

private:
    std::unique_ptr<SessionBench> b;
};

void TestCoefficients::init() {
    // Assignment alone would build the new bench while an old one was still alive.
    b.reset();
    b = std::make_unique<SessionBench>();
}

void TestCoefficients::factoryValues_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("block");
    // The single byte reads expected; left empty, only their number is checked.
    QTest::addColumn<QStringList>("bytes");
    // Address 14 is 0E 00, low byte first, followed by the count 04. Byte by byte, the same range
    // is 0E to 11.
    QTest::newRow("0 gain") << 0 << 1.0f << request("f30e0004")
                            << QStringList{request("fe0e"), request("fe0f"), request("fe10"),
                                           request("fe11")};
    QTest::newRow("1 offset") << 1 << 0.0f << request("f3120004") << QStringList();
    QTest::newRow("2 input slope") << 2 << 1.0021f << request("f3700004") << QStringList();
    QTest::newRow("3 input offset")
        << 3 << -12.0f << request("f3740002") << QStringList{request("fe74"), request("fe75")};
    QTest::newRow("4 output slope") << 4 << 0.9987f << request("f3760004") << QStringList();
    QTest::newRow("5 output offset") << 5 << 25.0f << request("f37a0002") << QStringList();
}

void TestCoefficients::factoryValues() {
    QFETCH(int, k);
    QFETCH(float, value);
    QFETCH(QString, block);
    QFETCH(QStringList, bytes);
    QVERIFY(b->session.LitVersionFast()); // 3.11: IEEE singles
    // Drops the version request, so that the lists below hold only what the coefficient reads
    // send.
    b->takeRequests();
    // NAN stands for a missing value and matches none of the expected ones; a default of 0 would
    // hide a failed read of coefficient 1.
    QCOMPARE(b->session.LitCoefficientV3(k).value_or(NAN), value);
    QCOMPARE(b->takeRequests(), QStringList{block});
    QCOMPARE(b->session.LitCoefficientV2(k).value_or(NAN), value);
    const QStringList sent = b->takeRequests();
    QCOMPARE(sent.size(), k == 3 || k == 5 ? 2 : 4);
    if (!bytes.isEmpty())
        QCOMPARE(sent, bytes);
    QVERIFY(b->desktop().boxes.isEmpty());
}

void TestCoefficients::layouts_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("sup160");
    QTest::addColumn<double>("value");
    // In the Microchip layout the last byte is the exponent with a bias of 127, so 7F gives 2^0.
    QTest::newRow("microchip 1.0") << 0 << QByteArray::fromHex("0000007f") << 0 << 1.0;
    // Read as IEEE, the same bytes are 0x7F000000, whose exponent field is 254: 254 - 127 = 127.
    QTest::newRow("IEEE reading of the same bytes")
        << 0 << QByteArray::fromHex("0000007f") << 1 << std::ldexp(1.0, 127);
    // Exponent 80 gives 2^1; in A0 the top bit is the sign and the rest makes 1.25, hence -2.5.
    QTest::newRow("microchip -2.5") << 2 << QByteArray::fromHex("0000a080") << 0 << -2.5;
    QTest::newRow("IEEE 1.0") << 4 << QByteArray::fromHex("0000803f") << 1 << 1.0;
    QTest::newRow("version unknown: microchip")
        << 1 << QByteArray::fromHex("0000a080") << -1 << -2.5;
    // 18 FC is 0xFC18, low byte first, which is -1000 as a signed 16-bit number. VersionSup160
    // plays no part in it.
    QTest::newRow("coefficient 5: 18 FC") << 5 << QByteArray::fromHex("18fc") << 1 << -1000.0;
    QTest::newRow("coefficient 3 in any layout")
        << 3 << QByteArray::fromHex("18fc") << -1 << -1000.0;
}

void TestCoefficients::layouts() {
    QFETCH(int, k);
    QFETCH(QByteArray, stored);
    QFETCH(int, sup160);
    QFETCH(double, value);
    // First address of each coefficient, indexed by k.
    const int starts[6] = {14, 18, 112, 116, 118, 122};
    for (int i = 0; i < stored.size(); ++i)
        b->device().poke(starts[k] + i, std::uint8_t(stored[i]));
    b->session.VersionSup160 = sup160;
    QCOMPARE(double(b->session.LitCoefficientV3(k).value_or(NAN)), value);
    QCOMPARE(double(b->session.LitCoefficientV2(k).value_or(NAN)), value);
}

void TestCoefficients::unknownNumbers() {
    // An unknown number gives a real 0, not a missing value, and sends nothing.
    QCOMPARE(b->session.LitCoefficientV3(6).value_or(NAN), 0.0f);
    QCOMPARE(b->session.LitCoefficientV2(-1).value_or(NAN), 0.0f);
    QVERIFY(b->takeRequests().isEmpty());
}

void TestCoefficients::failedBlockGivesNothing() {
    // Set by hand, so that 00 00 00 40 below is read as IEEE 2.0.
    b->session.VersionSup160 = 1;
    QCOMPARE(b->session.LitCoefficientV3(0).value_or(NAN), 1.0f);
    // The device now holds 2.0, but its block fails: the 1.0 left in the image is not taken.
    const QByteArray two = QByteArray::fromHex("00000040");
    for (int i = 0; i < 4; ++i)
        b->device().poke(14 + i, std::uint8_t(two[i]));
    // Three damaged replies use up all tries of one request; the read after that succeeds and
    // finds 2.0.
    b->device().corruptNextReplies(3);
    QVERIFY(!b->session.LitCoefficientV3(0));
    QVERIFY(b->session.CrcError);
    QCOMPARE(b->desktop().boxes.size(), 1);
    QCOMPARE(b->session.LitCoefficientV3(0).value_or(NAN), 2.0f);
}

void TestCoefficients::failedBytesGiveNothing_data() {
    QTest::addColumn<int>("k");
    QTest::newRow("4-byte coefficient") << 2;
    QTest::newRow("2-byte coefficient") << 5;
}

void TestCoefficients::failedBytesGiveNothing() {
    QFETCH(int, k);
    b->device().setSilent(true);
    QVERIFY(!b->session.LitCoefficientV2(k));
    // One box: the read ends with the first byte that does not arrive.
    QCOMPARE(b->desktop().boxes.size(), 1);
    // Three tries of the first byte, and no request for the second.
    QCOMPARE(b->takeRequests().size(), 3);
}

QTEST_MAIN(TestCoefficients)
#include "tst_coefficients.moc"
