// The Intel HEX check, the conversion into region texts and the region files on disk.

#include "loader/hexfile.h"
#include "loader/hextoregionfiles.h"
#include "platform/ui/desktop.h"
#include "tests/support/fakedesktop.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/loaderfixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <sys/stat.h>

using namespace fixtures;

namespace {

// A region line: address, then sixteen bytes (-1 for a position no byte filled).
QByteArray regionLine(int address, const QList<int>& sixteen) {
    // rightJustified pads but does not cut: 0x10 becomes "000010", and an address of more than six
    // digits would keep them all.
    QByteArray line = QByteArray::number(address, 16).toUpper().rightJustified(6, '0') + ' ';
    for (int b : sixteen)
        line += (b < 0 ? QByteArray("FF")
                       : QByteArray::number(b, 16).toUpper().rightJustified(2, '0')) +
                ' ';
    // The last byte keeps its blank before the line break, so a line has 6 + 1 + 16 * 3 + 2 = 57
    // characters.
    return line + "\r\n";
}

// Sixteen positions: count bytes from first placed at offset, the others unfilled.
QList<int> placed(int offset, const QList<int>& bytes) {
    // offset plus the number of bytes must not exceed 16, since the loop writes by index into a
    // list of that size.
    QList<int> line(16, -1);
    for (int i = 0; i < bytes.size(); ++i)
        line[offset + i] = bytes[i];
    return line;
}

// The marker text keeps a file that cannot be opened apart from an empty one, which gives an empty
// array.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The file is closed on return, so the loader reads the whole content afterwards. A failed QVERIFY
// ends only this helper.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Names without a folder; the loader puts them in the program folder, even when the HEX file lies
// elsewhere.
const loader::RegionFileNames names{"progmem.txt", "eedata.txt", "userid.txt", "config.txt"};

} // namespace

// Follows a HEX file from text to disk: the check that gives one result code, the conversion into
// four region texts, and the writing of the region files. The early tests work on text in memory,
// the later ones on temporary folders that they set as the program folder. A file that fails the
// check gives its code without a box, while a failure after the check gives -1 and one box. In
// both cases the old region files must stay as they were.
class tst_hexfile : public QObject {
    Q_OBJECT
private slots:
    void hexPad_data();
    void hexPad();
    void check_data();
    void check();
    void checkFile();
    void sizeLimit();
    void addressOutside_data();
    void addressOutside();
    void convert_data();
    void convert();
    void failedCheckGivesNoRegions();
    void shortExtendedAddressIsADecodeError();
    void writesTheFourRegionFiles();
    void refusedFileTouchesNoRegionFile_data();
    void refusedFileTouchesNoRegionFile();
    void failureLeavesEveryOldFile_data();
    void failureLeavesEveryOldFile();
};

// The width is a minimum: 10 at width 6 gives 00000A, while 0x1234567 keeps its seven digits
// instead of losing the top one.
void tst_hexfile::hexPad_data() {
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("byte") << 255u << 2 << "FF";
    QTest::newRow("address") << 10u << 6 << "00000A";
    QTest::newRow("zero") << 0u << 2 << "00";
    QTest::newRow("wider than width kept whole") << 0x1234567u << 6 << "1234567";
}

void tst_hexfile::hexPad() {
    QFETCH(uint, value);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(loader::HexPad(value, width), expected);
}

