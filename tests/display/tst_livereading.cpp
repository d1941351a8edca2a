// Live reading against the emulated device: the start and stop of the polling, the live read
// of both firmware generations with the set-range position and the curve marker, the random
// set-point test, ticks skipped while the session is busy, and a device that stops answering or
// answers damaged replies.

#include "app/curve/courbe.h"
#include "app/decoders/livevalues.h"
#include "app/numbers/numbers.h"
#include "tests/support/devicepokes.h"
#include "tests/support/faultcases.h"
#include "tests/support/screenbench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

emu::DeviceConfig firmwareDevice(int major, int minor) {
    return EmulatedDevice().firmware(major, minor);
}

QByteArray liveBlock(int input, int position) {
    QByteArray block(28, '\0');
    block[0] = char(input & 0xFF);
    block[1] = char((input >> 8) & 0xFF);
    block[16] = char(position & 0xFF);
    block[17] = char((position >> 8) & 0xFF);
    return block;
}

// A main window on one emulated device, its unit list filled as the activation leaves it
// and its firmware version known.
struct LiveBench : ScreenBench {
    explicit LiveBench(int firmware = 311)
        : ScreenBench({firmwareDevice(firmware / 100, firmware % 100)}) {
        screen.Donne_ListeUnites();
        screen.setRange().ListeUnites->setCurrentIndex(1);
        screen.version_numerique = firmware;
    }
    // Ticks the box (which reads the device and starts the polling), then forgets what the
    // device received and the boxes shown so far.
    void start() {
        screen.display().LectureContinu->setChecked(true);
        takeRequests();
        desktop().boxes.clear();
    }
    // One tick of the live-reading timer, through its connection.
    void tick() { QMetaObject::invokeMethod(screen.display().TimerLecture, "timeout"); }
    void click() {
        QTest::mouseClick(screen.display().LectureContinu, Qt::LeftButton, {}, QPoint(8, 8));
    }
};

} // namespace

class TestLiveReading : public QObject {
    Q_OBJECT
private slots:
    void randomSetPoint_data();
    void randomSetPoint();
    void startAndStop();
    void startReadsAsReadAll_data();
    void startReadsAsReadAll();
    void liveRead_data();
    void liveRead();
    void setRangeNotNumeric();
    void randomTest();
    void tickSkippedWhileSessionBusy();
    void tickSkippedInsideErrorBox();
    void silentDevice_data();
    void silentDevice();
    void silentAtStart();
    void clickAfterProgramUntick();
    void timeOutAlreadySet();
    void damagedReply();
    void damagedFirstReply_data();
    void damagedFirstReply();
};

void TestLiveReading::randomSetPoint_data() {
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("setPoint");
    QTest::newRow("0") << 0.0 << 5;
    QTest::newRow("just below 1/16") << 0.0624 << 5;
    QTest::newRow("1/16") << 0.0625 << 6;
    QTest::newRow("one half") << 0.5 << 13;
    QTest::newRow("just below 1") << 0.9999999 << 20;
}

void TestLiveReading::randomSetPoint() {
    QFETCH(double, r);
    QFETCH(int, setPoint);
    QCOMPARE(live::randomSetPoint(r), setPoint);
}

void TestLiveReading::startAndStop() {
    LiveBench b;
    MainScreen& s = b.screen;
    s.NumeroSerie->clear();
    s.display().LectureContinu->setChecked(true);
    // The read-all sequence without the coefficient: serial number first, no box.
    const QStringList requests = b.takeRequests();
    QVERIFY(!requests.isEmpty());
    // Serial number and Modbus address, then the version: no coefficient read between.
    QCOMPARE(requests.mid(0, 3),
             (QStringList{request("f3400004"), request("f3640001"), request("f3200004")}));
    QCOMPARE(s.NumeroSerie->text(), QStringLiteral("12345"));
    QVERIFY(b.desktop().boxes.isEmpty());
    QVERIFY(s.display().TimerLecture->isActive());
    QVERIFY(
        s.display().LeResume->toPlainText().contains(QStringLiteral("Lecture en continu-->Yes")));

    s.display().LectureContinu->setChecked(false);
    QVERIFY(!s.display().TimerLecture->isActive());
    QVERIFY(
        s.display().LeResume->toPlainText().contains(QStringLiteral("Lecture en continu-->No")));
    QVERIFY(b.takeRequests().isEmpty());

    // Grayed stops it too.
    b.start();
    s.display().LectureContinu->setCheckState(Qt::PartiallyChecked);
    QVERIFY(!s.display().TimerLecture->isActive());
}

