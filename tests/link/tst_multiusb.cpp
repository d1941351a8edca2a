// The transaction with a device, through the real transport to the emulator.

#include "app/link/multiusb.h"
#include "platform/usb/usbintfc.h"
#include "tests/support/emulatedbench.h"

#include <QLocale>
#include <QtTest>

namespace {

const QString Absent = QStringLiteral("Tarvix Absent");

QByteArray bytesOf(const TrameReponse& reply) {
    QByteArray out;
    for (auto b : reply)
        out.append(char(b));
    return out;
}

TrameReponse zeros(int n) {
    return TrameReponse(n, 0);
}

// The reply of the default device to the version request, with its CRC.
QByteArray versionReply() {
    return wire::withCrc(QByteArray::fromHex("F003180B00"));
}

// Makes the next `times` replies of the bench's device come after a packet that answers no
// request of theirs: the reply to a byte read sent again late, or a packet sent unprompted.
// The device's record starts afresh.
void aimStrayPacket(EmulatedBench& bench, const QString& fault, int times) {
    if (fault == "late") {
        TrameReponse reply;
        QVERIFY(EchangeUsb(bench.id(), {REQ_LIT_EEPROM, 64}, 16, reply, 2, Absent, true, {}));
    }
    bench.device().clearRequests();
    bench.device().faultAfter(
        0, fault == "late" ? emu::Device::Fault::Late : emu::Device::Fault::Unprompted, times);
}

} // namespace

class TestMultiUsb : public QObject {
    Q_OBJECT

private slots:
    void init() { linkFlags() = LinkFlags{true, true, true}; }

    void goodTransaction() {
        EmulatedBench bench;
        TrameReponse reply;
        QVERIFY(EchangeUsb(bench.id(), {REQ_VERSION}, 16, reply, 5, Absent, true, QString()));
        QCOMPARE(bytesOf(reply), versionReply());
        QVERIFY(!linkFlags().TimeOut && !linkFlags().CrcError && !linkFlags().Refused);
        QVERIFY(bench.desktop.boxes.isEmpty());
        QCOMPARE(bench.desktop.pauses, QList<int>({10, 10}));
        QCOMPARE(bench.device().requests(), QList<QByteArray>{wire::request("\xF0")});
        QTRY_COMPARE(bench.emulator().connectionCount(bench.id()), 0); // closed after it
    }

