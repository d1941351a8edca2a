// Counters, timing and alarm display against the emulated device: both generations, the
// time encodings and their one-time conversion, and the maintenance data.

#include "tests/support/devicepokes.h"
#include "tests/support/screenbench.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

namespace {

// A bench whose main window knows the device's firmware, as after a version read.
struct CounterBench : ScreenBench {
    // Builds a device at the given firmware and tells the main window about it. The default sup160
    // of 1 stands for firmware 1.60 or later, for which the alarms are read.
    explicit CounterBench(int firmware, int sup160 = 1)
        : ScreenBench({deviceAtFirmware(firmware)}) {
        // This comes before the flag is set, so that the row's sup160 is the value the readers
        // see.
        connectedToFirmware(firmware);
        // A row may give the flag another firmware would have set.
        probe.versionSup160() = sup160;
    }
    // The reader of the firmware's generation, counters part.
    void readCounters() {
        // The split is at 3.00: 301 and 311 go to the block reader, 270 to the byte reader. The
        // argument false asks the block reader for the counters without the maintenance data; the
        // byte reader has no such choice.
        if (screen.version_numerique >= 300)
            probe.afficheCompteursV3(false);
        else
            probe.afficheCompteursV2();
    }
    // The raw bytes of both times: action at 50 and 51, rest at 52 and 53, low byte first.
    QByteArray times() { return device().memory().mid(50, 4); }
    // Times in plain seconds, as firmware before 3.01 left them.
    void plainSeconds(int action, int rest) {
        // Marker 0 means "not converted yet". From 3.01 on, a counter read that finds it starts
        // the conversion, so a test that calls this expects writes or a refusal.
        device().poke(82, 0);
        poke16(device(), 50, action);
        poke16(device(), 52, rest);
    }
};

} // namespace

// Each test function builds its own bench, once per data row, so no device memory, marker or box
// text carries over from one row to the next.
class TestCounters : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a function with its rows by name: statistics_data() fills the table, then
    // statistics() runs once per row. Renaming one of the two without the other breaks the pair.
    void statistics_data();
    void statistics();
    void times_data();
    void times();
    void migration();
    void migrationNeedsGoodReads_data();
    void migrationNeedsGoodReads();
    void migrationStopsAtTheFirstFailedWrite_data();
    void migrationStopsAtTheFirstFailedWrite();
    void migrationOnlyWritesTimesThatFit_data();
    void migrationOnlyWritesTimesThatFit();
    void settings_data();
    void settings();
    void maintenance_data();
    void maintenance();
};

// Covers rounding and the scales. With 3.11 the raw temperatures and the current are in tenths:
// 250 gives 25 degrees Celsius, shown with 25 * 9 / 5 + 32 = 77 Fahrenheit, and 8005 gives 800.5,
// which rounds to the even 800. Zero Celsius leaves its side of the slash empty, hence " / 32".
void TestCounters::statistics_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("rawMax");
    QTest::addColumn<int>("rawMin");
    QTest::addColumn<int>("rawCurrent");
    QTest::addColumn<QStringList>("shown"); // mean, max, min, current
    QTest::newRow("3.11, mean 2.5 to even")
        << 311 << 10 << 25 << 250 << 0 << 8005 << QStringList{"2", "25 / 77", " / 32", "800"};
    // A count of 0 must give mean 0 rather than a division by zero. Below freezing the sign is
    // kept: -52 is -5.2, shown as -5, and its Fahrenheit value 22.64 rounds to 23.
    QTest::newRow("3.11, no command, frost")
        << 311 << 0 << 100 << -52 << -300 << 12 << QStringList{"0", "-5 / 23", "-30 / -22", "1"};
    // Here the raw values follow other scales: 504 is 25 degrees and 277 is 0. A negative count is
    // displayed as it stands, but the mean is 0.
    QTest::newRow("2.70, device scales")
        << 270 << -5 << 100 << 504 << 277 << 147 << QStringList{"0", "25 / 77", " / 32", "359"};
}