// The code is 1 for a good text, -1 for an empty one, -3 for a bad record, -4 for a line with a
// wrong first character and -5 when no end record is found.
void tst_hexfile::check_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("expected");

    const QByteArray d = data(0x0000, counting(16));
    QTest::newRow("end record only") << endRecord << 1;
    QTest::newRow("data and end") << d + endRecord << 1;
    QTest::newRow("end without line break") << d + ":00000001FF" << 1;
    QTest::newRow("LF line ends") << QByteArray(d + endRecord).replace("\r\n", "\n") << 1;
    QTest::newRow("lower-case digits") << d.toLower() + endRecord << 1;
    // Lines that are empty or begin with a blank or a tab count as comments, whatever follows.
    QTest::newRow("blank and tab-led lines")
        << "\r\n  comment\r\n" + d + "\tnote\r\n\r\n" + endRecord << 1;
    // chopped(2) takes off the line break, so that the blanks stand directly after the checksum.
    QTest::newRow("blanks after the checksum") << d.chopped(2) + " \t\r\n" + endRecord << 1;
    // 255 is the most that the record's one-byte count can state.
    QTest::newRow("longest record") << data(0, counting(255)) + endRecord << 1;
    // Reading stops at the end record; otherwise the line "garbage" would give -4.
    QTest::newRow("anything after the end") << endRecord + "garbage\r\n:0100000001FF\r\n" << 1;

    QTest::newRow("empty file") << QByteArray() << -1;
    QTest::newRow("no end record") << d << -5;
    // Not the same as an empty file: there is content, but no end record in it.
    QTest::newRow("blank lines only") << QByteArray("\r\n\r\n") << -5;
    // The two characters before the line break are the checksum. The count 0x10 and the data 0 to
    // 15 (sum 0x78) add up to 0x88, so 78 is right and 00 is wrong.
    QTest::newRow("wrong checksum")
        << QByteArray(d).replace(d.size() - 4, 2, "00") + endRecord << -3;
    QTest::newRow("letter at line start") << "X" + d + endRecord << -4;
    QTest::newRow("digit at line start") << d + "0" + endRecord << -4;
    // The line start is right, so this is a bad record (-3) and not a bad start (-4).
    QTest::newRow("colon alone") << ":\r\n" + endRecord << -3;
    // A record shorter than its count says: the last data pairs and the checksum are missing,
    // and what is left happens to sum to zero.
    QTest::newRow("short record") << QByteArray(":02000000FE\r\n") + endRecord << -3;
    // Were G0 taken as 0, the sum would be 01 + 00 + FF = 0x100 and the record would pass, so the
    // digits themselves have to be checked.
    QTest::newRow("non-hex character") << QByteArray(":01000000G0FF\r\n") + endRecord << -3;
    QTest::newRow("sign inside a pair") << QByteArray(":01000000-1FF\r\n") + endRecord << -3;
    // A good record with one pair too many after it.
    QTest::newRow("more bytes than the count")
        << QByteArray(":0100000001FEAB\r\n") + endRecord << -3;
    // The sum is no help here: FF + 01 = 0x100 ends in zero. The record has to be refused for its
    // 256 data bytes against a count of 255.
    QTest::newRow("more than 255 data bytes")
        << ":FF000000" + QByteArray(256 * 2, '0') + "01\r\n" + endRecord << -3;
    // The first fault in the file decides: the checksum FE should be 00, which gives -3 before the
    // X could give -4.
    QTest::newRow("bad record stops before a bad start")
        << QByteArray(":00000000FE\r\nX\r\n") << -3;
}

// The conversion runs the same check itself, so both calls must give the same code for each row.
void tst_hexfile::check() {
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    QCOMPARE(int(loader::checkHexText(content)), expected);
    const loader::HexConversion conversion = loader::convertHexText(content);
    QCOMPARE(conversion.check, expected);
}

void tst_hexfile::checkFile() {
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    writeFile(folder.filePath("fw.hex"), data(0, {1, 2}) + endRecord);
    writeFile(folder.filePath("empty.hex"), QByteArray());
    QCOMPARE(int(loader::CheckHexFile(folder.filePath("fw.hex"))), 1);
    // A relative path names a file in the program folder.
    QCOMPARE(int(loader::CheckHexFile("fw.hex")), 1);
    // An empty file was read and has the code -1; -6 is for what cannot be read as a file at all,
    // such as a missing name or a folder.
    QCOMPARE(int(loader::CheckHexFile("empty.hex")), -1);
    QCOMPARE(int(loader::CheckHexFile("missing.hex")), -6);
    QCOMPARE(int(loader::CheckHexFile(folder.path())), -6);
    // A FIFO without a writer is no file to read, and does not hold the check.
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("fifo.hex")).constData(), 0600), 0);
    QCOMPARE(int(loader::CheckHexFile("fifo.hex")), -6);
    // The program folder is set for the whole process, and this one is deleted when the test
    // returns.
    platform::setProgramFolder(QString());
}

