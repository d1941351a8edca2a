// The session's stamp writers against the emulated device: the PC-and-user name, a
// TraceModification record byte by byte, and the first failed write that ends a stamp.

#include "app/basics/bytepacking.h"
#include "app/basics/devicedates.h"
#include "tests/support/sessionbench.h"

#include <QTest>

#include <memory>

namespace {

QByteArray stampBytes(const QDateTime& when, const QByteArray& name) {
    const Octets date = LongVersOctets(std::int32_t(DateVersSecondes(when)));
    QByteArray bytes(reinterpret_cast<const char*>(date.constData()), 4);
    return bytes + name + QByteArray(28 - name.size(), ' ');
}

} // namespace

class TestStamps : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { b.reset(); }
    void userComputer();
    void writeRecord();
    void writesStopAtTheFirstTimeOut();
    void writeOnSilentDevice();

private:
    std::unique_ptr<SessionBench> b;
};

void TestStamps::init() {
    // One bench at a time: each puts back the desktop and the device folder it found.
    b.reset();
    b = std::make_unique<SessionBench>();
    b->desktop().computer = QStringLiteral("WS01");
    b->desktop().user = QStringLiteral("tech");
}

void TestStamps::userComputer() {
    QCOMPARE(b->session.UserComputer(), QStringLiteral("WS01_tech"));
    b->desktop().computer = QStringLiteral("A-VERY-LONG-WORKSHOP-NAME");
    QCOMPARE(b->session.UserComputer(), QStringLiteral("A-VERY-LONG-WORKSHOP-NAME_te"));
}

void TestStamps::writeRecord() {
    QVERIFY(b->session.EcritTraceEXT(576));
    const QByteArray expected = stampBytes(b->desktop().clock, "WS01_tech");
    QCOMPARE(b->device().memory().mid(576, 32), expected);
    // The date bytes in order, then the name and its blanks, one request each.
    QStringList sent;
    for (int i = 0; i < 32; ++i)
        sent.append(requestOf(QByteArray::fromHex("fb01") + char(64 + i) + expected[i]));
    QCOMPARE(b->takeRequests(), sent);
    QVERIFY(b->desktop().boxes.isEmpty());
    // The neighbouring records are untouched.
    QCOMPARE(b->device().memory().mid(544, 32), emu::defaultMemoryImage({}).mid(544, 32));
    QCOMPARE(b->device().memory().mid(608, 32), emu::defaultMemoryImage({}).mid(608, 32));
}

void TestStamps::writesStopAtTheFirstTimeOut() {
    FakeDesktop hooked;
    hooked.computer = QStringLiteral("WS01");
    hooked.user = QStringLiteral("tech");
    FakeDesktop::Installed installed(hooked);
    // Each exchange pauses before its write and its read, which lets the hook silence the
    // device in the middle of the sequence: write 7 starts at pause 13.
    int n = 0; // the number of the pause, from 1
    hooked.onPause = [&] {
        if (++n == 13)
            b->device().setSilent(true);
    };
    const QByteArray before = b->device().memory();
    QVERIFY(!b->session.EcritTraceEXT(608));
    QVERIFY(b->session.TimeOut);
    QCOMPARE(hooked.boxes.size(), 1);
    // The date and two name characters went out; nothing after the failed write.
    const QByteArray after = b->device().memory();
    QCOMPARE(after.mid(608, 6), stampBytes(hooked.clock, "WS01_tech").left(6));
    QCOMPARE(after.mid(614), before.mid(614));
    const QStringList sent = b->takeRequests();
    QCOMPARE(sent.size(), 6 + 3); // six writes, then three attempts of the seventh
    QCOMPARE(sent.last(), requestOf(QByteArray::fromHex("fb0166") + '0'));
}

void TestStamps::writeOnSilentDevice() {
    b->device().setSilent(true);
    const QByteArray before = b->device().memory();
    QVERIFY(!b->session.EcritTraceEXT(544));
    QCOMPARE(b->desktop().boxes.size(), 1);
    QCOMPARE(b->takeRequests().size(), 3); // the first byte's attempts only
    QVERIFY(!b->session.EcritDateModification());
    QCOMPARE(b->desktop().boxes.size(), 2);
    const QStringList sent = b->takeRequests();
    QCOMPARE(sent.size(), 3);
    QVERIFY(sent[0].startsWith(QLatin1String("ff44")));
    QCOMPARE(b->device().memory(), before);
}

QTEST_MAIN(TestStamps)
#include "tst_stamps.moc"
