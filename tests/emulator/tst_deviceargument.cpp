// The emulator's device arguments.

#include "emulator/emulator.h"

#include <QtTest>

// Feeds device argument texts to emu::parseDeviceArgument and checks both outcomes: a filled
// config, or an empty result with a message. Each _data slot builds a table, and Qt Test runs the
// slot of the same name without the suffix once for each row, fetching the columns by name. The
// accepted rows pin defaults and number formats, and the refused rows sit mostly just outside a
// limit. The fault keys need no table and are checked directly.
class TestDeviceArgument : public QObject {
    Q_OBJECT

private slots:
    // Keys a row leaves out pin the defaults: id 7, type 24, version 3.11 and serial 12345.
    void accepted_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("id");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("serial");
        QTest::newRow("all keys") << "id=9,type=6,version=2.70,serial=-5" << 9u << 6 << 270 << -5;
        QTest::newRow("defaults") << "id=12" << 12u << 24 << 311 << 12345;
        QTest::newRow("any order, blanks")
            << " serial = 77 , VERSION=3.05,type=8" << 7u << 8 << 305 << 77;
        // The digits after the point are not read as a plain number: 2.7 gives 270, not 207.
        QTest::newRow("one-digit minor is tenths") << "version=2.7" << 7u << 24 << 270 << 12345;
        // 4294967295 is 2^32 - 1, which an int cannot hold, so the id column is uint.
        QTest::newRow("largest id") << "id=4294967295" << 4294967295u << 24 << 311 << 12345;
    }
    void accepted() {
        QFETCH(QString, text);
        QFETCH(uint, id);
        QFETCH(int, type);
        QFETCH(int, version);
        QFETCH(int, serial);
        QString error;
        const auto config = emu::parseDeviceArgument(text, &error);
        // Leaves the slot when parsing failed, so the reads through config below always have a
        // value.
        QVERIFY2(config, qPrintable(error));
        QCOMPARE(config->id, id);
        QCOMPARE(config->type, type);
        QCOMPARE(config->versionNumber(), version);
        QCOMPARE(config->serial, serial);
    }

    void faults() {
        const auto config = emu::parseDeviceArgument("silent,corrupt=2,short=4");
        QVERIFY(config);
        QVERIFY(config->silent);
        QCOMPARE(config->corruptReplies, 2);
        QCOMPARE(config->shortReply, 4);
        // A bare "silent" switches the fault on, while "silent=0" is valid text that leaves it
        // off.
        QVERIFY(!emu::parseDeviceArgument("silent=0")->silent);
        QCOMPARE(emu::parseDeviceArgument("late=3")->lateReplyAfter, 3);
        QCOMPARE(emu::parseDeviceArgument("unprompted=0")->unpromptedAfter, 0);
    }

    // The message names the argument and what is wrong with it.
    void refused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << ""
                               << "empty";
        QTest::newRow("id 0") << "id=0"
                              << "id must";
        // 2^32, one above the largest id that accepted_data takes.
        QTest::newRow("id too large") << "id=4294967296"
                                      << "id must";
        QTest::newRow("id not a number") << "id=x7"
                                         << "\"x7\"";
        QTest::newRow("negative id") << "id=-7"
                                     << "id must";
        QTest::newRow("type too large") << "type=256"
                                        << "type must";
        QTest::newRow("version without minor") << "version=3"
                                               << "version must";
        QTest::newRow("version with three decimals") << "version=3.111"
                                                     << "version must";
        QTest::newRow("version major too large") << "version=256.00"
                                                 << "version must";
        // 2^31, one more than a signed 32-bit int can hold.
        QTest::newRow("serial too large") << "serial=2147483648"
                                          << "serial must";
        QTest::newRow("unknown key") << "id=7,colour=red"
                                     << "unknown key \"colour\"";
        QTest::newRow("key without value") << "id"
                                           << "\"id\" is not key=value";
        // Two commas in a row make an empty part, which is refused rather than skipped.
        QTest::newRow("empty part") << "id=7,,type=6"
                                    << "\"\" is not key=value";
        QTest::newRow("silent with a word") << "silent=yes"
                                            << "silent";
        QTest::newRow("corrupt negative") << "corrupt=-1"
                                          << "corrupt";
        // Each key is valid alone, as faults() shows; only the pair is refused.
        QTest::newRow("late and unprompted") << "late=1,unprompted=2"
                                             << "late and unprompted";
    }
    void refused() {
        QFETCH(QString, text);
        QFETCH(QString, why);
        QString error;
        QVERIFY(!emu::parseDeviceArgument(text, &error));
        // The message must quote the whole argument, not just the faulty key, and also give the
        // reason.
        QVERIFY2(error.contains("\"" + text + "\"") && error.contains(why), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestDeviceArgument)
#include "tst_deviceargument.moc"
