// The byte-by-byte read-all (firmware below 3.00) when the device fails half way through the
// set range or a stamp: one box, nothing read after the failed exchange, and the pages show
// no value the device did not send (no zeros from the unit pair's selection, no stamp date
// without its name).

#include "tests/support/devicepokes.h"
#include "tests/support/faultcases.h"
#include "tests/support/screenbench.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QStringList Before{QStringLiteral("11.1"), QStringLiteral("22.2"), QStringLiteral("33.3"),
                         QStringLiteral("44.4")};
const QString StampBefore = QStringLiteral("stamp shown before");

// A 2.70 device whose set range is in the given layout, on a page read once already and then
// showing other values, pair 1 selected.
struct ByteBench : ScreenBench {
    explicit ByteBench(int marker) : ScreenBench({deviceAtFirmware(270)}) {
        connectedToFirmware(270);
        emu::Device& d = device();
        d.poke(81, std::uint8_t(marker));
        // Layout 214, "Feet-Meter": values as stored. Legacy code 2: GPM in tenths.
        d.poke(76, marker >= 212 ? 3 : 2);
        poke16(d, 74, 120);
        poke16(d, 72, 30);
        poke16(d, 79, 390);
        poke16(d, 77, 98);
        screen.Donne_ListeUnites();
        screen.setRange().ListeUnites->setCurrentIndex(1);
        screen.Lire_Click();
        screen.setRange().ListeUnites->setCurrentIndex(1);
        const int focus = screen.setRange().IndexFocus;
        screen.setRange().IndexFocus = 2;
        for (int i = 0; i < 4; ++i)
            boxes()[i]->setText(Before[i]);
        screen.setRange().IndexFocus = focus;
        screen.maintenance().Labelvaldatemod[0]->setText(StampBefore);
        takeRequests();
        desktop().boxes.clear();
    }
    std::array<QLineEdit*, 4> boxes() {
        return {screen.setRange().ValeurEtalonnageHaut[0], screen.setRange().ValeurEtalonnageBas[0],
                screen.setRange().ValeurEtalonnageHaut[1],
                screen.setRange().ValeurEtalonnageBas[1]};
    }
    QStringList shown() {
        QStringList out;
        for (QLineEdit* box : boxes())
            out << box->text();
        return out;
    }
};

// The first read of `address` from the request numbered `from` on (from 1); 0 when none.
int readOf(const QStringList& sent, int address, int from = 1) {
    return int(sent.indexOf(
               QRegularExpression(QStringLiteral("^fe%1.*").arg(address, 2, 16, QLatin1Char('0'))),
               from - 1)) +
           1;
}

} // namespace

class TestReadAllFaults : public QObject {
    Q_OBJECT
private slots:
    void byteReads_data();
    void byteReads();
};

void TestReadAllFaults::byteReads_data() {
    QTest::addColumn<int>("marker");
    QTest::addColumn<bool>("valuesRead"); // the four values arrived before k
    QTest::addColumn<bool>("stampRead");  // the stamp at 544 arrived before k
    QTest::addColumn<int>("k");
    QTest::addColumn<FaultKind>("kind");
    for (int marker : {214, 200}) {
        ByteBench clean(marker);
        clean.screen.Lire_Click();
        const QStringList sent = clean.takeRequests();
        QVERIFY(clean.desktop().boxes.isEmpty());
        const int start = readOf(sent, 81);
        const auto add = [marker](const QString& exchange, int k, bool valuesRead) {
            QVERIFY2(k > 0, qPrintable(exchange));
            addFaultRows(QStringLiteral("layout %1, %2").arg(marker).arg(exchange), k,
                         [=](QTestData& row) { row << marker << valuesRead << true; });
        };
        add(QStringLiteral("marker"), start, false);
        add(QStringLiteral("unit pair"), readOf(sent, 76, start), false);
        add(QStringLiteral("first value byte"), readOf(sent, 74, start), false);
        add(QStringLiteral("low value"), readOf(sent, 73, start), false);
        if (marker >= 212) {
            add(QStringLiteral("last value byte"), readOf(sent, 78, start), false);
            add(QStringLiteral("dead band"), readOf(sent, 0, start), true);
        }
        if (marker == 214) {
            // The name of the override stamp, after its date.
            const int name = int(sent.indexOf(QRegularExpression(QStringLiteral("^fb0024.*")))) + 1;
            QVERIFY(name > 0);
            addFaultRows(QStringLiteral("stamp name"), name,
                         [=](QTestData& row) { row << marker << false << false; });
        }
    }
}

void TestReadAllFaults::byteReads() {
    QFETCH(int, marker);
    QFETCH(bool, valuesRead);
    QFETCH(bool, stampRead);
    QFETCH(int, k);
    QFETCH(FaultKind, kind);
    ByteBench clean(marker);
    clean.screen.Lire_Click();
    const int cleanCount = int(clean.takeRequests().size());

    ByteBench b(marker);
    aimFault(b.device(), k, kind);
    b.screen.Lire_Click();

    const QStringList sent = b.takeRequests();
    if (!faultFails(kind)) {
        QVERIFY(b.desktop().boxes.isEmpty());
        QCOMPARE(sent.size(), cleanCount + 1);
        QCOMPARE(b.shown(), clean.shown());
        QCOMPARE(b.screen.setRange().ListeUnites->currentIndex(),
                 clean.screen.setRange().ListeUnites->currentIndex());
        QCOMPARE(b.screen.maintenance().Labelvaldatemod[0]->text(),
                 clean.screen.maintenance().Labelvaldatemod[0]->text());
        return;
    }
    QCOMPARE(b.desktop().texts(), QStringList{faultBox(kind)});
    QCOMPARE(sent.size(), k - 1 + FailedAttempts);
    // The set range shows the values the device sent, or those shown before; never zeros
    // from selecting a unit pair whose values did not arrive.
    if (valuesRead) {
        QCOMPARE(b.shown(), clean.shown());
    } else {
        QCOMPARE(b.shown(), Before);
        QCOMPARE(b.screen.setRange().ListeUnites->currentIndex(), 1);
    }
    // A stamp date is shown only with its name.
    QCOMPARE(b.screen.maintenance().Labelvaldatemod[0]->text() == StampBefore, !stampRead);
}

QTEST_MAIN(TestReadAllFaults)
#include "tst_readallfaults.moc"