// A file is read only up to the size its reader allows.
void tst_hexfile::sizeLimit() {
    QTemporaryDir folder;
    const QByteArray content = data(0, {1, 2}) + endRecord;
    writeFile(folder.filePath("fw.hex"), content);
    QString cause;
    // The limit is inclusive: a file of exactly that size is read, and one byte less refuses it
    // with a cause that names the real size.
    QCOMPARE(loader::readHexFile(folder.filePath("fw.hex"), content.size(), &cause), content);
    QVERIFY(!loader::readHexFile(folder.filePath("fw.hex"), content.size() - 1, &cause));
    QVERIFY2(cause.startsWith(QString("It holds %1 bytes, more than").arg(content.size())),
             qPrintable(cause));
    // 128 KiB of program memory and three regions of 64 KiB, 15 characters a byte.
    QCOMPARE(loader::hexFileSizeLimit(0x20000), qint64(15) * (0x20000 + 3 * 0x10000));
}

// The first program-memory byte outside a chip's range, in the order of the file.
void tst_hexfile::addressOutside_data() {
    QTest::addColumn<QList<int>>("spans"); // first, last, ...
    QTest::addColumn<int>("outside");      // -1: none
    QTest::newRow("inside") << QList<int>{0x200, 0x20F, 0x1FFF0, 0x1FFFF} << -1;
    QTest::newRow("below") << QList<int>{0x200, 0x20F, 0x1F8, 0x207} << 0x1F8;
    QTest::newRow("over the top") << QList<int>{0x1FFF8, 0x20007} << 0x20000;
    QTest::newRow("above") << QList<int>{0x30000, 0x3000F} << 0x30000;
    QTest::newRow("first in the file wins")
        << QList<int>{0x30000, 0x3000F, 0x100, 0x10F} << 0x30000;
}

void tst_hexfile::addressOutside() {
    QFETCH(QList<int>, spans);
    QFETCH(int, outside);
    QList<loader::DataSpan> data;
    for (int i = 0; i + 1 < spans.size(); i += 2)
        data.append({std::uint32_t(spans[i]), std::uint32_t(spans[i + 1])});
    // Both limits belong to the range, as the row "inside" shows with bytes at 0x200 and at
    // 0x1FFFF.
    const auto found = loader::firstAddressOutside(data, 0x200, 0x1FFFF);
    QCOMPARE(found ? int(*found) : -1, outside);
}

