// The parameter file reader: the Windows profile rules, the chip sections and the unlock
// sequence.

#include "loader/parameters/parameterfile.h"
#include "platform/ui/desktop.h"
#include "tests/support/loaderfixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using loader::ProfileFile;

// Feeds small profile texts to the parameter file reader and compares what comes back: single
// values, key lists, a chip's memory limits and a three-byte unlock sequence. The table-driven
// tests parse text held in memory, so each row stands alone and needs no file. One test goes
// through the real path instead: it points the program folder at a temporary directory and checks
// the reader before and after a file appears there. Refusals are checked by the absence of a
// result together with the wording of the message.
class tst_parameterfile : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data: that one runs first and
    // fills the table, then the test runs once per row.
    void lookup_data();
    void lookup();
    void keysInFileOrder();
    void readsTheFileBesideTheProgram();
    void chipSection_data();
    void chipSection();
    void unlockSequence_data();
    void unlockSequence();
};

void tst_parameterfile::lookup_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QByteArray boot = "[PIC18FBOOT]\r\nprogmem=progmem.txt\r\n";
    QTest::newRow("plain") << boot << "PIC18FBOOT"
                           << "progmem"
                           << "progmem.txt";
    QTest::newRow("section case") << boot << "pic18fBoot"
                                  << "progmem"
                                  << "progmem.txt";
    QTest::newRow("key case") << QByteArray("[A]\nProgMem=x\n") << "a"
                              << "PROGMEM"
                              << "x";
    // Blanks are trimmed inside the brackets as well as around the line, the key and the value, so
    // "[ Dunmar ]" answers to DUNMAR.
    QTest::newRow("blanks and tabs around")
        << QByteArray("  [ Dunmar ]  \n \t CmdLen \t=\t  9  \n") << "DUNMAR"
        << "cmdlen"
        << "9";
    QTest::newRow("LF only") << QByteArray("[A]\nk=v\n[B]\nk=w") << "b"
                             << "k"
                             << "w";
    QTest::newRow("first section wins") << QByteArray("[A]\nk=1\n[a]\nk=2\nother=3\n") << "A"
                                        << "k"
                                        << "1";
    // The search ends with the first section of a matching name. Here "other" stands only in the
    // second one, so it reads as empty; the two are not merged.
    QTest::newRow("later duplicate section not searched")
        << QByteArray("[A]\nk=1\n[a]\nother=3\n") << "A"
        << "other"
        << "";
    QTest::newRow("first key wins") << QByteArray("[A]\nk=1\nK=2\n") << "A"
                                    << "k"
                                    << "1";
    // The line splits at its first equals sign: "k = a=b " gives key "k" and, once trimmed, value
    // "a=b".
    QTest::newRow("value keeps its inner equals") << QByteArray("[A]\nk = a=b \n") << "A"
                                                  << "k"
                                                  << "a=b";
    // A matching pair of quotes is removed after trimming, which is how a value can keep leading
    // and trailing blanks.
    QTest::newRow("quotes dropped") << QByteArray("[A]\nk=\" a b \"\n") << "A"
                                    << "k"
                                    << " a b ";
    QTest::newRow("unmatched quote kept") << QByteArray("[A]\nk=\"ab\n") << "A"
                                          << "k"
                                          << "\"ab";
    // The value is 60 characters long and only the first 49 come back, without any error.
    QTest::newRow("cut to 49") << QByteArray("[A]\nk=" + QByteArray(60, 'x') + "\n") << "A"
                               << "k" << QString(49, 'x');
    QTest::newRow("missing section") << boot << "DEVICELIST"
                                     << "progmem"
                                     << "";
    QTest::newRow("missing key") << boot << "PIC18FBOOT"
                                 << "eedata"
                                 << "";
    // An empty name finds nothing, even though the text holds a section headed "[]".
    QTest::newRow("empty section name") << QByteArray("[]\nk=v\n") << ""
                                        << "k"
                                        << "";
    QTest::newRow("key before any section") << QByteArray("k=v\n[A]\n") << "A"
                                            << "k"
                                            << "";
    QTest::newRow("comment is no key") << QByteArray("[A]\n;k=v\n") << "A"
                                       << ";k"
                                       << "";
    // The bare "k" already counts as the first match, so the lookup stops there with an empty
    // value and never reaches "k=v".
    QTest::newRow("key without equals reads empty") << QByteArray("[A]\nk\nk=v\n") << "A"
                                                    << "k"
                                                    << "";
    // The three mark bytes stand before the "[". Unless they are skipped, the first line does not
    // start with a bracket and section A is lost.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[A]\nk=v\n") << "A"
                                     << "k"
                                     << "v";
    // The length is given because the text holds a NUL: without it QByteArray would stop copying
    // there and the row would lose "cd". The 12 counts the NUL and the final line end.
    QTest::newRow("NUL ends the value") << QByteArray("[A]\nk=ab\0cd\n", 12) << "A"
                                        << "k"
                                        << "ab";
}