void TestCounters::statistics() {
    QFETCH(int, firmware);
    QFETCH(int, count);
    QFETCH(int, total);
    QFETCH(int, rawMax);
    QFETCH(int, rawMin);
    QFETCH(int, rawCurrent);
    QFETCH(QStringList, shown);
    CounterBench b(firmware);
    emu::Device& d = b.device();
    // The statistics lie back to back: two 32-bit values at 36 and 40, then three 16-bit ones at
    // 44, 46 and 48, right before the times at 50.
    poke32(d, 36, count);
    poke32(d, 40, total);
    poke16(d, 44, rawMax);
    poke16(d, 46, rawMin);
    poke16(d, 48, rawCurrent);
    b.readCounters();
    QVERIFY(b.desktop().boxes.isEmpty());
    QCOMPARE(b.screen.display().NbCommandesMoteur->text(), QString::number(count));
    QCOMPARE(b.screen.display().DureeTotaleCommande->text(), QString::number(total));
    // Gathered into one list so that a single comparison covers the four derived texts, in the
    // order of the "shown" column.
    const QStringList actual = {
        b.screen.display().DureeMoyenne->text(), b.screen.display().TempMax->text(),
        b.screen.display().TempMin->text(), b.screen.configuration().ValeurCourantMax->text()};
    QCOMPARE(actual, shown);
}

// The same raw numbers mean different things by firmware: 948 is 10 seconds from 3.01 on, but 948
// seconds on 2.70. The range captions change at the same boundary, not at the 3.00 boundary
// between the two readers.
void TestCounters::times_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("marker"); // byte 82
    QTest::addColumn<int>("rawAction");
    QTest::addColumn<int>("rawRepos");
    QTest::addColumn<QStringList>("shown"); // action, rest, their range captions
    const QStringList newRanges = {"0.3-300 secs", "0.7-300 secs"};
    const QStringList oldRanges = {"0-3600 secs", "0-3600 secs"};
    QTest::newRow("3.01 encoding")
        << 301 << 31 << 948 << 25 << QStringList{"10", "0.9"} + newRanges;
    QTest::newRow("3.01, below a second")
        << 301 << 31 << 71 << 13 << QStringList{"0.5", "0.7"} + newRanges;
    // Zero is a case of its own: it shows as 0, although a raw 13 already stands for 0.7 seconds.
    QTest::newRow("3.11, zero times") << 311 << 31 << 0 << 0 << QStringList{"0", "0"} + newRanges;
    // Marker 0 would start a conversion on 3.01. On 3.00 it must not, which the check for no
    // writes in times() proves.
    QTest::newRow("3.00, plain seconds, marker not used")
        << 300 << 0 << 10 << 5 << QStringList{"10", "5"} + oldRanges;
    QTest::newRow("2.70, plain seconds")
        << 270 << 31 << 948 << 25 << QStringList{"948", "25"} + oldRanges;
}

