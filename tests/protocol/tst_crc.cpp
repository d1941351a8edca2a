// The CRC of the protocol and the frames built with it.

#include "app/protocol/protocol.h"

#include <QtTest>

#include <vector>

// Checks CalculCrc against known values, then the two functions that build on it: requestFrame,
// which fills a request up to a fixed body and closes it with the CRC, and appendCrc, which adds
// the CRC to a reply of any length. Rows with no CRC written out take it from crcOf, so a mistake
// in the tested code cannot confirm itself. Both builders are also held to one property of the
// CRC: run over data followed by its own CRC, low byte first, it gives 0.
class TestCrc : public QObject {
    Q_OBJECT

    // The two CRC bytes of bytes, low byte first, worked out bit by bit apart from the
    // code under test.
    static QByteArray crcOf(const QByteArray& bytes) {
        // This is the Modbus CRC-16: it starts from 0xFFFF and shifts right, with 0xA001 as the
        // reversed polynomial.
        std::uint16_t crc = 0xFFFF;
        for (const char c : bytes) {
            // Without the cast, a byte such as F0 could be sign-extended where char is signed and
            // would change the high half of the CRC.
            crc ^= std::uint8_t(c);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
        }
        // Low byte first: 0x4B37 becomes 37 4B.
        return QByteArray(1, char(crc & 0xFF)) + char(crc >> 8);
    }

private slots:
    void calculCrc_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected"); // 16-bit pattern
        // With no byte to process, the starting value comes back unchanged.
        QTest::newRow("nothing") << QByteArray() << 0 << 0xFFFF;
        QTest::newRow("check string") << QByteArray("123456789") << 9 << 0x4B37;
        // The version request ends with 5B F1: its CRC, low byte first.
        QTest::newRow("version request")
            << QByteArray::fromHex("F00000000000000000000000000000") << 14 << 0xF15B;
        // The count decides, not the size of the array: xyz is left out and the result is that of
        // the check string.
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
        // CalculCrc returns a signed 16-bit value, so a pattern such as 0xF15B would come out
        // negative; both sides are compared as unsigned.
        QCOMPARE(std::uint16_t(CalculCrc(data, count)), std::uint16_t(expected));
    }

    void requestFrame_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("frame");
        // One request byte and 13 zeros make the body of 14; with the CRC 0xF15B sent as 5B F1,
        // the frame has 16 bytes.
        QTest::newRow("version request")
            << QByteArray::fromHex("F0")
            << QByteArray::fromHex("F0") + QByteArray(13, '\0') + QByteArray::fromHex("5BF1");
        // An empty request still gives a frame of full length, with a CRC over 14 zeros.
        QTest::newRow("no byte at all")
            << QByteArray()
            << QByteArray::fromHex("0000000000000000000000000000") + crcOf(QByteArray(14, '\0'));
        QTest::newRow("a full body")
            << QByteArray::fromHex("FE0102030405060708090A0B0C0D")
            << QByteArray::fromHex("FE0102030405060708090A0B0C0D") +
                   crcOf(QByteArray::fromHex("FE0102030405060708090A0B0C0D"));
        // Bytes past the body never reach the frame, nor its CRC.
        QTest::newRow("bytes past the body left out")
            << QByteArray::fromHex("FE0102030405060708090A0B0C0DAABBCC")
            << QByteArray::fromHex("FE0102030405060708090A0B0C0D") +
                   crcOf(QByteArray::fromHex("FE0102030405060708090A0B0C0D"));
    }
    void requestFrame() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, frame);
        const auto built = protocol::requestFrame(
            reinterpret_cast<const std::uint8_t*>(request.constData()), int(request.size()));
        const QByteArray got(reinterpret_cast<const char*>(built.data()), qsizetype(built.size()));
        // Compared as spaced hex, so that a failure prints readable bytes.
        QCOMPARE(got.toHex(' '), frame.toHex(' '));
        // RequestLength takes in the two CRC bytes; over the body alone the result would be the
        // CRC itself, not 0.
        QCOMPARE(CalculCrc(built.data(), protocol::RequestLength), std::int16_t(0));
    }

    void appendCrc_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("check string") << QByteArray("123456789") << QByteArray("123456789\x37\x4B");
        // Nothing to run over leaves the starting value 0xFFFF, so even an empty reply gains two
        // bytes.
        QTest::newRow("empty reply") << QByteArray() << QByteArray("\xFF\xFF");
        QTest::newRow("version reply")
            << QByteArray::fromHex("F003180B00")
            << QByteArray::fromHex("F003180B00") + crcOf(QByteArray::fromHex("F003180B00"));
    }
    void appendCrc() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, sent);
        // The same bytes whatever container holds the reply.
        QByteArray asBytes = reply;
        // The CRC is added in place, which is why a copy is passed: reply must stay as it was for
        // the vector below.
        protocol::appendCrc(asBytes);
        QCOMPARE(asBytes.toHex(' '), sent.toHex(' '));
        std::vector<std::uint8_t> asVector(reply.begin(), reply.end());
        protocol::appendCrc(asVector);
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(asVector.data()), qsizetype(asVector.size()))
                .toHex(' '),
            sent.toHex(' '));
        QCOMPARE(CalculCrc(asVector.data(), int(asVector.size())), std::int16_t(0));
    }
};

QTEST_GUILESS_MAIN(TestCrc)
#include "tst_crc.moc"