void TestLiveReading::startReadsAsReadAll_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QStringList>("coefficientRead"); // the gain, read after the serial number
    QTest::newRow("3.11 blocks") << 311 << QStringList{request("f30e0004")};
    QTest::newRow("2.70 bytes") << 270
                                << QStringList{request("fe0e"), request("fe0f"), request("fe10"),
                                               request("fe11")};
}

void TestLiveReading::startReadsAsReadAll() {
    QFETCH(int, firmware);
    QFETCH(QStringList, coefficientRead);
    // Ticking the box reads what the read-all sequence reads, in its order, but the coefficient.
    QStringList expected;
    {
        LiveBench b(firmware);
        b.screen.Lire_Click();
        expected = b.takeRequests();
    }
    const qsizetype at = expected.indexOf(coefficientRead.first());
    QVERIFY(at > 0);
    QCOMPARE(expected.mid(at, coefficientRead.size()), coefficientRead);
    expected.remove(at, coefficientRead.size());

    LiveBench b(firmware);
    b.screen.display().LectureContinu->setChecked(true);
    QCOMPARE(b.takeRequests(), expected);
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestLiveReading::liveRead_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("input");    // block bytes 0-1
    QTest::addColumn<int>("position"); // block bytes 16-17
    QTest::addColumn<int>("raw");      // memory bytes 2-5 (firmware below 3.00)
    QTest::addColumn<QString>("inputText");
    QTest::addColumn<QString>("positionText");
    QTest::addColumn<QStringList>("requests"); // the first of one tick
    const QStringList live{request("f2")};
    const QStringList bytes{request("f2"), request("fe02"), request("fe03"), request("fe04"),
                            request("fe05")};
    QTest::newRow("3.11 mid") << 311 << 600 << 600 << 0 << "12.00"
                              << "12.00" << live;
    QTest::newRow("3.11 open") << 311 << 1000 << 1000 << 0 << "20.00"
                               << "20.00" << live;
    QTest::newRow("3.11 input lost") << 311 << 0 << 200 << 0 << "0.00"
                                     << "4.00" << live;
    QTest::newRow("3.11 negative") << 311 << 65535 << 65535 << 0 << "-0.02"
                                   << "-0.02" << live;
    // Old firmware: the input on the 4-20 mA span, the position from the raw memory value
    // (factory gain 1, offset 0: 40.96 per mA).
    QTest::newRow("2.70 mid") << 270 << 500 << 0 << 492 << "12.00"
                              << "12.01" << bytes;
    QTest::newRow("2.70 low") << 270 << 0 << 0 << 164 << "4.00"
                              << "4.00" << bytes;
    QTest::newRow("2.70 negative raw") << 270 << 1000 << 0 << -328 << "20.00"
                                       << "8.01" << bytes;
}

