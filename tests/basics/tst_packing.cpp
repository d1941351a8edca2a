// Device-type names, little-endian byte packing, the low and high byte of a value and locale
// queries.

#include "app/basics/bytepacking.h"
#include "app/basics/devicetypes.h"
#include "app/basics/localeinfo.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <limits>

// Checks device names, conversions between numbers and little-endian bytes, and locale queries,
// with a table of rows for each. The 32-bit form is checked in both directions on the same rows;
// the 16-bit form has separate tables, since packing takes a double and accepts signed and
// unsigned values, while reading gives a signed one. The locale rows change the default QLocale of
// the whole process, and cleanup() puts the C locale back after each row, even when a check has
// failed.
class TestPacking : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void names_data();
    void names();
    void longs_data();
    void longs();
    void bytesToLong_data();
    void bytesToLong();
    void integers_data();
    void integers();
    void bytesToInteger_data();
    void bytesToInteger();
    void localeInfo_data();
    void localeInfo();
    void octets_data();
    void octets();
};

// The transmitter flag matters for some codes only: codes 1 and 19 change their name with it, code
// 2 keeps the same one. Codes outside the known set, 0 and negative ones included, give the
// generic name.
void TestPacking::names_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("transmitter");
    QTest::addColumn<QString>("name");

    // Qt Test stores a plain string literal as a QString, which is why these rows fit the QString
    // column without a conversion.
    QTest::newRow("1") << 1 << false << "Pellux";
    QTest::newRow("1 transmitter") << 1 << true << "Z907QR";
    QTest::newRow("2 transmitter: same") << 2 << true << "Dunmar L1";
    QTest::newRow("5") << 5 << false << "Sennet";
    QTest::newRow("6") << 6 << false << "Tarvix";
    QTest::newRow("7") << 7 << false << "Tarvix PB";
    QTest::newRow("8") << 8 << false << "Quelm";
    QTest::newRow("9") << 9 << true << "Quelm PB";
    QTest::newRow("13") << 13 << false << "Corvane";
    QTest::newRow("14 empty") << 14 << false << "";
    QTest::newRow("14 transmitter empty") << 14 << true << "";
    QTest::newRow("16") << 16 << false << "Dunmar12-24";
    QTest::newRow("17 unknown") << 17 << false << "Generic Nolvane";
    QTest::newRow("18") << 18 << false << "Pemrow";
    QTest::newRow("19") << 19 << false << "Pellux 33";
    QTest::newRow("19 transmitter") << 19 << true << "Z907WQR";
    QTest::newRow("20 transmitter") << 20 << true << "Z907WQR";
    QTest::newRow("21 unknown") << 21 << false << "Generic Nolvane";
    QTest::newRow("23") << 23 << false << "VUD-UDO";
    QTest::newRow("24") << 24 << true << "Tarvix-34";
    QTest::newRow("0 unknown") << 0 << false << "Generic Nolvane";
    QTest::newRow("25 unknown") << 25 << true << "Generic Nolvane";
    QTest::newRow("negative unknown") << -6 << false << "Generic Nolvane";
}

void TestPacking::names() {
    QFETCH(int, code);
    QFETCH(bool, transmitter);
    QFETCH(QString, name);
    QCOMPARE(NomEquipement(code, transmitter), name);
}

void TestPacking::longs_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<Octets>("bytes");

    QTest::newRow("-1") << -1 << Octets{0xFF, 0xFF, 0xFF, 0xFF};
    // 258 is 0x0102, so the low byte 2 comes first and 1 second.
    QTest::newRow("258") << 258 << Octets{0x02, 0x01, 0x00, 0x00};
    QTest::newRow("300") << 300 << Octets{0x2C, 0x01, 0x00, 0x00};
    QTest::newRow("0") << 0 << Octets{0, 0, 0, 0};
    // The sign bit sits in the last byte, 0x80; with the next row this covers both ends of the
    // range.
    QTest::newRow("most negative")
        << std::numeric_limits<int>::min() << Octets{0x00, 0x00, 0x00, 0x80};
    QTest::newRow("largest") << std::numeric_limits<int>::max() << Octets{0xFF, 0xFF, 0xFF, 0x7F};
}

