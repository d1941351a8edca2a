// Modification stamps when the device fails during them: the stamp writers on their own and
// the write actions that end with a stamp. Every failed exchange ends the action after its
// one box, with nothing sent after it, no confirmation and no date or stamp shown that was
// not read; a bad CRC that the retry hides leaves no trace.

#include "app/decoders/memorymap.h"
#include "tests/support/faultcases.h"
#include "tests/support/screenbench.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>

namespace {

// A write action that stamps the device, from a main window on a 3.11 device.
struct Action {
    const char* name;
    // Sets the page up; anything sent here is not counted.
    std::function<void(ScreenBench&)> prepare;
    std::function<void(ScreenBench&)> run;
    QStringList asked; // boxes before the first exchange, answered OK
    QStringList done;  // boxes of an action that went through
    int stamp;         // the stamp's first byte: an external record, or the internal date
};

const QList<Action>& stampingActions() {
    static const QList<Action> list{
        {"configuration write",
         [](ScreenBench& b) {
             b.screen.configuration().ValeurAction->setText(QStringLiteral("20"));
             b.screen.configuration().ValeurRepos->setText(QStringLiteral("30"));
             b.screen.configuration().BandeMorte->setText(QStringLiteral("0.5"));
             b.screen.configuration().PerteSignal[2]->setChecked(true);
         },
         [](ScreenBench& b) { b.screen.configuration().Programmer->click(); },
         {},
         {QStringLiteral("Configuration done")},
         memmap::StampConfiguration},
        {"alarms write",
         [](ScreenBench& b) {
             b.screen.alarms().ValeurSeuilHaut->setText(QStringLiteral("80"));
             b.screen.alarms().ValeurSeuilBas->setText(QStringLiteral("20"));
             b.screen.alarms().ValeurHysHaut->setText(QStringLiteral("3"));
             b.screen.alarms().ValeurHysBas->setText(QStringLiteral("4"));
         },
         [](ScreenBench& b) { b.screen.alarms().Calibration->click(); },
         {},
         {QStringLiteral("Alarms programmed")},
         memmap::StampAlarms},
        {"CPU-counter reset",
         [](ScreenBench&) {},
         [](ScreenBench& b) { b.screen.maintenance().RazCtn->click(); },
         {},
         {},
         memmap::StampCountersReset},
        {"calibration cancel",
         [](ScreenBench& b) {
             b.screen.setRange().ValeurEtalonnageBas[0]->setText(QStringLiteral("0"));
             b.screen.setRange().ValeurEtalonnageHaut[0]->setText(QStringLiteral("10"));
             b.screen.Etalonnage_Click();
         },
         [](ScreenBench& b) { b.screen.setRange().ExitEtalonnage->click(); },
         {QStringLiteral("Are you sure ? ")},
         {},
         memmap::ModificationDate},
    };
    return list;
}

struct StampBench : ScreenBench {
    explicit StampBench(const Action& action) : ScreenBench({deviceAtFirmware(311)}) {
        connectedToFirmware(311);
        action.prepare(*this);
        takeRequests();
        desktop().boxes.clear();
        // What the page shows before: a failed action must leave it so.
        screen.DateModification->setText(QStringLiteral("date shown before"));
        for (QLabel* label : screen.maintenance().Labelvaldatemod)
            label->setText(QStringLiteral("stamp shown before"));
    }
};

// The request that writes byte `address` of a stamp.
QString stampWrite(int address) {
    return address >= memmap::ExternalFirst
               ? QStringLiteral("fb01%1").arg(address - memmap::ExternalFirst, 2, 16, QChar('0'))
               : QStringLiteral("ff%1").arg(address, 2, 16, QChar('0'));
}

} // namespace

class TestStampFaults : public QObject {
    Q_OBJECT
private slots:
    void writers_data();
    void writers();
    void actions_data();
    void actions();
};

// The writers alone: the failed byte is the last one sent, and they say they failed.
void TestStampFaults::writers_data() {
    QTest::addColumn<bool>("record"); // a TraceModification record, or the internal date
    QTest::addColumn<int>("k");
    QTest::addColumn<FaultKind>("kind");
    for (const auto& [name, k] :
         {std::pair("record, first date byte", 1), std::pair("record, second date byte", 2),
          std::pair("record, first name byte", 5), std::pair("record, last name byte", 32)})
        addFaultRows(QString::fromLatin1(name), k, [](QTestData& row) { row << true; });
    for (const auto& [name, k] :
         {std::pair("date, second byte", 2), std::pair("date, last byte", 4)})
        addFaultRows(QString::fromLatin1(name), k, [](QTestData& row) { row << false; });
}