    // Three attempts, then one box naming the failure; a zero reply.
    void failedTransaction_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("timeOut");
        QTest::addColumn<int>("requests");
        QTest::newRow("silent device")
            << "silent" << true << "Tarvix Absent (Time Out)" << true << 3;
        QTest::newRow("no such device")
            << "absent" << true << "Tarvix Absent (Time Out)" << true << 0;
        QTest::newRow("bad CRC every attempt")
            << "crc" << true << "Tarvix Absent (CRC error)" << false << 3;
        // A packet that passes the CRC but does not echo the request answers no attempt.
        QTest::newRow("unprompted packet before every reply")
            << "unprompted" << true << "Tarvix Absent (CRC error)" << false << 3;
        QTest::newRow("no box asked") << "silent" << false << QString() << true << 3;
    }
    void failedTransaction() {
        QFETCH(QString, fault);
        QFETCH(bool, show);
        QFETCH(QString, prompt);
        QFETCH(bool, timeOut);
        QFETCH(int, requests);
        EmulatedBench bench;
        emu::Device& device = bench.device();
        if (fault == "silent")
            device.setSilent(true);
        else if (fault == "crc")
            device.corruptNextReplies(3);
        else if (fault == "unprompted")
            aimStrayPacket(bench, fault, 3);
        if (fault == "absent")
            bench.emulator().removeDevice(bench.id());

        TrameReponse reply{1, 2, 3};
        QVERIFY(!EchangeUsb(bench.id(), {REQ_LIT_BLOC, 32, 0, 4}, 16, reply, 5, Absent, show,
                            QStringLiteral("Bench")));
        QCOMPARE(reply, zeros(7));
        QCOMPARE(linkFlags().TimeOut, timeOut);
        QCOMPARE(linkFlags().CrcError, !timeOut);
        QCOMPARE(bench.desktop.pauses, QList<int>(6, 10));
        if (fault != "absent")
            QCOMPARE(device.requests().size(), requests);
        if (!show) {
            QVERIFY(bench.desktop.boxes.isEmpty());
            return;
        }
        QCOMPARE(bench.desktop.texts(), QStringList{prompt});
        const platform::MessageBox& box = bench.desktop.boxes.front();
        QCOMPARE(box.buttons, platform::Buttons::Ok);
        // General date-and-time form of the system locale (the tests run in C), then the
        // caller's title.
        if (QLocale::system().name() == QLatin1String("C"))
            QCOMPARE(box.title, QStringLiteral("14 Mar 2026 09:26:53 Bench"));
        else
            QVERIFY(box.title.endsWith(QStringLiteral(" Bench")));
    }

    // One damaged reply is hidden by the retry: a bad CRC, or a packet before the reply that
    // passes the CRC without echoing the request (a late reply, a packet sent unprompted).
    void goodOnSecondAttempt_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("bad CRC") << "crc";
        QTest::newRow("late reply") << "late";
        QTest::newRow("unprompted packet") << "unprompted";
    }
    void goodOnSecondAttempt() {
        QFETCH(QString, fault);
        EmulatedBench bench;
        if (fault == "crc")
            bench.device().corruptNextReplies(1);
        else
            aimStrayPacket(bench, fault, 1);
        TrameReponse reply;
        QVERIFY(EchangeUsb(bench.id(), {REQ_VERSION}, 16, reply, 5, Absent, true, QString()));
        QCOMPARE(bytesOf(reply), versionReply());
        QCOMPARE(bench.device().requests().size(), 2);
        QVERIFY(bench.desktop.boxes.isEmpty());
        QVERIFY(!linkFlags().TimeOut && !linkFlags().CrcError);
    }

    // Missing elements are 0, elements beyond the length are not sent, bytes 14-15 are the CRC.
    void requestOnTheWire_data() {
        QTest::addColumn<TrameRequete>("trame");
        QTest::addColumn<QByteArray>("head");
        TrameRequete longer(20, 0);
        longer[0] = REQ_ECRIT_EEPROM;
        longer[1] = 100;
        longer[2] = 9;
        longer[14] = 999; // replaced by the CRC, never sent
        longer[19] = 300; // beyond the length, never sent
        QTest::newRow("3 elements")
            << TrameRequete{REQ_ECRIT_EEPROM, 100, 9} << QByteArray("\xFF\x64\x09");
        QTest::newRow("20 elements") << longer << QByteArray("\xFF\x64\x09");
        QTest::newRow("texts and fractions, half to even")
            << TrameRequete{QStringLiteral(" 255 "), QStringLiteral("100.5"), 8.5, QVariant(),
                            QVariant::fromValue(std::uint8_t(7))}
            << QByteArray("\xFF\x64\x08\x00\x07", 5);
    }
    void requestOnTheWire() {
        QFETCH(TrameRequete, trame);
        QFETCH(QByteArray, head);
        EmulatedBench bench;
        TrameReponse reply;
        QVERIFY(EchangeUsb(bench.id(), trame, 16, reply, 2, Absent, true, QString()));
        QCOMPARE(bench.device().requests(), QList<QByteArray>{wire::request(head)});
        QCOMPARE(reply.mid(0, 2), TrameReponse({0xFF, std::uint8_t(head[2])}));
        QCOMPARE(bench.device().peek(100), std::uint8_t(head[2]));
    }

    // A request element that is no byte sends nothing and says which element it was.
    void badElementSendsNothing_data() {
        QTest::addColumn<QVariant>("element");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << "\"abc\"";
        QTest::newRow("empty text") << QVariant(QString()) << "\"\"";
        QTest::newRow("256") << QVariant(256) << "\"256\"";
        QTest::newRow("-1") << QVariant(-1) << "\"-1\"";
        QTest::newRow("255.5 rounds to 256") << QVariant(255.5) << "\"255.5\"";
        QTest::newRow("-0.6") << QVariant(-0.6) << "\"-0.6\"";
        QTest::newRow("not a number") << QVariant(std::nan("")) << "element 2";
        QTest::newRow("Boolean") << QVariant(true) << "element 2";
        QTest::newRow("list") << QVariant(QStringList{"1"}) << "element 2";
    }
    void badElementSendsNothing() {
        QFETCH(QVariant, element);
        QFETCH(QString, shown);
        EmulatedBench bench;
        TrameReponse reply{9};
        QVERIFY(!EchangeUsb(bench.id(), {REQ_ECRIT_EEPROM, 100, element}, 16, reply, 2, Absent,
                            false, QString()));
        QCOMPARE(reply, zeros(4));
        QVERIFY(linkFlags().Refused && linkFlags().TimeOut && !linkFlags().CrcError);
        QCOMPARE(bench.desktop.boxes.size(), 1);
        const QString text = bench.desktop.boxes.front().text;
        QVERIFY2(text.contains(QStringLiteral("element 2")) && text.contains(shown),
                 qPrintable(text));
        QVERIFY(bench.desktop.pauses.isEmpty()); // no write was even begun
        QVERIFY(bench.device().requests().isEmpty());
        QCOMPARE(bench.emulator().connectionCount(bench.id()), 0);
        QCOMPARE(bench.device().peek(100), std::uint8_t(1));

        // The next good exchange clears the refusal.
        QVERIFY(EchangeUsb(bench.id(), {REQ_VERSION}, 16, reply, 5, Absent, true, QString()));
        QVERIFY(!linkFlags().Refused && !linkFlags().TimeOut);
    }

    // A reply shorter than asked that ends with its own CRC passes; the rest reads 0.
    void shortReplyWithItsOwnCrc() {
        EmulatedBench bench;
        bench.device().shortenNextReply(5, true);
        TrameReponse reply;
        QVERIFY(EchangeUsb(bench.id(), {REQ_VERSION}, 16, reply, 5, Absent, true, QString()));
        QCOMPARE(reply.size(), 7);
        const QByteArray sent = bench.device().replies().front();
        QCOMPARE(sent.size(), 5);
        QCOMPARE(bytesOf(reply), sent + QByteArray(2, '\0'));
        QVERIFY(bench.desktop.boxes.isEmpty());
    }

    void closingTwiceIsHarmless() {
        EmulatedBench bench;
        FermeUsb();
        FermeUsb();
        QVERIFY(OuvreUsb(bench.id()));
        QTRY_COMPARE(bench.emulator().connectionCount(bench.id()), 1);
        FermeUsb();
        FermeUsb();
        QTRY_COMPARE(bench.emulator().connectionCount(bench.id()), 0);
        QVERIFY(!OuvreUsb(bench.id() + 1));
        FermeUsb();
    }

    // Replies that come after their attempt gave up never answer a later transaction.
    void lateRepliesStayWithTheirAttempt() {
        EmulatedBench bench;
        bench.device().setReplyDelay(EmulatedBench::ReadTimeoutMs * 3);
        TrameReponse reply;
        QVERIFY(
            !EchangeUsb(bench.id(), {REQ_LIT_EEPROM, 64}, 16, reply, 2, Absent, false, QString()));
        QVERIFY(linkFlags().TimeOut);
        bench.device().setReplyDelay(0);
        QVERIFY(EchangeUsb(bench.id(), {REQ_VERSION}, 16, reply, 5, Absent, false, QString()));
        QCOMPARE(bytesOf(reply), versionReply());
    }

    // While an exchange shows its box, a handler run from the box's loop cannot start another.
    void refusedDuringAnotherExchange() {
        EmulatedBench bench;
        FakeDesktop desktop;
        FakeDesktop::Installed installed(desktop);
        bench.device().setSilent(true);
        bool inner = true;
        TrameReponse innerReply{5};
        // The box runs a handler, as a timer ticking in the box's nested loop would.
        desktop.onBox = [&](const platform::MessageBox&, platform::Answer) {
            bench.device().setSilent(false); // would answer, if it were asked
            inner =
                EchangeUsb(bench.id(), {REQ_VERSION}, 16, innerReply, 5, Absent, true, QString());
        };
        TrameReponse reply;
        QVERIFY(!EchangeUsb(bench.id(), {REQ_VERSION}, 16, reply, 5, Absent, true, QString()));
        QVERIFY(!inner);
        QCOMPARE(innerReply, zeros(7));
        QCOMPARE(desktop.boxes.size(), 1);
        QCOMPARE(bench.device().requests().size(), 3);
        QVERIFY(linkFlags().TimeOut && !linkFlags().CrcError); // the outer exchange's outcome
    }

    // The old version probe: 12 bytes without CRC, 5 raw bytes back.
    void oldProbe_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("timeOutBefore");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("boxes");
        QTest::newRow("old firmware answers")
            << "2.50" << false << QByteArray("\xF0\x02\x06\x00\x05", 5) << 0;
        QTest::newRow("current firmware ignores it") << "3.11" << false << QByteArray(5, '\0') << 1;
        QTest::newRow("after a time-out nothing is read")
            << "2.50" << true << QByteArray(5, '\0') << 0;
    }
    void oldProbe() {
        QFETCH(QString, version);
        QFETCH(bool, timeOutBefore);
        QFETCH(QByteArray, expected);
        QFETCH(int, boxes);
        auto config = *emu::parseDeviceArgument("id=3,type=6,version=" + version);
        EmulatedBench bench({config});
        QVERIFY(OuvreUsb(3));
        linkFlags().TimeOut = timeOutBefore;
        UsbWriteSansCrc({REQ_VERSION}, 12);
        QTRY_COMPARE(bench.device().requests().size(), 1);
        QCOMPARE(bench.device().requests().front(), QByteArray(1, '\xF0') + QByteArray(11, 0));
        const TrameReponse reply =
            UsbReadSansCrc(5, QStringLiteral("No answer"), true, QStringLiteral("Probe"));
        FermeUsb();
        QCOMPARE(bytesOf(reply), expected);
        QCOMPARE(linkFlags().TimeOut, expected.count('\0') == 5);
        QCOMPARE(bench.desktop.boxes.size(), boxes);
        if (boxes) {
            QCOMPARE(bench.desktop.boxes.front().text, QStringLiteral("No answer"));
            QCOMPARE(bench.desktop.boxes.front().title, QStringLiteral("Probe"));
        }
        QVERIFY(bench.desktop.pauses.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMultiUsb)
#include "tst_multiusb.moc"