void TestPacking::longs() {
    QFETCH(int, value);
    QFETCH(Octets, bytes);
    // One row serves both directions, so every value here must survive packing and reading
    // unchanged.
    QCOMPARE(LongVersOctets(value), bytes);
    QCOMPARE(OctetsVersLong(bytes), value);
}

// Reading needs exactly four bytes; shorter, longer and empty arrays give 0. A caller cannot tell
// that 0 from a stored zero.
void TestPacking::bytesToLong_data() {
    QTest::addColumn<Octets>("bytes");
    QTest::addColumn<int>("value");

    QTest::newRow("3 bytes") << Octets{0x01, 0x02, 0x03} << 0;
    QTest::newRow("5 bytes") << Octets{0x01, 0x02, 0x03, 0x04, 0x05} << 0;
    QTest::newRow("empty") << Octets{} << 0;
}

void TestPacking::bytesToLong() {
    QFETCH(Octets, bytes);
    QFETCH(int, value);
    QCOMPARE(OctetsVersLong(bytes), value);
}

void TestPacking::integers_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<Octets>("bytes");

    // -1 and 65535 share the bytes FF FF, so the packed form does not say whether the value was
    // signed.
    QTest::newRow("-1") << -1.0 << Octets{0xFF, 0xFF};
    QTest::newRow("65535") << 65535.0 << Octets{0xFF, 0xFF};
    QTest::newRow("256") << 256.0 << Octets{0x00, 0x01};
    QTest::newRow("-32768") << -32768.0 << Octets{0x00, 0x80};
    // Halves go to the even neighbour: 1234.5 becomes 1234, which is 4 * 256 + 210, while 255.5
    // becomes 256 and carries into the high byte.
    QTest::newRow("1234.5 to even") << 1234.5 << Octets{210, 4};
    QTest::newRow("255.5 to even") << 255.5 << Octets{0, 1};
    QTest::newRow("0.5 to even") << 0.5 << Octets{0, 0};
    // 70000 is 0x11170. The low byte 0x70 (112) is kept, but the rest, 273, does not fit in a byte
    // and the high byte becomes 0.
    QTest::newRow("high byte beyond 255") << 70000.0 << Octets{112, 0};
    // Negative values wrap instead: -40000 + 65536 = 25536 = 0x63C0, so C0 then 63. The next row
    // wraps twice: -70000 + 131072 = 61072 = 0xEE90.
    QTest::newRow("below -32768: low 16 bits") << -40000.0 << Octets{0xC0, 0x63};
    QTest::newRow("far below") << -70000.0 << Octets{0x90, 0xEE};
    // Values far outside any integer range, and NaN, give two zero bytes.
    QTest::newRow("huge") << 1e30 << Octets{0, 0};
    QTest::newRow("not a number") << std::nan("") << Octets{0, 0};
}

void TestPacking::integers() {
    QFETCH(double, value);
    QFETCH(Octets, bytes);
    QCOMPARE(EntierVersOctets(value), bytes);
}

// The two bytes are read as signed, so a packed 65535 comes back as -1. Any length other than two
// gives 0.
void TestPacking::bytesToInteger_data() {
    QTest::addColumn<Octets>("bytes");
    QTest::addColumn<int>("value");

    QTest::newRow("00 80") << Octets{0x00, 0x80} << -32768;
    QTest::newRow("FF 7F") << Octets{0xFF, 0x7F} << 32767;
    QTest::newRow("FF FF") << Octets{0xFF, 0xFF} << -1;
    QTest::newRow("2C 01") << Octets{0x2C, 0x01} << 300;
    QTest::newRow("4 bytes") << Octets{0x01, 0x02, 0x03, 0x04} << 0;
    QTest::newRow("1 byte") << Octets{0x01} << 0;
}