void TestLiveReading::liveRead() {
    QFETCH(int, firmware);
    QFETCH(int, input);
    QFETCH(int, position);
    QFETCH(int, raw);
    QFETCH(QString, inputText);
    QFETCH(QString, positionText);
    QFETCH(QStringList, requests);
    LiveBench b(firmware);
    MainScreen& s = b.screen;
    b.start();
    b.device().setLiveBlock(liveBlock(input, position));
    poke32(b.device(), 2, raw);

    b.tick();
    QCOMPARE(b.takeRequests().mid(0, requests.size()), requests);
    QVERIFY(b.desktop().boxes.isEmpty());
    QCOMPARE(s.display().ValeurPosition[0]->text(), inputText);
    QCOMPARE(s.display().ValeurPosition[2]->text(), positionText);
    QCOMPARE(formatNumber(s.display().Position, QStringLiteral("0.00")), positionText);
    QVERIFY(s.display().TimerLecture->isActive());

    // The device's set range 0-10 bar / 0-145 PSI: the position in both units, each in the
    // format of its unit, and the curve marker at the position in bar as shown.
    const double bar = live::PositionVersPression(10, 0, s.display().Position);
    QCOMPARE(s.display().ValeurSortie[0]->text(),
             formatNumber(bar, b.screen.TableUnites.format[1][1]));
    QCOMPARE(s.display().ValeurSortie[1]->text(),
             formatNumber(live::PositionVersPression(145, 0, s.display().Position),
                          b.screen.TableUnites.format[1][0]));
    const double shown = s.display().ValeurSortie[0]->text().toDouble();
    const bool onScale = shown >= 0 && shown <= 10;
    QCOMPARE(s.Courbe->elements().ValeurPosition.Visible, onScale);
    if (onScale)
        QCOMPARE(s.Courbe->mAHaut, 1.6 * shown + 4);
}

void TestLiveReading::setRangeNotNumeric() {
    LiveBench b;
    MainScreen& s = b.screen;
    b.start();
    b.device().setLiveBlock(liveBlock(600, 600));
    s.display().ValeurSortie[0]->setText(QStringLiteral("as it was"));
    s.display().ValeurSortie[1]->setText(QStringLiteral("as it was too"));
    s.setRange().ValeurEtalonnageBas[0]->setText(QStringLiteral("x"));
    s.setRange().ValeurEtalonnageHaut[1]->clear();
    const double markerLeft = s.Courbe->elements().ValeurPosition.Left;

    b.tick();
    QCOMPARE(s.display().ValeurPosition[2]->text(), QStringLiteral("12.00"));
    QCOMPARE(s.display().ValeurSortie[0]->text(), QStringLiteral("as it was"));
    QCOMPARE(s.display().ValeurSortie[1]->text(), QStringLiteral("as it was too"));
    // No number in the second unit: the marker stays where it was.
    QCOMPARE(s.Courbe->elements().ValeurPosition.Left, markerLeft);
}

void TestLiveReading::randomTest() {
    LiveBench b;
    MainScreen& s = b.screen;
    b.start();
    b.screen.display().ModeTestRandom = true;
    b.screen.display().CompteurTestRandom = 0;
    s.display().LectureContinu->setChecked(false);
    s.display().LectureContinu->setChecked(true); // seeds the generator

    // Without the override box the counter stays.
    for (int k = 0; k < 12; ++k)
        b.tick();
    QCOMPARE(b.screen.display().CompteurTestRandom, 0);

    s.display().CheckOveride->setCheckState(Qt::PartiallyChecked); // grayed counts as ticked
    for (int round = 0; round < 3; ++round) {
        s.display().ValeurSetPoint->clear();
        for (int k = 0; k < 10; ++k)
            b.tick();
        QCOMPARE(s.display().ValeurSetPoint->text(), QString());
        QCOMPARE(b.screen.display().CompteurTestRandom, 10);
        b.tick(); // the 11th
        QCOMPARE(b.screen.display().CompteurTestRandom, 0);
        bool numeric = false;
        const int setPoint = s.display().ValeurSetPoint->text().toInt(&numeric);
        QVERIFY(numeric);
        QVERIFY2(setPoint >= 5 && setPoint <= 20, qPrintable(s.display().ValeurSetPoint->text()));
    }

    // The counter keeps its value over ticks without the override box.
    for (int k = 0; k < 4; ++k)
        b.tick();
    s.display().CheckOveride->setCheckState(Qt::Unchecked);
    for (int k = 0; k < 20; ++k)
        b.tick();
    QCOMPARE(b.screen.display().CompteurTestRandom, 4);
}