// Each region text is made of lines that start at a multiple of 16, and a record is cut where it
// crosses such a border. The upper address picks the region: 0x0020 is the user ID, 0x0030 the
// configuration and 0x00F0 the EEPROM.
void tst_hexfile::convert_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("progmem");
    QTest::addColumn<QByteArray>("userid");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("eedata");

    const QList<int> sixteen = counting(16);
    const QByteArray none;
    QTest::newRow("aligned sixteen bytes make one line")
        << data(0x0010, sixteen) + endRecord << regionLine(0x10, sixteen) << none << none << none;
    QTest::newRow("same bytes at offset 8 touch two lines")
        << data(0x0018, sixteen) + endRecord
        << regionLine(0x10, placed(8, sixteen.mid(0, 8))) +
               regionLine(0x20, placed(0, sixteen.mid(8)))
        << none << none << none;
    QTest::newRow("short record filled with FF")
        << data(0x0005, {0xAA, 0xBB}) + endRecord << regionLine(0, placed(5, {0xAA, 0xBB})) << none
        << none << none;
    // Lines are not merged. Each record makes its own, so address 0x100 appears twice, and the FF
    // in one line stands where the other has data.
    QTest::newRow("records sharing a line give two lines")
        << data(0x0100, {1, 2}) + data(0x0104, {3}) + endRecord
        << regionLine(0x100, placed(0, {1, 2})) + regionLine(0x100, placed(4, {3})) << none << none
        << none;
    // Forty bytes from 0x08 end at 0x2F, which splits them into 8, 16 and 16.
    QTest::newRow("long record runs over three lines")
        << data(0x0008, counting(40)) + endRecord
        << regionLine(0, placed(8, counting(8))) + regionLine(0x10, counting(16, 8)) +
               regionLine(0x20, placed(0, counting(16, 24)))
        << none << none << none;
    // 0x001F is the last upper address before the user ID's 0x0020, and it still goes to program
    // memory with its full address 0x1FFFF0.
    QTest::newRow("upper address in program memory")
        << upper(0x001F) + data(0xFFF0, {9}) + endRecord << regionLine(0x1FFFF0, placed(0, {9}))
        << none << none << none;
    QTest::newRow("user id") << upper(0x0020) + data(0x0000, counting(8)) + endRecord << none
                             << regionLine(0x200000, placed(0, counting(8))) << none << none;
    QTest::newRow("configuration") << upper(0x0030) + data(0x0001, {0x0F, 0x1F}) + endRecord << none
                                   << none << regionLine(0x300000, placed(1, {0x0F, 0x1F})) << none;
    QTest::newRow("EEPROM without its upper part")
        << upper(0x00F0) + data(0x0012, {0x55}) + endRecord << none << none << none
        << regionLine(0x10, placed(2, {0x55}));
    // 0x0021 directly follows the user ID's upper address and is dropped all the same, so only the
    // exact value selects that region.
    QTest::newRow("other upper addresses dropped")
        << upper(0x0040) + data(0, {1}) + upper(0x0021) + data(0, {2}) + endRecord << none << none
        << none << none;
    // An upper address holds until the next one, so upper(0) is needed before data can go to
    // program memory again.
    QTest::newRow("back to program memory")
        << upper(0x0030) + data(0, {1}) + upper(0) + data(0x20, {2}) + endRecord
        << regionLine(0x20, placed(0, {2})) << none << regionLine(0x300000, placed(0, {1})) << none;
    // If the type 02 record counted, its segment 0x1000 would move the data by 0x10000; the line
    // staying at 0x30 shows that it does not.
    QTest::newRow("other record types skipped")
        << record(0x02, 0, {0x10, 0x00}) + record(0x03, 0, {0, 0, 0, 0}) +
               record(0x05, 0, {0, 0, 1, 0}) + data(0x30, {7}) + endRecord
        << regionLine(0x30, placed(0, {7})) << none << none << none;
    QTest::newRow("empty data record writes nothing")
        << data(0x40, {}) + endRecord << none << none << none << none;
    QTest::newRow("records after the end ignored")
        << data(0, {1}) + endRecord + data(0x10, {2}) + ":00000001FF\r\n"
        << regionLine(0, placed(0, {1})) << none << none << none;
}

void tst_hexfile::convert() {
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, progmem);
    QFETCH(QByteArray, userid);
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, eedata);
    const loader::HexConversion conversion = loader::convertHexText(hex);
    QCOMPARE(conversion.check, 1);
    QCOMPARE(conversion.decodeError, QString());
    QCOMPARE(conversion.regions.progmem, progmem);
    QCOMPARE(conversion.regions.userid, userid);
    QCOMPARE(conversion.regions.config, config);
    QCOMPARE(conversion.regions.eedata, eedata);
    // The count is of lines and not of distinct addresses, so two records that share a line count
    // as two.
    QCOMPARE(conversion.regions.progmemLines, int(progmem.count('\n')));
}

// The whole text is checked before the first record is converted, so a fault further down also
// holds back the good data above it.
void tst_hexfile::failedCheckGivesNoRegions() {
    // The data before the bad record is never converted.
    const loader::HexConversion conversion =
        loader::convertHexText(data(0, {1}) + ":0100000000\r\n" + endRecord);
    QCOMPARE(conversion.check, -3);
    QVERIFY(conversion.regions.progmem.isEmpty());
    QCOMPARE(conversion.regions.progmemLines, 0);
}