void TestPacking::bytesToInteger() {
    QFETCH(Octets, bytes);
    QFETCH(int, value);
    // The cast matches the int column, as QCOMPARE does not mix types.
    QCOMPARE(int(OctetsVersEntier(bytes)), value);
}

void TestPacking::localeInfo_data() {
    QTest::addColumn<QString>("locale"); // the program's locale
    QTest::addColumn<int>("lcid");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");

    // This identifier stands for whatever default QLocale the program has set, so the same query
    // gives "." under C and "," under fr_FR.
    const int system = systemDefaultLcid();
    QTest::newRow("system, C") << "C" << system << int(LOCALE_SMONDECIMALSEP) << ".";
    QTest::newRow("system, comma locale") << "fr_FR" << system << int(LOCALE_SMONDECIMALSEP) << ",";
    QTest::newRow("system, decimal") << "de_DE" << system << int(LOCALE_SDECIMAL) << ",";
    QTest::newRow("user default") << "fr_FR" << int(LOCALE_USER_DEFAULT)
                                  << int(LOCALE_SMONDECIMALSEP) << ",";
    // An explicit identifier must ignore the program's locale. The rows pair opposites to prove
    // it: French asked under C gives a comma, US English asked under fr_FR gives a point.
    QTest::newRow("named locale") << "C" << 0x040C << int(LOCALE_SMONDECIMALSEP) << ",";
    QTest::newRow("named locale, point") << "fr_FR" << 0x0409 << int(LOCALE_SMONDECIMALSEP) << ".";
    QTest::newRow("language code") << "C" << 0x0407 << int(LOCALE_SISO639LANGNAME) << "de";
    QTest::newRow("short date") << "C" << 0x040C << int(LOCALE_SSHORTDATE) << "dd/MM/yyyy";
    QTest::newRow("invariant") << "fr_FR" << int(LOCALE_INVARIANT) << int(LOCALE_SDECIMAL) << ".";
    // An unknown locale or an unknown query type gives an empty text, not a fallback to the
    // default locale.
    QTest::newRow("unknown locale") << "C" << 0x1234 << int(LOCALE_SMONDECIMALSEP) << "";
    QTest::newRow("unknown type") << "C" << system << 0x7777 << "";
}

void TestPacking::localeInfo() {
    QFETCH(QString, locale);
    QFETCH(int, lcid);
    QFETCH(int, type);
    QFETCH(QString, expected);
    // Has to come before the query, which reads the default locale; cleanup() undoes it.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(LitInfoLocale(lcid, type), expected);
}

void TestPacking::octets_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("0") << 0.0 << 0 << 0;
    QTest::newRow("258") << 258.0 << 2 << 1;
    QTest::newRow("65535") << 65535.0 << 255 << 255;
    QTest::newRow("-1") << -1.0 << 255 << 255;
    // -256 is 0xFF00 in 16 bits, so the low byte is 0 and the high byte 255.
    QTest::newRow("-256") << -256.0 << 0 << 255;
    QTest::newRow("-32768") << -32768.0 << 0 << 128;
    QTest::newRow("2.5 to even") << 2.5 << 2 << 0;
    QTest::newRow("3.5 to even") << 3.5 << 4 << 0;
    // Rounding comes before the split: 255.5 becomes 256, so both bytes change together. Rounding
    // each byte by itself would not give 0 and 1.
    QTest::newRow("255.5 to even") << 255.5 << 0 << 1;
    // 0xF15B held in a signed 16-bit number is -3749; the split must still return the original
    // bytes 5B and F1.
    QTest::newRow("a CRC as signed") << double(std::int16_t(0xF15B)) << 0x5B << 0xF1;
}

void TestPacking::octets() {
    QFETCH(double, value);
    QFETCH(int, low);
    QFETCH(int, high);
    QCOMPARE(OctetFaible(value), low);
    QCOMPARE(OctetFort(value), high);
}

QTEST_GUILESS_MAIN(TestPacking)
#include "tst_packing.moc"