void TestLiveReading::tickSkippedWhileSessionBusy() {
    LiveBench b;
    MainScreen& s = b.screen;
    b.start();
    s.display().ValeurPosition[0]->setText(QStringLiteral("before"));
    {
        const DeviceSession::Sequence running(s.session());
        b.tick();
        QVERIFY(b.takeRequests().isEmpty());
        QCOMPARE(s.display().ValeurPosition[0]->text(), QStringLiteral("before"));
        QVERIFY(s.display().TimerLecture->isActive());
        // Ticking the box meanwhile starts the polling without reading.
        s.display().LectureContinu->setChecked(false);
        s.display().LectureContinu->setChecked(true);
        QVERIFY(b.takeRequests().isEmpty());
        QVERIFY(s.display().TimerLecture->isActive());
    }
    b.tick();
    QCOMPARE(b.takeRequests(), QStringList{request("f2")});
    QCOMPARE(s.display().ValeurPosition[0]->text(), QStringLiteral("12.00"));
}

void TestLiveReading::tickSkippedInsideErrorBox() {
    LiveBench b;
    MainScreen& s = b.screen;
    b.start();
    FakeDesktop desktop;
    const FakeDesktop::Installed installed(desktop);
    // While the box of the failed exchange is up (inside its nested loop, the exchange that
    // failed still holding the link), the timer ticks again.
    int requestsInBox = -1;
    desktop.onBox = [&](const platform::MessageBox&, platform::Answer) {
        const int before = b.device().requests().size();
        b.tick();
        requestsInBox = b.device().requests().size() - before;
    };
    b.device().setSilent(true);
    b.tick();
    QCOMPARE(requestsInBox, 0);
    QCOMPARE(desktop.texts(), QStringList{QStringLiteral("Tarvix Absent (Time Out)")});
    QVERIFY(!s.display().LectureContinu->isChecked());
    QVERIFY(!s.display().TimerLecture->isActive());
}

void TestLiveReading::silentDevice_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("answered"); // requests of the tick answered before the silence
    QTest::newRow("3.11 live request") << 311 << 0;
    QTest::newRow("2.70 live request") << 270 << 0;
    QTest::newRow("2.70 first byte") << 270 << 1;
    QTest::newRow("2.70 last byte") << 270 << 4;
    QTest::newRow("2.70 coefficient") << 270 << 5;
}

void TestLiveReading::silentDevice() {
    QFETCH(int, firmware);
    QFETCH(int, answered);
    LiveBench b(firmware);
    MainScreen& s = b.screen;
    b.start();
    s.display().ValeurPosition[2]->setText(QStringLiteral("as it was"));
    s.display().ValeurSortie[0]->setText(QStringLiteral("as it was"));
    b.device().silentAfter(answered);

    b.tick();
    // One box; polling stops and the values stay as they were.
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (Time Out)")});
    QVERIFY(!s.display().LectureContinu->isChecked());
    QVERIFY(!s.display().TimerLecture->isActive());
    QCOMPARE(s.display().ValeurPosition[2]->text(), QStringLiteral("as it was"));
    QCOMPARE(s.display().ValeurSortie[0]->text(), QStringLiteral("as it was"));
    QVERIFY(
        s.display().LeResume->toPlainText().contains(QStringLiteral("Lecture en continu-->No")));

    // A tick already queued makes no exchange.
    b.takeRequests();
    b.tick();
    QVERIFY(b.takeRequests().isEmpty());
    QCOMPARE(b.desktop().boxes.size(), 1);
}

void TestLiveReading::silentAtStart() {
    LiveBench b;
    MainScreen& s = b.screen;
    b.device().setSilent(true);
    s.display().LectureContinu->setChecked(true);
    // The reads stop at the first exchange that fails: one box.
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (Time Out)")});
    QCOMPARE(b.takeRequests().size(), 3); // one request, three attempts
    // The first tick finds the time-out and stops the polling without an exchange.
    b.tick();
    QVERIFY(!s.display().LectureContinu->isChecked());
    QVERIFY(!s.display().TimerLecture->isActive());
    QVERIFY(b.takeRequests().isEmpty());
    QCOMPARE(b.desktop().boxes.size(), 1);
}