void TestCounters::times() {
    QFETCH(int, firmware);
    QFETCH(int, marker);
    QFETCH(int, rawAction);
    QFETCH(int, rawRepos);
    QFETCH(QStringList, shown);
    CounterBench b(firmware);
    emu::Device& d = b.device();
    d.poke(82, std::uint8_t(marker));
    poke16(d, 50, rawAction);
    poke16(d, 52, rawRepos);
    b.readCounters();
    const QStringList actual = {b.screen.configuration().ValeurAction->text(),
                                b.screen.configuration().ValeurRepos->text(),
                                b.screen.configuration().LabelRangeAction[0]->text(),
                                b.screen.configuration().LabelRangeAction[1]->text()};
    QCOMPARE(actual, shown);
    // Reading must leave the device untouched here: the rows from 3.01 on carry marker 31, already
    // converted, and the older firmware has no conversion.
    QVERIFY(b.writes().isEmpty());
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestCounters::migration() {
    // 3.01 is the first firmware with the new encoding, so plain seconds found on it are left over
    // from an older one.
    CounterBench b(301);
    emu::Device& d = b.device();
    b.plainSeconds(10, 0);
    b.readCounters();
    // "Converting" first, the action time (948), the rest time (0), then "done".
    QCOMPARE(b.writes(), (QStringList{"ff521e", "ff3303", "ff32b4", "ff3500", "ff3400", "ff521f"}));
    QCOMPARE(b.times(), QByteArray::fromHex("b4030000"));
    QCOMPARE(d.peek(82), 31);
    QCOMPARE(b.screen.configuration().ValeurAction->text(), QStringLiteral("10"));
    QCOMPARE(b.screen.configuration().ValeurRepos->text(), QStringLiteral("0"));
    QVERIFY(b.desktop().boxes.isEmpty());

    // Once converted, the times are decoded and never converted again.
    b.readCounters();
    // This relies on the first writes() having emptied the log, so that it holds the second read
    // alone.
    QVERIFY(b.writes().isEmpty());
    QCOMPARE(b.screen.configuration().ValeurAction->text(), QStringLiteral("10"));
    QCOMPARE(b.screen.configuration().ValeurRepos->text(), QStringLiteral("0"));
}

// The number is how many requests the device answers before it falls silent. With 3, the fourth
// request, the marker read, is the one that fails.
void TestCounters::migrationNeedsGoodReads_data() {
    QTest::addColumn<int>("answered");
    QTest::newRow("counter block lost") << 1;
    QTest::newRow("second block lost") << 2;
    QTest::newRow("marker read lost") << 3;
}

void TestCounters::migrationNeedsGoodReads() {
    QFETCH(int, answered);
    CounterBench b(301);
    emu::Device& d = b.device();
    b.plainSeconds(10, 5);
    const QByteArray before = b.times();
    d.silentAfter(answered);
    b.readCounters();
    QCOMPARE(b.desktop().boxes.size(), 1);
    // A conversion must not start from values that were not fully read, so any lost read leaves
    // both the times and marker 0 as they were, ready for a later try.
    QVERIFY(b.writes().isEmpty());
    d.setSilent(false);
    QCOMPARE(b.times(), before);
    QCOMPARE(d.peek(82), 0);
}

// A lost write is tried three times, then the sequence ends. For example, 7 answers cover the 4
// reads, the marker and the two action bytes, so the first rest byte, ff3501, is the one repeated.
void TestCounters::migrationStopsAtTheFirstFailedWrite_data() {
    QTest::addColumn<int>("answered"); // 4 reads, then the writes
    QTest::addColumn<QStringList>("written");
    QTest::newRow("marker write lost") << 4 << QStringList{"ff521e", "ff521e", "ff521e"};
    QTest::newRow("action write lost") << 5 << QStringList{"ff521e", "ff3303", "ff3303", "ff3303"};
    QTest::newRow("rest write lost")
        << 7 << QStringList{"ff521e", "ff3303", "ff32b4", "ff3501", "ff3501", "ff3501"};
    QTest::newRow("final marker lost") << 9 << QStringList{"ff521e", "ff3303", "ff32b4", "ff3501",
                                                           "ff349b", "ff521f", "ff521f", "ff521f"};
}

void TestCounters::migrationStopsAtTheFirstFailedWrite() {
    QFETCH(int, answered);
    QFETCH(QStringList, written);
    CounterBench b(301);
    emu::Device& d = b.device();
    // A rest of 5 seconds encodes to 0x019B = 411, hence ff3501 and ff349b in the rows.
    b.plainSeconds(10, 5);
    d.silentAfter(answered);
    b.readCounters();
    QCOMPARE(b.desktop().boxes.size(), 1);
    QCOMPARE(b.writes(), written);

    // Back on the link: a conversion that was begun is never taken for plain seconds.
    d.setSilent(false);
    b.desktop().boxes.clear();
    // A stale value that must disappear: it is replaced by 10 if the conversion runs, or emptied
    // if the times are unreadable.
    b.screen.configuration().ValeurAction->setText(QStringLiteral("7"));
    b.readCounters();
    // With 4 answers even the first marker write was lost, so byte 82 still holds 0 and the
    // seconds are intact.
    if (answered == 4) {
        // Nothing had been written: the conversion runs whole.
        QCOMPARE(b.writes().size(), 6);
        QCOMPARE(d.peek(82), 31);
        QCOMPARE(b.screen.configuration().ValeurAction->text(), QStringLiteral("10"));
        QVERIFY(b.desktop().boxes.isEmpty());
    } else {
        // Marker 30 says the bytes may be half seconds, half encoded. Converting again could
        // encode a time twice, so the reader writes nothing, empties both boxes and reports it.
        QVERIFY(b.writes().isEmpty());
        QCOMPARE(d.peek(82), 30);
        QVERIFY(b.screen.configuration().ValeurAction->text().isEmpty());
        QVERIFY(b.screen.configuration().ValeurRepos->text().isEmpty());
        QCOMPARE(b.desktop().boxes.size(), 1);
        QVERIFY(b.desktop().boxes[0].text.contains(QLatin1String("being converted")));
    }
}

// The encoded time must fit a signed 16-bit value. The times rows give about 92.3 units per second
// (10 s is 948, 0.5 s is 71), so 355 s would come to about 32800, above 32767.
void TestCounters::migrationOnlyWritesTimesThatFit_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("rest");
    QTest::addColumn<bool>("converted");
    QTest::newRow("354 s both: largest that fits") << 354 << 354 << true;
    QTest::newRow("action 355 s") << 355 << 0 << false;
    QTest::newRow("action 3600 s") << 3600 << 5 << false;
    // One bad time refuses both: the valid action of 10 seconds is not written either.
    QTest::newRow("negative rest") << 10 << -1 << false;
}

