// The CRC of the protocol and the byte split used for it.

#include "app/link/general.h"

#include <QtTest>

class TestCrc : public QObject {
    Q_OBJECT

private slots:
    void calculCrc_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected"); // 16-bit pattern
        QTest::newRow("nothing") << QByteArray() << 0 << 0xFFFF;
        QTest::newRow("check string") << QByteArray("123456789") << 9 << 0x4B37;
        // The version request ends with 5B F1: its CRC, low byte first.
        QTest::newRow("version request")
            << QByteArray::fromHex("F00000000000000000000000000000") << 14 << 0xF15B;
        QTest::newRow("only the first count bytes") << QByteArray("123456789xyz") << 9 << 0x4B37;
        // Data followed by its own CRC checks to 0, and so do zeros after it.
        QTest::newRow("data, its CRC, zeros")
            << QByteArray::fromHex("313233343536373839374B0000") << 13 << 0;
    }
    void calculCrc() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(int, expected);
        const auto data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        QCOMPARE(std::uint16_t(CalculCrc(data, count)), std::uint16_t(expected));
    }

    void octets_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("0") << 0.0 << 0 << 0;
        QTest::newRow("258") << 258.0 << 2 << 1;
        QTest::newRow("65535") << 65535.0 << 255 << 255;
        QTest::newRow("-1") << -1.0 << 255 << 255;
        QTest::newRow("-256") << -256.0 << 0 << 255;
        QTest::newRow("-32768") << -32768.0 << 0 << 128;
        QTest::newRow("2.5 to even") << 2.5 << 2 << 0;
        QTest::newRow("3.5 to even") << 3.5 << 4 << 0;
        QTest::newRow("255.5 to even") << 255.5 << 0 << 1;
        QTest::newRow("a CRC as signed") << double(std::int16_t(0xF15B)) << 0x5B << 0xF1;
    }
    void octets() {
        QFETCH(double, value);
        QFETCH(int, low);
        QFETCH(int, high);
        QCOMPARE(OctetFaible(value), low);
        QCOMPARE(OctetFort(value), high);
    }
};

QTEST_GUILESS_MAIN(TestCrc)
#include "tst_crc.moc"
