// Modification stamps against the emulated device: the date of the last modification and
// the five TraceModification records, read byte by byte and by blocks into the labels that
// show them (the session's writers alone are tests/session's).

#include "app/basics/bytepacking.h"
#include "app/basics/devicedates.h"
#include "app/decoders/memorymap.h"
#include "tests/support/screenbench.h"

#include <QLabel>
#include <QTest>

namespace {

QByteArray stampBytes(const QDateTime& when, const QByteArray& name) {
    const Octets date = LongVersOctets(std::int32_t(DateVersSecondes(when)));
    QByteArray bytes(reinterpret_cast<const char*>(date.constData()), 4);
    return bytes + name + QByteArray(28 - name.size(), ' ');
}

QString dateText(const QDateTime& when) {
    return SecondesVersDate(double(DateVersSecondes(when)));
}

} // namespace

class TestModificationStamps : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { b.reset(); }
    void readRecord();
    void emptyRecords_data();
    void emptyRecords();
    void failedReadsKeepTheLabel();
    void nameThatDoesNotArrive();
    void datesBeyond2038_data();
    void datesBeyond2038();
    void modificationDate();
    void modificationDateFailure();

private:
    std::unique_ptr<ScreenBench> b;
};

void TestModificationStamps::init() {
    // One bench at a time: each puts back the desktop and the device folder it found.
    b.reset();
    b = std::make_unique<ScreenBench>();
    b->desktop().computer = QStringLiteral("WS01");
    b->desktop().user = QStringLiteral("tech");
}

void TestModificationStamps::readRecord() {
    QVERIFY(b->screen.session().EcritTraceEXT(640));
    b->takeRequests();
    const QString caption =
        dateText(b->desktop().clock) + QStringLiteral(" WS01_tech") + QString(19, ' ');
    QLabel fast;
    b->screen.maintenance().LitTraceFast(640, &fast);
    QCOMPARE(fast.text(), caption);
    QCOMPARE(b->takeRequests(), (QStringList{request("f3800204"), request("f384021d")}));
    QLabel bytes;
    b->screen.maintenance().LitTraceEXT(640, &bytes);
    QCOMPARE(bytes.text(), caption);
    QCOMPARE(b->takeRequests().size(), 4 + 28);
}

void TestModificationStamps::emptyRecords_data() {
    QTest::addColumn<int>("fill");
    QTest::newRow("never written") << 0x00;
    QTest::newRow("erased") << 0xFF;
}

void TestModificationStamps::emptyRecords() {
    QFETCH(int, fill);
    for (int a = 672; a < 704; ++a)
        b->device().poke(a, std::uint8_t(fill));
    QLabel fast, bytes;
    b->screen.maintenance().LitTraceFast(672, &fast);
    QCOMPARE(fast.text(), QStringLiteral(".."));
    QCOMPARE(b->takeRequests().size(), 1); // no name read for an empty record
    b->screen.maintenance().LitTraceEXT(672, &bytes);
    QCOMPARE(bytes.text(), QStringLiteral(".."));
    QCOMPARE(b->takeRequests().size(), 4);
}

void TestModificationStamps::failedReadsKeepTheLabel() {
    QLabel label;
    label.setText(QStringLiteral("shown before"));
    // The image holds the record from an earlier read; the new block does not arrive.
    QVERIFY(b->screen.session().LitEEpromFast(576, true, 32) == DeviceSession::BlockRead::Copied);
    b->device().corruptNextReplies(3);
    b->screen.maintenance().LitTraceFast(576, &label);
    QCOMPARE(label.text(), QStringLiteral("shown before"));
    QCOMPARE(b->desktop().boxes.size(), 1);
    // Byte by byte: the first byte that does not arrive ends the read, with one box.
    b->device().setSilent(true);
    b->screen.maintenance().LitTraceEXT(576, &label);
    QCOMPARE(label.text(), QStringLiteral("shown before"));
    QCOMPARE(b->desktop().boxes.size(), 2);
}

