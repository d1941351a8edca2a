// Maintenance commands against the emulated device: the Modbus address and serial number
// entries, the counter resets, the autotest and the relay output tests.

#include "app/basics/devicedates.h"
#include "app/decoders/memorymap.h"
#include "tests/support/devicepokes.h"
#include "tests/support/screenbench.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Drives the maintenance page's buttons on a bench with an emulated device, then compares the
// requests the device got, the bytes it holds afterwards and what the page and its message boxes
// show. Each test builds its own bench, which sets up a device at the given firmware and connects
// the window to it, so nothing carries over between rows. The usual order is to put known bytes in
// the device, click, then take the recorded requests; taking them also empties the record, which
// is how requests made during set-up are dropped. The relay test skips the page and talks to the
// device over the wire.
struct MaintenanceBench : ScreenBench {
    explicit MaintenanceBench(int firmware = 311) : ScreenBench({deviceAtFirmware(firmware)}) {
        connectedToFirmware(firmware);
    }
    QByteArray bytes(int address, int count) { return device().memory().mid(address, count); }
};

// Keeps the sending order, so a single comparison with the recorded requests checks their number,
// order and content.
QStringList requests(std::initializer_list<const char*> hex) {
    QStringList out;
    for (const char* h : hex)
        out << request(h);
    return out;
}

} // namespace

// Qt Test runs a slot once per row of the function with the same name plus "_data"; slots without
// one run once.
class TestMaintenanceCommands : public QObject {
    Q_OBJECT
private slots:
    void modbusAddress_data();
    void modbusAddress();
    void serialNumber_data();
    void serialNumber();
    void serialNumberStopsWhenTheDeviceStops();
    void resetCounters_data();
    void resetCounters();
    void resetCountersDeviceStops_data();
    void resetCountersDeviceStops();
    void resetCpuCounters();
    void resetCpuCountersStopsWhenTheDeviceStops();
    void relayTestsOnTheDevice_data();
    void relayTestsOnTheDevice();
    void autotest();
    void autotestKeyUpSendsNothing();
};

// An empty box text marks an accepted entry. The sent request is then ff, the address 64 (100 in
// decimal) and the value in one byte.
void TestMaintenanceCommands::modbusAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("sent");
    const QString range = QStringLiteral("Modbus address must be >= 0 and <= 255 ");
    QTest::newRow("letters") << "abc"
                             << "Invalid Modbus Address" << QStringList();
    QTest::newRow("empty") << ""
                           << "Invalid Modbus Address" << QStringList();
    QTest::newRow("256") << "256" << range << QStringList();
    QTest::newRow("-1") << "-1" << range << QStringList();
    // Would round to 255, yet it is refused: the range is checked on the typed value, before
    // rounding.
    QTest::newRow("255.4") << "255.4" << range << QStringList();
    QTest::newRow("0") << "0"
                       << "" << requests({"ff6400"});
    QTest::newRow("255") << "255"
                         << "" << requests({"ff64ff"});
    // 12.5 lies halfway between 12 and 13 and goes to the even 12 (0c); the next row goes up to 14
    // (0e).
    QTest::newRow("12.5 rounds to even") << "12.5"
                                         << "" << requests({"ff640c"});
    QTest::newRow("13.5 rounds to even") << "13.5"
                                         << "" << requests({"ff640e"});
}

void TestMaintenanceCommands::modbusAddress() {
    QFETCH(QString, text);
    QFETCH(QString, box);
    QFETCH(QStringList, sent);
    MaintenanceBench b;
    // 77 is not a value any row writes, so a refused entry that reached the device anyway would
    // show.
    b.device().poke(100, 77);
    b.screen.maintenance().TextModbusAddress->setText(text);
    b.screen.maintenance().CommandWriteAddress->click();
    QCOMPARE(b.takeRequests(), sent);
    if (box.isEmpty()) {
        QCOMPARE(b.desktop().boxes.size(), 0);
        // The written value is the third byte of the request, after ff and the address.
        QCOMPARE(b.device().peek(100), std::uint8_t(QByteArray::fromHex(sent[0].toLatin1())[2]));
        return;
    }
    QCOMPARE(b.desktop().texts(), QStringList{box});
    QCOMPARE(b.desktop().boxes[0].title, platform::applicationTitle());
    QCOMPARE(b.device().peek(100), std::uint8_t(77));
}