// The record is well formed and its checksum is right, so the check gives 1. Only decoding finds
// that an upper address needs two bytes, and it reports the line, counted from 1.
void tst_hexfile::shortExtendedAddressIsADecodeError() {
    const loader::HexConversion conversion =
        loader::convertHexText(data(0, {1}) + record(0x04, 0, {0x20}) + data(0, {2}) + endRecord);
    QCOMPARE(conversion.check, 1);
    QCOMPARE(
        conversion.decodeError,
        QStringLiteral("extended linear address record on line 2 holds 1 data bytes instead of 2"));
}

void tst_hexfile::writesTheFourRegionFiles() {
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    FakeDesktop fake;
    FakeDesktop::Installed installed(fake);

    // The HEX file below has no EEPROM data, so this older content must give way to an empty file.
    writeFile(folder.filePath("eedata.txt"), "older file\r\n");
    const QByteArray hex = data(0x0018, counting(16)) + upper(0x0030) + data(0x0002, {0x1F}) +
                           upper(0x0020) + data(0, {1}) + endRecord;
    writeFile(folder.filePath("TarVix_V3.11.hex"), hex);
    QCOMPARE(loader::HexToRegionFiles(folder.filePath("TarVix_V3.11.hex"), names), 2);
    QVERIFY(fake.boxes.isEmpty());
    const loader::RegionTexts texts = loader::convertHexText(hex).regions;
    QCOMPARE(readFile(folder.filePath("progmem.txt")), texts.progmem);
    QCOMPARE(readFile(folder.filePath("progmem.txt")).left(57),
             QByteArray("000010 FF FF FF FF FF FF FF FF 00 01 02 03 04 05 06 07 \r\n"));
    QCOMPARE(readFile(folder.filePath("config.txt")), regionLine(0x300000, placed(2, {0x1F})));
    QCOMPARE(readFile(folder.filePath("userid.txt")), regionLine(0x200000, placed(0, {1})));
    // Created anew, also when the region has no data.
    QCOMPARE(readFile(folder.filePath("eedata.txt")), QByteArray());
    // Only the four files and the HEX file: no temporary file left behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 5);

    // Without program data the conversion gives 0 lines.
    writeFile(folder.filePath("eeonly.hex"), upper(0xF0) + data(0, {1}) + endRecord);
    // Zero is a success here, as failures are negative. The lines that the first conversion wrote
    // to progmem.txt must be gone.
    QCOMPARE(loader::HexToRegionFiles("eeonly.hex", names), 0);
    QCOMPARE(readFile(folder.filePath("progmem.txt")), QByteArray());
    platform::setProgramFolder(QString());
}

// These codes are the same as those of the check and come back unchanged, with no box shown.
void tst_hexfile::refusedFileTouchesNoRegionFile_data() {
    QTest::addColumn<QByteArray>("hex"); // "<none>": no such file
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("bad checksum") << ":0100000000\r\n" + endRecord << -3;
    QTest::newRow("bad line start") << "X\r\n" + endRecord << -4;
    QTest::newRow("no end record") << data(0, {1}) << -5;
    QTest::newRow("missing file") << QByteArray("<none>") << -6;
}

void tst_hexfile::refusedFileTouchesNoRegionFile() {
    QFETCH(QByteArray, hex);
    QFETCH(int, expected);
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    FakeDesktop fake;
    FakeDesktop::Installed installed(fake);
    if (hex != "<none>")
        writeFile(folder.filePath("fw.hex"), hex);
    // With only this region file in place, the test can see both that an old file is kept and that
    // the other three are not created.
    writeFile(folder.filePath("progmem.txt"), "old\r\n");
    QCOMPARE(loader::HexToRegionFiles("fw.hex", names), expected);
    QVERIFY(fake.boxes.isEmpty());
    QCOMPARE(readFile(folder.filePath("progmem.txt")), QByteArray("old\r\n"));
    for (const char* other : {"eedata.txt", "userid.txt", "config.txt"})
        QVERIFY(!QFile::exists(folder.filePath(other)));
    platform::setProgramFolder(QString());
}