void TestCounters::migrationOnlyWritesTimesThatFit() {
    QFETCH(int, action);
    QFETCH(int, rest);
    QFETCH(bool, converted);
    CounterBench b(301);
    emu::Device& d = b.device();
    b.plainSeconds(action, rest);
    const QByteArray before = b.times();
    b.readCounters();
    // Six writes are the two markers and the four time bytes. A refusal happens before the first
    // marker, so there are none.
    QCOMPARE(b.writes().size(), converted ? 6 : 0);
    QCOMPARE(b.desktop().boxes.size(), converted ? 0 : 1);
    if (!converted) {
        QCOMPARE(b.times(), before);
        QCOMPARE(d.peek(82), 0);
        QVERIFY(b.desktop().boxes[0].text.contains(QLatin1String("cannot be converted")));
    }
    // The boxes show the seconds the device holds.
    QCOMPARE(b.screen.configuration().ValeurAction->text(), QString::number(action));
    QCOMPARE(b.screen.configuration().ValeurRepos->text(), QString::number(rest));
}

// Bits 4 and 5 of byte 23 select the option: 0x1F masked with 0x30 is 0x10, option 1, and 0x30
// matches none. In byte 28 a set bit 1 unchecks the high alarm's box and a set bit 0 the low
// one's, so 2 gives unchecked and checked.
void TestCounters::settings_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("sup160");
    QTest::addColumn<int>("byte23");
    QTest::addColumn<int>("byte28");
    QTest::addColumn<int>("option"); // selected option, -1 none
    QTest::addColumn<bool>("alarmsRead");
    QTest::addColumn<bool>("highChecked");
    QTest::addColumn<bool>("lowChecked");
    QTest::newRow("4 mA, both above") << 311 << 1 << 0x00 << 0 << 0 << true << true << true;
    QTest::newRow("stay, other bits kept out")
        << 311 << 1 << 0x1F << 2 << 1 << true << false << true;
    QTest::newRow("20 mA, both below, bytes")
        << 270 << 1 << 0x20 << 3 << 2 << true << false << false;
    QTest::newRow("0x30 selects none") << 311 << 1 << 0x30 << 1 << -1 << true << true << false;
    // Before 1.60 the block reader leaves the option too; the byte reader reads it first.
    QTest::newRow("old firmware, blocks") << 311 << 0 << 0x00 << 3 << 2 << false << true << true;
    QTest::newRow("old firmware, bytes") << 270 << 0 << 0x00 << 3 << 0 << false << true << true;
}

void TestCounters::settings() {
    QFETCH(int, firmware);
    QFETCH(int, sup160);
    QFETCH(int, byte23);
    QFETCH(int, byte28);
    QFETCH(int, option);
    QFETCH(bool, alarmsRead);
    QFETCH(bool, highChecked);
    QFETCH(bool, lowChecked);
    CounterBench b(firmware, sup160);
    emu::Device& d = b.device();
    d.poke(23, std::uint8_t(byte23));
    d.poke(26, 85);
    d.poke(27, 15);
    d.poke(28, std::uint8_t(byte28));
    d.poke(29, 3);
    d.poke(30, 4);
    // What the pages showed before.
    b.screen.configuration().PerteSignal[2]->setChecked(true);
    // A click on a direction redraws the thresholds, which empties a box without a number:
    // the boxes' texts come after.
    b.screen.alarms().SeuilAlarmeHaute->setChecked(true);
    b.screen.alarms().SeuilAlarmeBasse->setChecked(true);
    b.screen.alarms().ValeurSeuilHaut->setText(QStringLiteral("x"));
    b.screen.display().LabelNbFDC->setText(QStringLiteral("x"));
    b.readCounters();

    for (int i = 0; i < 3; ++i)
        QCOMPARE(b.screen.configuration().PerteSignal[std::size_t(i)]->isChecked(), i == option);
    const QStringList alarms = {
        b.screen.alarms().ValeurSeuilHaut->text(), b.screen.alarms().ValeurSeuilBas->text(),
        b.screen.alarms().ValeurHysHaut->text(), b.screen.alarms().ValeurHysBas->text()};
    if (alarmsRead)
        QCOMPARE(alarms, (QStringList{"85", "15", "3", "4"}));
    else
        QCOMPARE(alarms.first(), QStringLiteral("x"));
    // Both boxes were checked before the read. In the old firmware rows byte 28 is 3, which would
    // uncheck them, so their staying checked shows that the byte was not applied.
    QCOMPARE(b.screen.alarms().SeuilAlarmeHaute->isChecked(), highChecked);
    QCOMPARE(b.screen.alarms().SeuilAlarmeBasse->isChecked(), lowChecked);
    // isHidden() reports an explicit hide, whereas isVisible() would also be false while the
    // window itself is not shown.
    QCOMPARE(b.screen.display().LabelNbFDC->isHidden(), !alarmsRead);
    QCOMPARE(b.screen.display().LabelNbFDC->text(), alarmsRead ? QStringLiteral("3 / 5") : "x");
    if (alarmsRead)
        QCOMPARE(b.screen.display().LabelExtraTops->text(), QStringLiteral("extra tops = 2"));
}

