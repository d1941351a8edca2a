// Device floats: the Microchip layout of old firmware, IEEE singles of later firmware.

#include "app/decoders/devicefloat.h"

#include <QTest>

#include <cmath>

// Lets QTest carry FloatBytes in a table column and QFETCH read it back. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(FloatBytes)

namespace {
// Takes eight hex digits, in the order the bytes are sent: the first pair becomes b0, the last b3.
FloatBytes bytesOf(const char* hex) {
    const QByteArray b = QByteArray::fromHex(hex);
    return {std::uint8_t(b[0]), std::uint8_t(b[1]), std::uint8_t(b[2]), std::uint8_t(b[3])};
}
} // namespace

class TestDeviceFloat : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void roundTrips_data();
    void roundTrips();
    void sentAsIeee();
};

void TestDeviceFloat::values_data() {
    QTest::addColumn<FloatBytes>("bytes");
    QTest::addColumn<bool>("ieee");
    QTest::addColumn<double>("value");
    QTest::newRow("microchip 1.0") << bytesOf("0000007f") << false << 1.0;
    // Read as IEEE, b3 7f and a clear top bit in b2 give exponent 254, so 2 to the power 254 - 127
    // = 127.
    QTest::newRow("same bytes as IEEE") << bytesOf("0000007f") << true << std::ldexp(1.0, 127);
    // Here b3 is the whole exponent, 128 - 127 = 1, and the top bit of b2 is the sign. The rest of
    // a0 gives 1.25, and 1.25 x 2 = 2.5.
    QTest::newRow("microchip -2.5") << bytesOf("0000a080") << false << -2.5;
    QTest::newRow("IEEE 1.0") << bytesOf("0000803f") << true << 1.0;
    QTest::newRow("microchip 0") << bytesOf("00000000") << false << 0.0;
    // Exponent bit 0 travels from b3 into bit 7 of b2; the mantissa bytes stay.
    QTest::newRow("microchip 0.75") << bytesOf("0000407e") << false << 0.75;
    QTest::newRow("microchip -1000") << bytesOf("0000fa88") << false << -1000.0;
}

void TestDeviceFloat::values() {
    QFETCH(FloatBytes, bytes);
    QFETCH(bool, ieee);
    QFETCH(double, value);
    QCOMPARE(double(deviceFloat(bytes, ieee)), value);
}

void TestDeviceFloat::roundTrips_data() {
    QTest::addColumn<float>("value");
    // 0.9987 and 1.0021 lie either side of 1, with exponents 126 and 127, so the exponent bit that
    // moves between bytes is tried both clear and set.
    for (float v : {1.0f, -2.5f, 0.9987f, 1.0021f, -1000.0f, 3.0e-20f, 1.5e20f})
        QTest::newRow(QByteArray::number(double(v)).constData()) << v;
}

void TestDeviceFloat::roundTrips() {
    QFETCH(float, value);
    const FloatBytes ieee = ieeeBytes(value);
    QCOMPARE(ieeeFromBytes(ieee), value);
    QCOMPARE(deviceFloat(ieeeToMicrochip(ieee), false), value);
    // Compares bytes, which is stricter than QCOMPARE on floats, where a tiny relative difference
    // passes.
    QCOMPARE(microchipToIeee(ieeeToMicrochip(ieee)), ieee);
}

void TestDeviceFloat::sentAsIeee() {
    // Floats go to the device least significant byte first.
    QCOMPARE(ieeeBytes(1.0f), bytesOf("0000803f"));
    QCOMPARE(ieeeBytes(-2.5f), bytesOf("000020c0"));
}

QTEST_GUILESS_MAIN(TestDeviceFloat)
#include "tst_devicefloat.moc"