void tst_parameterfile::lookup() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString value = ProfileFile::parse(ini).ReadIniValue(section, key);
    // A null QString equals an empty one, so rows that expect "" accept either for a missing
    // section or key.
    QCOMPARE(value, expected);
    QVERIFY(!value.isNull() || expected.isEmpty());
}

void tst_parameterfile::keysInFileOrder() {
    const ProfileFile file =
        ProfileFile::parse("[DEVICELIST]\n; codes\n1361=A\n96 = B\n[devicelist]\n7=C\n");
    // Order is that of the file, where a numeric sort would put 96 first. The comment line yields
    // no key, and 7 is absent because it belongs to the second section of that name.
    QCOMPARE(file.keys(QStringLiteral("devicelist")), QStringList({"1361", "96"}));
    QVERIFY(file.keys(QStringLiteral("NONE")).isEmpty());
}

void tst_parameterfile::readsTheFileBesideTheProgram() {
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    // Checked before the file is created: a missing file is reported here, while a lookup simply
    // gives an empty value.
    QVERIFY(loader::IniFileMissing());
    QCOMPARE(loader::ReadIniValue(QStringLiteral("TARVIX"), QStringLiteral("TARGET")), QString());

    QFile file(folder.filePath(QStringLiteral("Programmer.INI")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fixtures::parameterFile());
    // Closing flushes the buffered text to disk; the calls below open the file by its path and
    // could otherwise find it incomplete.
    file.close();
    QCOMPARE(loader::parameterFilePath(), folder.filePath(QStringLiteral("Programmer.INI")));
    QVERIFY(!loader::IniFileMissing());
    QCOMPARE(loader::ReadIniValue(QStringLiteral("tarvix"), QStringLiteral("target")),
             QStringLiteral("PIC18F6722"));
    // The setting outlasts this function, but the temporary folder is deleted on return, so it
    // must not stay selected for later tests.
    platform::setProgramFolder(QString());
}

void tst_parameterfile::chipSection_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("error"); // part of the message; empty = accepted

    // The two range limits are hexadecimal and the other three numbers decimal. The refused rows,
    // except the last, change one line of this text, so just one rule is broken at a time. A write
    // block of 0 is allowed, unlike an erase block of 0.
    const QByteArray good = "pmrangelow=200\npmrangehigh=1FFFF\nbytesperaddr=2\neraseblock=64\n"
                            "writeblock=0\n";
    QTest::newRow("good") << good << "";
    QTest::newRow("lower-case hex") << QByteArray(good).replace("1FFFF", "1ffff") << "";
    QTest::newRow("erase block 0") << QByteArray(good).replace("eraseblock=64", "eraseblock=0")
                                   << "eraseblock must be a number from 1 to 255";
    QTest::newRow("erase block 256")
        << QByteArray(good).replace("eraseblock=64", "eraseblock=256") << "eraseblock must be";
    QTest::newRow("bytes per address 0")
        << QByteArray(good).replace("bytesperaddr=2", "bytesperaddr=0") << "bytesperaddr must be";
    QTest::newRow("write block missing") << QByteArray(good).replace("writeblock=0", "")
                                         << "writeblock must be a number from 0 to 255";
    // 20000 is one above the upper limit 1FFFF. The message names pmrangehigh, although the row
    // changed pmrangelow.
    QTest::newRow("low above high")
        << QByteArray(good).replace("pmrangelow=200", "pmrangelow=20000")
        << "pmrangehigh must be at least pmrangelow";
    QTest::newRow("not hexadecimal")
        << QByteArray(good).replace("pmrangelow=200", "pmrangelow=0x200")
        << "pmrangelow must be hexadecimal digits";
    // 1000000 is FFFFFF plus one, the smallest value that no longer fits in 24 bits.
    QTest::newRow("beyond 24 bits")
        << QByteArray(good).replace("pmrangehigh=1FFFF", "pmrangehigh=1000000")
        << "pmrangehigh must be hexadecimal digits from 0 to FFFFFF";
    // Both limits are absent, and the message must name the lower one.
    QTest::newRow("range missing")
        << QByteArray("bytesperaddr=1\neraseblock=1\nwriteblock=1\n") << "pmrangelow must be";
}