void TestCounters::maintenance_data() {
    QTest::addColumn<int>("firmware");
    QTest::newRow("blocks, with maintenance") << 311;
    QTest::newRow("bytes") << 270;
}

void TestCounters::maintenance() {
    QFETCH(int, firmware);
    CounterBench b(firmware);
    emu::Device& d = b.device();
    // The five stamps start at 544 and are 32 bytes apart, so 608 is the third, index 2. It must
    // show ".." instead of a date and a name.
    for (int i = 0; i < 4; ++i)
        d.poke(608 + i, 0xFF); // an erased stamp
    // The second 32-bit counter, after the one at 512. A negative value checks that the counters
    // are read as signed.
    poke32(d, 516, -2);
    // Tells whether the counters part ran: the block reader called with true must leave this text,
    // the byte reader must replace it.
    b.screen.display().NbCommandesMoteur->setText(QStringLiteral("x"));
    if (firmware >= 300)
        b.probe.afficheCompteursV3(true);
    else
        b.probe.afficheCompteursV2();

    QVERIFY(b.desktop().boxes.isEmpty());
    QCOMPARE(b.screen.maintenance().FrameCPUCTN->title(),
             QStringLiteral("CPU counters (Bootloader V105)"));
    const QStringList counters = {
        b.screen.maintenance().ctn_text[0]->text(), b.screen.maintenance().ctn_text[1]->text(),
        b.screen.maintenance().ctn_text[5]->text(), b.screen.maintenance().ctn_text[7]->text()};
    QCOMPARE(counters, (QStringList{"42", "-2", "1", "3"}));
    QCOMPARE(b.screen.maintenance().Labelvaldatemod[2]->text(), QStringLiteral(".."));
    for (int i : {0, 1, 3, 4})
        QVERIFY(b.screen.maintenance().Labelvaldatemod[std::size_t(i)]->text().contains(
            QLatin1String(" BENCH-PC technician")));

    const QStringList requests = b.takeRequests();
    if (firmware >= 300) {
        // The maintenance data and nothing else.
        QStringList expected;
        // A request is f3, the address low byte first, then the length. 544 is 0x0220, so its
        // stamp is f3200204, followed by 29 bytes from 548. The erased stamp is not followed by
        // that second read.
        for (int stamp : {544, 576, 608, 640, 672}) {
            expected << requestOf(QByteArray::fromHex("f3") + char(stamp & 0xFF) +
                                  char(stamp >> 8) + char(4));
            if (stamp != 608)
                expected << requestOf(QByteArray::fromHex("f3") + char((stamp + 4) & 0xFF) +
                                      char((stamp + 4) >> 8) + char(29));
        }
        expected << request("f3fe0202") << request("f3000210") << request("f3100210");
        QCOMPARE(requests, expected);
        QCOMPARE(b.screen.display().NbCommandesMoteur->text(), QStringLiteral("x"));
        QVERIFY(b.screen.maintenance().ctn_text[8]->text().isEmpty());
    } else {
        // The byte reader reads everything on every call.
        QCOMPARE(b.screen.display().NbCommandesMoteur->text(), QStringLiteral("15234"));
        // These two counters are filled by the byte reader alone; the block reader leaves index 8
        // empty.
        QCOMPARE(b.screen.maintenance().ctn_text[8]->text(), QStringLiteral("2"));
        QCOMPARE(b.screen.maintenance().ctn_text[9]->text(), QStringLiteral("1"));
    }
}

// The test uses widgets, so it needs the application object this macro creates. The moc file is
// included because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestCounters)
#include "tst_counters.moc"