void TestModificationStamps::nameThatDoesNotArrive() {
    const QByteArray memory = b->device().memory();
    const QString date = SecondesVersDate(double(memmap::u32(
        memmap::Bytes(reinterpret_cast<const std::uint8_t*>(memory.constData()), 1025), 544)));
    FakeDesktop hooked;
    FakeDesktop::Installed installed(hooked);
    // Each block read pauses once, then the link before its write and its read: the name
    // block starts at pause 4.
    int n = 0; // the number of the pause, from 1
    hooked.onPause = [&] {
        if (++n == 4)
            b->device().setSilent(true);
    };
    // A date without the name that goes with it credits the change to no one: the label
    // keeps what it showed, after the one box.
    QLabel label;
    label.setText(QStringLiteral("shown before"));
    b->screen.maintenance().LitTraceFast(544, &label);
    QCOMPARE(label.text(), QStringLiteral("shown before"));
    QCOMPARE(hooked.boxes.size(), 1);
    QCOMPARE(b->screen.session().LitNomPosteFast(576), std::nullopt);

    // Byte by byte: five name characters arrive, the sixth does not.
    b->device().setSilent(false);
    n = 0;
    hooked.onPause = [&] {
        if (++n == 2 * (4 + 5) + 1) // the sixth name character
            b->device().setSilent(true);
    };
    b->screen.maintenance().LitTraceEXT(544, &label);
    QCOMPARE(label.text(), QStringLiteral("shown before"));
    QCOMPARE(b->screen.session().LitNomPosteEXT(576), std::nullopt);
    QCOMPARE(hooked.boxes.size(), 4);
    // Once the whole record arrives, the date and the name show together.
    b->device().setSilent(false);
    hooked.onPause = nullptr;
    b->screen.maintenance().LitTraceEXT(544, &label);
    QVERIFY(label.text().startsWith(date + QLatin1Char(' ')));
}

void TestModificationStamps::datesBeyond2038_data() {
    QTest::addColumn<QDateTime>("clock");
    QTest::addColumn<bool>("written");
    QTest::newRow("2040") << QDateTime(QDate(2040, 3, 14), QTime(8, 0)) << true;
    QTest::newRow("2105") << QDateTime(QDate(2105, 1, 2), QTime(23, 59, 59)) << true;
    QTest::newRow("2107") << QDateTime(QDate(2107, 1, 1), QTime(0, 0)) << false;
    QTest::newRow("1969") << QDateTime(QDate(1969, 12, 31), QTime(23, 0)) << false;
}

void TestModificationStamps::datesBeyond2038() {
    QFETCH(QDateTime, clock);
    QFETCH(bool, written);
    b->desktop().clock = clock;
    const QByteArray before = b->device().memory();
    // A date the device cannot hold is told in a box and never sent; the rows check both.
    static_cast<void>(b->screen.session().EcritTraceEXT(576));
    b->probe.ecritDateModification();
    if (!written) {
        // Told once per stamp; nothing reaches the device.
        QCOMPARE(b->desktop().boxes.size(), 2);
        QCOMPARE(b->desktop().boxes[0].icon, platform::Icon::Critical);
        QVERIFY(b->takeRequests().isEmpty());
        QCOMPARE(b->device().memory(), before);
        return;
    }
    QVERIFY(b->desktop().boxes.isEmpty());
    QLabel label;
    b->screen.maintenance().LitTraceFast(576, &label);
    QVERIFY(label.text().startsWith(dateText(clock) + QStringLiteral(" WS01_tech")));
    QVERIFY(label.text().contains(QString::number(clock.date().year())));
    QCOMPARE(b->probe.litDateModificationFast(), dateText(clock));
}

void TestModificationStamps::modificationDate() {
    b->probe.ecritDateModification();
    QCOMPARE(b->device().memory().mid(68, 4), stampBytes(b->desktop().clock, "").left(4));
    QCOMPARE(b->takeRequests().size(), 4);
    QCOMPARE(b->probe.litDateModification(), dateText(b->desktop().clock));
    QCOMPARE(b->screen.DateModification->text(), dateText(b->desktop().clock));
    for (int a = 68; a < 72; ++a)
        b->device().poke(a, 0);
    // A zero date still shows: 1 January 1970.
    const QString epoch = b->probe.litDateModificationFast();
    QCOMPARE(epoch, SecondesVersDate(0));
    QVERIFY(epoch.contains(QLatin1String("1970")) && epoch.endsWith(QLatin1String(" 00:00:00")));
    QCOMPARE(b->screen.DateModification->text(), epoch);
}

void TestModificationStamps::modificationDateFailure() {
    b->probe.litDateModificationFast();
    const QString shown = b->screen.DateModification->text();
    QVERIFY(b->screen.session().EcritEEprom(68, 1));
    QVERIFY(b->screen.session().LitEEpromFast(68, true, 4) ==
            DeviceSession::BlockRead::Copied); // the image now holds the changed byte
    b->device().corruptNextReplies(3);
    QCOMPARE(b->probe.litDateModificationFast(), QString());
    QCOMPARE(b->screen.DateModification->text(), shown);
    b->device().setSilent(true);
    QCOMPARE(b->probe.litDateModification(), QString());
    QCOMPARE(b->screen.DateModification->text(), shown);
    QCOMPARE(b->desktop().boxes.size(), 2);
}

QTEST_MAIN(TestModificationStamps)
#include "tst_modificationstamps.moc"