void tst_parameterfile::chipSection() {
    QFETCH(QByteArray, section);
    QFETCH(QString, error);
    const ProfileFile file = ProfileFile::parse("[CHIP]\n" + section);
    QString message;
    const auto chip = loader::readChipSection(file, QStringLiteral("CHIP"), &message);
    if (error.isEmpty()) {
        QVERIFY2(chip.has_value(), qPrintable(message));
        // Both accepted rows must give these same numbers: "200" is read as 0x200, which is 512,
        // while "64" stays decimal.
        QCOMPARE(chip->pmrangelow, 0x200);
        QCOMPARE(chip->pmrangehigh, 0x1FFFF);
        QCOMPARE(chip->bytesperaddr, 2);
        QCOMPARE(chip->eraseblock, 64);
        QCOMPARE(chip->writeblock, 0);
    } else {
        QVERIFY(!chip);
        QVERIFY2(message.contains(error), qPrintable(message));
        // Rows may quote only part of a message, so the opening that names the section and the
        // file is checked separately here.
        QVERIFY(message.startsWith(QLatin1String("Chip CHIP in PROGRAMMER.INI: ")));
    }
}

void tst_parameterfile::unlockSequence_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // hexadecimal of the three bytes; empty = refused
    QTest::newRow("shipped form") << "4B 5A C3"
                                  << "4b5ac3";
    // Groups are separated by any run of blanks, and a single digit is a whole byte: "0" becomes
    // 00, giving a5 00 ff.
    QTest::newRow("lower case, one digit, extra blanks") << " a5  0 ff "
                                                         << "a500ff";
    // The parsed line is "unlock=" with nothing after it, so the key exists but its value is
    // empty.
    QTest::newRow("missing") << ""
                             << "";
    QTest::newRow("two bytes") << "4B 5A"
                               << "";
    QTest::newRow("four bytes") << "4B 5A C3 00"
                                << "";
    // There are three groups, so the count is right; 1C3 is refused because it is 451, above the
    // 255 a byte can hold.
    QTest::newRow("not a byte") << "4B 5A 1C3"
                                << "";
    QTest::newRow("not hexadecimal") << "4B 5A G3"
                                     << "";
}

void tst_parameterfile::unlockSequence() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const ProfileFile file = ProfileFile::parse("[PIC18FBOOT]\nunlock=" + value.toUtf8() + "\n");
    QString error;
    const auto sequence = loader::readUnlockSequence(file, &error);
    if (expected.isEmpty()) {
        QVERIFY(!sequence);
        QVERIFY(error.contains(QLatin1String("unlock")));
    } else {
        QVERIFY(sequence);
        // toHex writes lower-case digits, which is why the expected strings are in lower case
        // whatever the case of the input.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sequence->data()), 3).toHex(),
                 expected.toLatin1());
    }
}

// Starts the tests with a core application only, so no display is needed. The moc include must
// follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_parameterfile)
#include "tst_parameterfile.moc"
