// The counter resets when the device fails half way: the external counters ("Raz Compteurs")
// and the CPU counters ("Raz CPU counters") stop at their first failed exchange after its one
// box, send nothing after it and show no counter or stamp the device did not send.

#include "tests/support/faultcases.h"
#include "tests/support/screenbench.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString Before = QStringLiteral("shown before");

struct CounterBench : ScreenBench {
    explicit CounterBench(int firmware) : ScreenBench({deviceAtFirmware(firmware)}) {
        connectedToFirmware(firmware);
        for (QLineEdit* box : screen.maintenance().ctn_text)
            box->setText(Before);
        for (QLabel* label : screen.maintenance().Labelvaldatemod)
            label->setText(Before);
        screen.display().NbCommandesMoteur->setText(Before);
    }
    QPushButton* button(bool cpu) {
        return cpu ? screen.maintenance().RazCtn : screen.maintenance().RazCompteurs;
    }
};

// The first request that starts with prefix (hex), from 1.
int exchangeOf(const QStringList& sent, const QString& prefix) {
    return int(sent.indexOf(QRegularExpression(QStringLiteral("^%1.*").arg(prefix)))) + 1;
}

} // namespace

class TestCounterResetFaults : public QObject {
    Q_OBJECT
private slots:
    void deviceFails_data();
    void deviceFails();
};

void TestCounterResetFaults::deviceFails_data() {
    QTest::addColumn<bool>("cpu"); // the CPU counters, or the external ones
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("zeros");   // counter boxes that show 0 (the first ones)
    QTest::addColumn<bool>("stamps"); // the stamps were read back before k
    QTest::addColumn<int>("k");
    QTest::addColumn<FaultKind>("kind");
    for (int firmware : {311, 270}) {
        CounterBench clean(firmware);
        clean.screen.maintenance().RazCompteurs->click();
        const QStringList sent = clean.takeRequests();
        const auto add = [firmware](const char* exchange, int k) {
            addFaultRows(
                QStringLiteral("counters %1, %2").arg(firmware).arg(QLatin1String(exchange)), k,
                [firmware](QTestData& row) { row << false << firmware << 0 << false; });
        };
        add("first write", 1);
        add("second write", 2);
        add("lowest temperature", exchangeOf(sent, QStringLiteral("ff2e")));
        add("last write", exchangeOf(sent, QStringLiteral("ff7f")));
        add("refresh", exchangeOf(sent, QStringLiteral("ff7f")) + 1);
    }
    CounterBench clean(311);
    clean.screen.maintenance().RazCtn->click();
    const QStringList sent = clean.takeRequests();
    const auto add = [](const char* exchange, int k, int zeros, bool stamps) {
        addFaultRows(QStringLiteral("CPU counters, %1").arg(QLatin1String(exchange)), k,
                     [zeros, stamps](QTestData& row) { row << true << 311 << zeros << stamps; });
    };
    // A counter shows 0 once the device took its four bytes; the errors counters only once
    // they are read back.
    add("first write", 1, 0, false);
    add("third counter", 2 * 4 + 2, 2, false);
    add("errors counters", 8 * 4 + 1, 8, false);
    const int stamp = exchangeOf(sent, QStringLiteral("fb01a0"));
    add("stamp", stamp, 8, false);
    add("stamps read back", stamp + 32, 8, false);
    add("counters read back", exchangeOf(sent, QStringLiteral("fb0000")), 8, true);
    add("counters taken again", int(sent.size()), 10, true);
}

void TestCounterResetFaults::deviceFails() {
    QFETCH(bool, cpu);
    QFETCH(int, firmware);
    QFETCH(int, zeros);
    QFETCH(bool, stamps);
    QFETCH(int, k);
    QFETCH(FaultKind, kind);
    CounterBench clean(firmware);
    clean.button(cpu)->click();
    const int cleanCount = int(clean.takeRequests().size());

    CounterBench b(firmware);
    aimFault(b.device(), k, kind);
    b.button(cpu)->click();

    const QStringList sent = b.takeRequests();
    if (!faultFails(kind)) {
        QVERIFY(b.desktop().boxes.isEmpty());
        QCOMPARE(sent.size(), cleanCount + 1);
        QCOMPARE(b.device().memory().left(128), clean.device().memory().left(128));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(b.screen.maintenance().ctn_text[std::size_t(i)]->text(),
                     clean.screen.maintenance().ctn_text[std::size_t(i)]->text());
        return;
    }
    QCOMPARE(b.desktop().texts(), QStringList{faultBox(kind)});
    QCOMPARE(sent.size(), k - 1 + FailedAttempts);
    // Nothing changes on the page but what the device took or sent in full.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(b.screen.maintenance().ctn_text[std::size_t(i)]->text(),
                 i < zeros ? QStringLiteral("0") : Before);
    for (QLabel* label : b.screen.maintenance().Labelvaldatemod)
        QCOMPARE(label->text() == Before, !stamps);
    QCOMPARE(b.screen.display().NbCommandesMoteur->text(), Before);
}

QTEST_MAIN(TestCounterResetFaults)
#include "tst_counterresetfaults.moc"