// The stored bytes are the 32-bit number in two's complement, lowest byte first: 300 is
// 0x0000012c, so 2c 01 00 00. Refused rows expect the 12345 that the device started with.
void TestMaintenanceCommands::serialNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QByteArray>("stored"); // bytes 64-67 afterwards
    QTest::addColumn<QString>("shownBack");
    const QByteArray before = QByteArray::fromHex("39300000"); // 12345
    QTest::newRow("300") << "300"
                         << "" << QByteArray::fromHex("2c010000") << "300";
    QTest::newRow("-1") << "-1"
                        << "" << QByteArray::fromHex("ffffffff") << "-1";
    QTest::newRow("largest") << "2147483647"
                             << "" << QByteArray::fromHex("ffffff7f") << "2147483647";
    QTest::newRow("smallest") << "-2147483648"
                              << "" << QByteArray::fromHex("00000080") << "-2147483648";
    QTest::newRow("12.5 rounds to even") << "12.5"
                                         << "" << QByteArray::fromHex("0c000000") << "12";
    QTest::newRow("one above 32 bits")
        << "2147483648"
        << "Le n° de série est trop grand (> 32 bits)" << before << "12345";
    // Rounding first would give 2147483647, which fits; the refusal shows that the limit applies
    // to the unrounded entry.
    QTest::newRow("a fraction above 32 bits")
        << "2147483647.2"
        << "Le n° de série est trop grand (> 32 bits)" << before << "12345";
    QTest::newRow("one below 32 bits")
        << "-2147483649"
        << "Le n° de série est trop petit (< -2147483648)" << before << "12345";
    QTest::newRow("letters") << "12a"
                             << "Le n° de série n'est pas valide" << before << "12345";
}