void TestStampFaults::writers() {
    QFETCH(bool, record);
    QFETCH(int, k);
    QFETCH(FaultKind, kind);
    ScreenBench b;
    const int first = record ? int(memmap::StampAlarms) : int(memmap::ModificationDate);
    const int size = record ? memmap::StampSize : 4;
    const QByteArray before = b.device().memory();
    const std::uint32_t started = b.deviceNow();
    aimFault(b.device(), k, kind);

    const bool written =
        record ? b.screen.session().EcritTraceEXT(first) : b.probe.ecritDateModification();

    const QStringList sent = b.takeRequests();
    const QByteArray after = b.device().memory();
    if (!faultFails(kind)) {
        QVERIFY(written);
        QVERIFY(b.desktop().boxes.isEmpty());
        QCOMPARE(sent.size(), size + 1);
        if (record)
            QVERIFY(b.stampedSince(first, started));
        return;
    }
    QVERIFY(!written);
    QCOMPARE(b.desktop().texts(), QStringList{faultBox(kind)});
    QCOMPARE(sent.size(), k - 1 + FailedAttempts);
    QVERIFY(sent.last().startsWith(stampWrite(first + k - 1)));
    // Nothing after the failed byte (a reply that fails its CRC may still have been taken).
    QCOMPARE(after.mid(first + k), before.mid(first + k));
}

// The actions that stamp: a failure at the stamp ends them after its one box.
void TestStampFaults::actions_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("k");
    QTest::addColumn<FaultKind>("kind");
    for (int a = 0; a < stampingActions().size(); ++a) {
        const Action& action = stampingActions()[a];
        // A run that goes through names the exchanges of the stamp.
        StampBench clean(action);
        action.run(clean);
        const QStringList sent = clean.takeRequests();
        const int first = int(sent.indexOf(
            QRegularExpression(QStringLiteral("^%1.*").arg(stampWrite(action.stamp)))));
        QVERIFY(first >= 0);
        QCOMPARE(clean.desktop().texts(), action.asked + action.done);
        const auto add = [&](const char* exchange, int k) {
            addFaultRows(
                QStringLiteral("%1, %2").arg(QLatin1String(action.name), QLatin1String(exchange)),
                k, [a](QTestData& row) { row << a; });
        };
        add("first stamp byte", first + 1);
        add("second stamp byte", first + 2);
        if (action.stamp != memmap::ModificationDate)
            add("first name byte", first + 5);
    }
}

void TestStampFaults::actions() {
    QFETCH(int, action);
    QFETCH(int, k);
    QFETCH(FaultKind, kind);
    const Action& a = stampingActions()[action];
    StampBench clean(a);
    a.run(clean);
    const int cleanCount = int(clean.takeRequests().size());

    StampBench b(a);
    const QByteArray before = b.device().memory();
    aimFault(b.device(), k, kind);
    a.run(b);

    const QStringList sent = b.takeRequests();
    if (!faultFails(kind)) {
        // The retry hides the bad reply: the action goes as it does without one.
        QCOMPARE(b.desktop().texts(), a.asked + a.done);
        QCOMPARE(sent.size(), cleanCount + 1);
        return;
    }
    QCOMPARE(b.desktop().texts(), a.asked + QStringList{faultBox(kind)});
    QCOMPARE(sent.size(), k - 1 + FailedAttempts);
    // Nothing after the failed byte of the stamp.
    const int failedByte =
        a.stamp + int(sent.size() - FailedAttempts) -
        int(sent.indexOf(QRegularExpression(QStringLiteral("^%1.*").arg(stampWrite(a.stamp)))));
    const int end = a.stamp + (a.stamp == memmap::ModificationDate ? 4 : memmap::StampSize);
    QCOMPARE(b.device().memory().mid(failedByte + 1, end - failedByte - 1),
             before.mid(failedByte + 1, end - failedByte - 1));
    // Nothing was read back: the page shows no date or stamp the device did not send.
    QCOMPARE(b.screen.DateModification->text(), QStringLiteral("date shown before"));
    for (QLabel* label : b.screen.maintenance().Labelvaldatemod)
        QCOMPARE(label->text(), QStringLiteral("stamp shown before"));
}

QTEST_MAIN(TestStampFaults)
#include "tst_stampfaults.moc"