// The first column is a key that the test compares to arrange the failure. The second is only the
// start of the message, since the rest can differ from run to run, as with the temporary paths.
void tst_hexfile::failureLeavesEveryOldFile_data() {
    QTest::addColumn<QString>("setup"); // what goes wrong
    QTest::addColumn<QString>("box");   // start of the message
    QTest::newRow("folder cannot be written") << "missing folder"
                                              << "ERR 5/3 (cannot create ";
    QTest::newRow("configuration file cannot be replaced") << "config is a folder"
                                                           << "ERR 2/6 (cannot create ";
    QTest::newRow("region name outside the folder") << "bad name"
                                                    << "ERR 5/1 (region file name";
    QTest::newRow("record that cannot be decoded") << "decode"
                                                   << "ERR 13/99 (extended linear";
    QTest::newRow("full program folder") << "full"
                                         << "ERR 2/8 (cannot write ";
}

// The HEX file has a folder of its own. It stays readable when the program folder is missing, and
// the final listing of the program folder then holds nothing but progmem.txt.
void tst_hexfile::failureLeavesEveryOldFile() {
    QFETCH(QString, setup);
    QFETCH(QString, box);
    QTemporaryDir folder;
    QTemporaryDir hexFolder;
    FakeDesktop fake;
    FakeDesktop::Installed installed(fake);

    QByteArray hex = data(0, {1}) + endRecord;
    // An upper-address record without data passes the check and fails only in decoding, so this
    // case reaches the box instead of returning a code silently.
    if (setup == "decode")
        hex = record(0x04, 0, {}) + hex;
    writeFile(hexFolder.filePath("fw.hex"), hex);
    loader::RegionFileNames regionNames = names;
    QString programFolder = folder.path();
    if (setup == "missing folder")
        programFolder = folder.filePath("no/such/folder");
    // A folder in the place of one region file cannot be replaced by a file. That must also keep
    // progmem.txt from changing, so the files succeed or fail together. The last listing asks for
    // files only and leaves this folder out.
    if (setup == "config is a folder")
        QVERIFY(QDir(folder.path()).mkdir("config.txt"));
    // The name leads out of the program folder, and the check on the parent folder below makes
    // sure nothing was written there.
    if (setup == "bad name")
        regionNames.userid = "../userid.txt";
    writeFile(folder.filePath("progmem.txt"), "old\r\n");
    platform::setProgramFolder(programFolder);

    // The limit is set after the test has written its own files and lifted right after the call,
    // so that it affects the loader's writes alone.
    std::optional<FileSizeLimit> full;
    if (setup == "full")
        full.emplace(0);
    const std::int32_t lines = loader::HexToRegionFiles(hexFolder.filePath("fw.hex"), regionNames);
    full.reset();
    // An empty HEX file also gives -1, but without a box; the single box is what tells this
    // failure apart.
    QCOMPARE(lines, -1);
    QCOMPARE(fake.boxes.size(), 1);
    QVERIFY2(fake.boxes[0].text.startsWith(box), qPrintable(fake.boxes[0].text));
    QVERIFY(fake.boxes[0].text.endsWith(')'));
    QCOMPARE(fake.boxes[0].title, QStringLiteral("Programmer"));
    QCOMPARE(fake.boxes[0].icon, platform::Icon::Exclamation);
    QCOMPARE(readFile(folder.filePath("progmem.txt")), QByteArray("old\r\n"));
    QVERIFY(!QFile::exists(folder.filePath("eedata.txt")));
    QVERIFY(!QFile::exists(folder.filePath("../userid.txt")));
    // No temporary file is left behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"progmem.txt"});
    platform::setProgramFolder(QString());
}

// No test here makes a window, and the boxes go to the fake desktop, so an application object
// without a GUI is enough.
QTEST_GUILESS_MAIN(tst_hexfile)
#include "tst_hexfile.moc"