// Types the number as a user would, then follows it to the device bytes, the header and the entry
// box.
void TestMaintenanceCommands::serialNumber() {
    QFETCH(QString, text);
    QFETCH(QString, box);
    QFETCH(QByteArray, stored);
    QFETCH(QString, shownBack);
    MaintenanceBench b;
    b.probe.litNumeroSerieFast();
    b.takeRequests();
    // Selects the number read from the device, so that the typed text replaces it instead of being
    // added to it.
    QTest::keyClick(b.screen.maintenance().ValeurNumeroSerie, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(b.screen.maintenance().ValeurNumeroSerie, text);
    QTest::mouseClick(b.screen.maintenance().ProgNumeroSerie, Qt::LeftButton);
    QCOMPARE(b.desktop().texts(), box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(b.bytes(64, 4), stored);
    // The header shows what the device holds; a refused entry stays in its box.
    QCOMPARE(b.screen.NumeroSerie->text(), shownBack);
    // An accepted entry is rewritten as the stored number: "12.5" becomes "12".
    QCOMPARE(b.screen.maintenance().ValeurNumeroSerie->text(), box.isEmpty() ? shownBack : text);
    const QStringList sent = b.takeRequests();
    if (box.isEmpty()) {
        // Least significant byte first, one write per byte, nothing read back.
        QCOMPARE(sent.size(), 4);
        // The addresses run from 64 to 67, so the requests start with ff40 to ff43.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(sent[k], requestOf(QByteArray::fromHex("ff") + char(64 + k) + stored[k]));
    } else {
        QCOMPARE(sent, QStringList());
    }
    // A fresh read confirms the header against the device and replaces a refused text in the entry
    // box with the stored number.
    b.probe.litNumeroSerieFast();
    QCOMPARE(b.screen.NumeroSerie->text(), shownBack);
    QCOMPARE(b.screen.maintenance().ValeurNumeroSerie->text(), shownBack);
}

void TestMaintenanceCommands::serialNumberStopsWhenTheDeviceStops() {
    MaintenanceBench b;
    b.probe.litNumeroSerieFast();
    b.takeRequests();
    // 300 is sent as 2c, 01, 00, 00. The first two writes are answered; the third, ff4200, is
    // tried three times and then given up, so ff43 is not reached.
    b.device().silentAfter(2);
    b.screen.maintenance().ValeurNumeroSerie->setText(QStringLiteral("300"));
    b.screen.maintenance().ProgNumeroSerie->click();
    // One box for the byte that went unanswered; the last byte is not sent.
    QCOMPARE(b.desktop().boxes.size(), 1);
    QCOMPARE(b.takeRequests(), requests({"ff402c", "ff4101", "ff4200", "ff4200", "ff4200"}));
    // Not what the device holds: the header keeps the number it read.
    QCOMPARE(b.screen.NumeroSerie->text(), QStringLiteral("12345"));
}

// The writes are the same for both firmwares; what differs is how the page reads the counters
// again afterwards.
void TestMaintenanceCommands::resetCounters_data() {
    QTest::addColumn<int>("firmware");
    QTest::newRow("block reads") << 311;
    QTest::newRow("byte reads") << 270;
}

void TestMaintenanceCommands::resetCounters() {
    QFETCH(int, firmware);
    MaintenanceBench b(firmware);
    // Each byte gets a non-zero value of its own, so one left untouched by the reset is seen.
    for (int address = 36; address < 48; ++address)
        b.device().poke(address, std::uint8_t(address));
    // Fills two bytes beyond the four that are cleared (124 to 127), to catch a reset that runs
    // too far.
    for (int address = 124; address < 130; ++address)
        b.device().poke(address, 9);
    // Box 0 shows the counter stored at 512, which this reset leaves alone; seeing 77 there proves
    // that the page was read again.
    poke32(b.device(), 512, 77);
    b.screen.maintenance().RazCompteurs->click();

    QCOMPARE(b.bytes(36, 12), QByteArray::fromHex("00000000000000000000ffff"));
    QCOMPARE(b.bytes(124, 6), QByteArray::fromHex("000000000909")); // extra tops kept
    QStringList writes;
    // Keeps the byte writes and drops the reads of the refresh, which depend on the firmware. Six
    // hex digits cover ff, the address and the value.
    for (const QString& r : b.takeRequests())
        if (r.startsWith(QLatin1String("ff")))
            writes << r.left(6);
    QStringList expected;
    for (int address = 36; address < 46; ++address)
        expected << QStringLiteral("ff%1%2").arg(address, 2, 16, QLatin1Char('0')).arg("00");
    // Bytes 46 and 47 are set to ff where their neighbours go to 0. With the ten writes before and
    // the four after, the reset takes 16 writes.
    expected << "ff2eff"
             << "ff2fff"
             << "ff7c00"
             << "ff7d00"
             << "ff7e00"
             << "ff7f00";
    QCOMPARE(writes, expected);
    QCOMPARE(b.desktop().boxes.size(), 0);
    // The page shows the counters again: the maintenance data from 3.00, everything below.
    QCOMPARE(b.screen.maintenance().ctn_text[0]->text(), QStringLiteral("77"));
    if (firmware < 300)
        QCOMPARE(b.screen.display().NbCommandesMoteur->text(), QStringLiteral("0"));
}

// An unanswered write is sent three times in a row. With three answers, 36 to 38 are cleared and
// the write to 39 (ff27) is the one repeated.
void TestMaintenanceCommands::resetCountersDeviceStops_data() {
    QTest::addColumn<int>("answered");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("absent") << 0 << requests({"ff2400", "ff2400", "ff2400"});
    QTest::newRow("after three writes")
        << 3 << requests({"ff2400", "ff2500", "ff2600", "ff2700", "ff2700", "ff2700"});
}

void TestMaintenanceCommands::resetCountersDeviceStops() {
    QFETCH(int, answered);
    QFETCH(QStringList, sent);
    MaintenanceBench b;
    b.device().silentAfter(answered);
    // A text the device does not hold: a refresh after the failure would replace it.
    b.screen.maintenance().ctn_text[0]->setText(QStringLiteral("4"));
    b.screen.maintenance().RazCompteurs->click();
    // One box, and the page is not refreshed.
    QCOMPARE(b.desktop().boxes.size(), 1);
    QCOMPARE(b.takeRequests(), sent);
    QCOMPARE(b.screen.maintenance().ctn_text[0]->text(), QStringLiteral("4"));
}

// The ten counters take four bytes each and lie in two blocks: eight from 512 to 543 and two more
// from 704 to 711.
void TestMaintenanceCommands::resetCpuCounters() {
    MaintenanceBench b;
    for (int address = 512; address < 544; ++address)
        b.device().poke(address, 0x11);
    poke32(b.device(), 704, 5);
    poke32(b.device(), 708, 6);
    // Not 0 beforehand, so the 0 expected below has to come from the reset.
    b.screen.maintenance().ctn_text[8]->setText(QStringLiteral("5"));
    // Turns the bench's clock into the number the device stores for a date, so the stamp can be
    // compared as an integer.
    const auto dateNow = [&b] {
        return *memmap::storedDeviceDate(DateVersSecondes(b.desktop().clock));
    };
    const std::uint32_t before = dateNow();
    b.screen.maintenance().RazCtn->click();

    QCOMPARE(b.bytes(512, 32), QByteArray(32, '\0'));
    QCOMPARE(b.bytes(704, 8), QByteArray(8, '\0'));
    for (int k = 0; k < 10; ++k)
        QCOMPARE(b.screen.maintenance().ctn_text[std::size_t(k)]->text(), QStringLiteral("0"));
    // The counters-reset stamp: the device date of the reset and this computer's name.
    const QByteArray memory = b.device().memory();
    const std::uint32_t date =
        memmap::u32(memmap::Bytes(reinterpret_cast<const std::uint8_t*>(memory.constData()),
                                  std::size_t(memory.size())),
                    672);
    // Two bounds instead of one exact value, since the clock may move on while the reset runs.
    QVERIFY(date >= before && date <= dateNow());
    QVERIFY(b.screen.maintenance().Labelvaldatemod[4]->text().contains(QStringLiteral("BENCH-PC")));
    QVERIFY(b.screen.maintenance().Labelvaldatemod[4]->text().contains(SecondesVersDate(date)));
    const QStringList sent = b.takeRequests();
    QCOMPARE(sent.last(), request("fb00000001")); // the device takes its counters again
    QCOMPARE(b.desktop().boxes.size(), 0);
}

void TestMaintenanceCommands::resetCpuCountersStopsWhenTheDeviceStops() {
    MaintenanceBench b;
    for (int k = 0; k < 10; ++k)
        b.screen.maintenance().ctn_text[std::size_t(k)]->setText(QStringLiteral("4"));
    // Each counter takes four writes: eight answers clear counters 0 and 1, and two more cover
    // half of counter 2.
    b.device().silentAfter(10); // counters 0 and 1 cleared, counter 2 half way
    b.screen.maintenance().RazCtn->click();
    QCOMPARE(b.desktop().boxes.size(), 1);
    QCOMPARE(b.screen.maintenance().ctn_text[0]->text(), QStringLiteral("0"));
    QCOMPARE(b.screen.maintenance().ctn_text[1]->text(), QStringLiteral("0"));
    // A box goes to 0 after its fourth byte is taken, so counter 2 keeps its old text.
    QCOMPARE(b.screen.maintenance().ctn_text[2]->text(), QStringLiteral("4"));
    // Ten answered writes, then three attempts at the eleventh.
    QCOMPARE(b.takeRequests().size(), 10 + 3);
}

// After fc, the second byte picks the output (00 or 01) and the third switches it on or off. With
// 02 as second byte the request leaves both relays as they were.
void TestMaintenanceCommands::relayTestsOnTheDevice_data() {
    QTest::addColumn<QByteArrayList>("heads"); // forcing requests sent in turn
    QTest::addColumn<bool>("relay1");
    QTest::addColumn<bool>("relay2");
    QTest::newRow("output 1 on") << QByteArrayList{"fc0001"} << true << false;
    QTest::newRow("output 2 on") << QByteArrayList{"fc0101"} << false << true;
    QTest::newRow("on, then off") << QByteArrayList{"fc0001", "fc0000"} << false << false;
    QTest::newRow("set point leaves the relays")
        << QByteArrayList{"fc0101", "fc025802"} << false << true;
}

// Checks the device's own answer to the forcing requests, without the page. Both relays must start
// off, or the rows that expect one off would prove nothing.
void TestMaintenanceCommands::relayTestsOnTheDevice() {
    QFETCH(QByteArrayList, heads);
    QFETCH(bool, relay1);
    QFETCH(bool, relay2);
    EmulatedBench bench;
    QVERIFY(!bench.device().relayTestOn(0) && !bench.device().relayTestOn(1));
    for (const QByteArray& head : heads) {
        const QByteArray bytes = QByteArray::fromHex(head);
        // The device echoes the first three bytes of the request.
        QCOMPARE(wire::exchange(bench.id(), wire::request(bytes)), wire::withCrc(bytes.left(3)));
    }
    QCOMPARE(bench.device().relayTestOn(0), relay1);
    QCOMPARE(bench.device().relayTestOn(1), relay2);
}

// One click must give one request and one run on the device. The second part repeats the click
// with a device that no longer answers.
void TestMaintenanceCommands::autotest() {
    MaintenanceBench b;
    b.screen.maintenance().cmdAutotest->click();
    QCOMPARE(b.takeRequests(), requests({"ee"}));
    QCOMPARE(b.device().autotestsRun(), 1);
    QCOMPARE(b.desktop().boxes.size(), 0);

    b.device().setSilent(true);
    b.screen.maintenance().cmdAutotest->click();
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (Time Out)")});
}

// A key release must not start an autotest. The handler is first called directly, then reached
// through a real event.
void TestMaintenanceCommands::autotestKeyUpSendsNothing() {
    MaintenanceBench b;
    int code = Qt::Key_Space;
    b.screen.maintenance().cmdAutotest_KeyUp(code, 0);
    // The handler takes the key code by reference and replaces the space with 10.
    QCOMPARE(code, 10);
    // sendEvent delivers the event before it returns, so a request caused by it would already be
    // recorded below.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(b.screen.maintenance().cmdAutotest, &release);
    QCOMPARE(b.takeRequests(), QStringList());
    QCOMPARE(b.device().autotestsRun(), 0);
}

// Creates the application object that widgets need before it runs the slots. The moc file is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMaintenanceCommands)
#include "tst_maintenancecommands.moc"