// The high point, the last read of the start, times out: the box that the start unticked
// behaves afterwards as one the user unticked, and the user's next click starts again.
void TestLiveReading::clickAfterProgramUntick() {
    LiveBench b;
    MainScreen& s = b.screen;
    b.showWindow();
    b.click();
    const QStringList reads = b.takeRequests();
    QVERIFY(s.display().TimerLecture->isActive());
    b.click();
    QVERIFY(!s.display().TimerLecture->isActive());

    b.device().silentAfter(int(reads.size()) - 1);
    b.click();
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (Time Out)")});
    QVERIFY(!s.display().LectureContinu->isChecked());
    QVERIFY(!s.display().TimerLecture->isActive());

    b.device().setSilent(false);
    b.takeRequests();
    b.click();
    QVERIFY(s.display().LectureContinu->isChecked());
    QCOMPARE(b.takeRequests(), reads);
    QVERIFY(s.display().TimerLecture->isActive());
    QVERIFY(
        s.display().LeResume->toPlainText().contains(QStringLiteral("Lecture en continu-->Yes")));
    QCOMPARE(b.desktop().boxes.size(), 1);
}

void TestLiveReading::timeOutAlreadySet() {
    LiveBench b;
    MainScreen& s = b.screen;
    b.start();
    s.TimeOut = true;
    b.tick();
    QVERIFY(b.takeRequests().isEmpty());
    QVERIFY(!s.display().LectureContinu->isChecked());
    QVERIFY(!s.display().TimerLecture->isActive());
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestLiveReading::damagedReply() {
    LiveBench b;
    MainScreen& s = b.screen;
    b.start();
    b.device().setLiveBlock(liveBlock(600, 600));
    b.tick();
    QCOMPARE(s.display().ValeurPosition[2]->text(), QStringLiteral("12.00"));

    // Damaged replies: one box per tick, the polling goes on, the input keeps its value and the
    // position is that of the last block that arrived.
    b.device().setLiveBlock(liveBlock(1000, 1000));
    b.device().corruptNextReplies(3);
    b.tick();
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (CRC error)")});
    QVERIFY(s.display().LectureContinu->isChecked());
    QVERIFY(s.display().TimerLecture->isActive());
    QCOMPARE(s.display().ValeurPosition[0]->text(), QStringLiteral("12.00"));
    QCOMPARE(s.display().ValeurPosition[2]->text(), QStringLiteral("12.00"));

    b.tick();
    QCOMPARE(s.display().ValeurPosition[0]->text(), QStringLiteral("20.00"));
    QCOMPARE(s.display().ValeurPosition[2]->text(), QStringLiteral("20.00"));
}

void TestLiveReading::damagedFirstReply_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<FaultKind>("kind");
    addFaultRows(QStringLiteral("first live request"), 1);
}

// A first tick whose live block does not arrive has no earlier block to fall back on: it
// shows nothing new. The one bad CRC that the retry hides shows the device's values.
void TestLiveReading::damagedFirstReply() {
    QFETCH(int, k);
    QFETCH(FaultKind, kind);
    LiveBench b;
    MainScreen& s = b.screen;
    b.start();
    const auto shown = [&] {
        QStringList out;
        for (QLineEdit* box : {s.display().ValeurPosition[0], s.display().ValeurPosition[2],
                               s.display().ValeurSortie[0], s.display().ValeurSortie[1]})
            out << box->text();
        return out;
    };
    const QStringList before = shown();
    b.device().setLiveBlock(liveBlock(600, 600));
    aimFault(b.device(), k, kind);

    b.tick();
    if (faultFails(kind)) {
        QCOMPARE(b.desktop().texts(), QStringList{faultBox(kind)});
        QCOMPARE(shown(), before);
    } else {
        QVERIFY(b.desktop().boxes.isEmpty());
        // The device's set range 0-10 bar / 0-145 PSI.
        QCOMPARE(shown(),
                 (QStringList{"12.00", "12.00", formatNumber(5, b.screen.TableUnites.format[1][1]),
                              formatNumber(72.5, b.screen.TableUnites.format[1][0])}));
    }
    QCOMPARE(b.takeRequests(), QStringList(faultFails(kind) ? FailedAttempts : 2, request("f2")));
}

QTEST_MAIN(TestLiveReading)
#include "tst_livereading.moc"
