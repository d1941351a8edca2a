// "Write Set Range" when the device fails half way, and when the page holds a set range the
// device cannot take: the product code, the calibration leave with its turns and date, the
// set-range block and the calibration stamp stop at their first failed exchange after its one
// box, with nothing sent after it and no "Calibration done"; values refused before sending
// leave the device and the page in calibration mode with nothing sent and config.xml as it
// was.

#include "app/setrange/producttable.h"
#include "tests/support/devicepokes.h"
#include "tests/support/faultcases.h"
#include "tests/support/screenbench.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A 3.11 device in static calibration mode, the page holding a set range, a product chosen,
// the turns and the configuration entered: one click on "Write Set Range" away from done.
// config.xml keeps the gear ratio of turns last sent to a device before 3.00, which this
// one's differs from.
struct SetRangeBench : ScreenBench {
    SetRangeBench()
        : ScreenBench({emu::DeviceConfig{}}, {{QStringLiteral("Rapport"), QStringLiteral("864")}}) {
        connectedToFirmware(311);
        screen.ControleSaisie = true;
        screen.Donne_ListeUnites();
        screen.setRange().ListeUnites->setCurrentIndex(1);
        QFile file(QDir(dataDir.path()).filePath(products::FileName));
        if (file.open(QIODevice::WriteOnly))
            file.write("Code\tRegion\tModel\tD\tP\tLow\tHigh\tRate\tUnit\r\n"
                       "3402\tEU\tQuelm-34\td\tp\t1\t2\t3\tXYZ\r\n");
        file.close();
        probe.chargeTableIdProduits();
        screen.UsbId = bench.id();
        screen.Lire_Click(); // the pages as after the connection
        screen.setRange().ListID->setCurrentIndex(0);
        screen.Donne_ListeCalibration();
        fill(screen.setRange().ValeurEtalonnageHaut[0], "6.50");
        fill(screen.setRange().ValeurEtalonnageBas[0], "2.00");
        screen.Etalonnage_Click(); // its question answered OK
        fill(screen.setRange().ValeurEtalonnageHaut[1], "94.3");
        fill(screen.setRange().ValeurEtalonnageBas[1], "29.0");
        screen.setRange().ValeurEtalonnageTopBas->setText(QStringLiteral("1"));
        screen.setRange().ValeurEtalonnageTopHaut->setText(QStringLiteral("2"));
        screen.configuration().ValeurAction->setText(QStringLiteral("20"));
        screen.configuration().ValeurRepos->setText(QStringLiteral("30"));
        screen.configuration().BandeMorte->setText(QStringLiteral("1.00"));
        takeRequests();
        desktop().boxes.clear();
        screen.DateModification->setText(QStringLiteral("date shown before"));
    }
    // The program fills a box without any conversion or check.
    void fill(QLineEdit* box, const char* text) {
        const int focus = screen.setRange().IndexFocus;
        screen.setRange().IndexFocus = 2;
        box->setText(QString::fromLatin1(text));
        screen.setRange().IndexFocus = focus;
    }
    // config.xml beside the program, as it stands.
    QByteArray configXml() {
        QFile file(QDir(dataDir.path()).filePath(QStringLiteral("config.xml")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool calibrating() {
        return screen.ModeEtalonnage && !screen.setRange().ExitEtalonnage->isHidden() &&
               !screen.setRange().SetRange->isHidden();
    }
};

// The first request that starts with prefix (hex), from 1; 0 when none does.
int exchangeOf(const QStringList& sent, const char* prefix) {
    return int(sent.indexOf(QRegularExpression(QStringLiteral("^%1.*").arg(prefix)))) + 1;
}

const QString Done = QStringLiteral("Calibration done");

} // namespace

class TestSetRangeFaults : public QObject {
    Q_OBJECT
private slots:
    void deviceFails_data();
    void deviceFails();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void blankGain();
};

void TestSetRangeFaults::deviceFails_data() {
    QTest::addColumn<bool>("left"); // the device was asked to leave calibration mode
    QTest::addColumn<int>("k");
    QTest::addColumn<FaultKind>("kind");
    SetRangeBench clean;
    clean.screen.setRange().SetRange->click();
    QCOMPARE(clean.desktop().texts(), QStringList{Done});
    const QStringList sent = clean.takeRequests();
    const int stamp = exchangeOf(sent, "fb0140");
    const struct {
        const char* exchange;
        int k;
        bool left;
    } exchanges[] = {
        {"product code, high byte", exchangeOf(sent, "ff66"), false},
        {"product code, low byte", exchangeOf(sent, "ff65"), false},
        {"turns", exchangeOf(sent, "05"), false},
        {"date, first byte", exchangeOf(sent, "ff44"), false},
        {"date, last byte", exchangeOf(sent, "ff47"), false},
        {"leave", exchangeOf(sent, "0100"), true},
        {"set range, first byte", exchangeOf(sent, "ff4a"), true},
        {"set range, marker", exchangeOf(sent, "ff51"), true},
        {"stamp, first byte", stamp, true},
        {"stamp, name", stamp + 4, true},
        {"read-back", stamp + memmap::StampSize, true},
    };
    for (const auto& e : exchanges) {
        QVERIFY2(e.k > 0, e.exchange);
        addFaultRows(QString::fromLatin1(e.exchange), e.k, [&e](QTestData& row) { row << e.left; });
    }
}

void TestSetRangeFaults::deviceFails() {
    QFETCH(bool, left);
    QFETCH(int, k);
    QFETCH(FaultKind, kind);
    SetRangeBench clean;
    clean.screen.setRange().SetRange->click();
    const QStringList cleanSent = clean.takeRequests();
    const int cleanCount = int(cleanSent.size());

    SetRangeBench b;
    const QByteArray before = b.device().memory();
    const QByteArray configBefore = b.configXml();
    aimFault(b.device(), k, kind);
    b.screen.setRange().SetRange->click();

    const QStringList sent = b.takeRequests();
    const QByteArray after = b.device().memory();
    if (!faultFails(kind)) {
        // The retry hides the bad reply: the write goes as it does without one.
        QCOMPARE(b.desktop().texts(), QStringList{Done});
        QCOMPARE(sent.size(), cleanCount + 1);
        const QByteArray expected = clean.device().memory();
        for (const auto& [address, count] :
             {std::pair(0, 2), std::pair(50, 4), std::pair(72, 10), std::pair(101, 2)})
            QCOMPARE(after.mid(address, count), expected.mid(address, count));
        QVERIFY(b.stampedSince(memmap::StampCalibration, b.deviceNow() - 1));
        QVERIFY(!b.calibrating());
        return;
    }
    // One box, no confirmation, nothing sent after the failed exchange.
    QCOMPARE(b.desktop().texts(), QStringList{faultBox(kind)});
    // The gear ratio is kept in config.xml only once the turns go.
    QCOMPARE(b.configXml() != configBefore, k >= exchangeOf(cleanSent, "05"));
    QCOMPARE(sent.size(), k - 1 + FailedAttempts);
    // No stamp for a set range the device did not take in full.
    const int stamp = exchangeOf(sent, "fb0140");
    if (stamp == 0)
        QCOMPARE(after.mid(memmap::StampCalibration, memmap::StampSize),
                 before.mid(memmap::StampCalibration, memmap::StampSize));
    // Nothing was read back.
    QCOMPARE(b.screen.DateModification->text(), QStringLiteral("date shown before"));
    // A device never asked to leave is still in calibration mode, and so is the page.
    QCOMPARE(b.calibrating(), !left);
}

void TestSetRangeFaults::refusedBeforeSending_data() {
    QTest::addColumn<bool>("button");     // "Write Set Range", or the calibration button's leave
    QTest::addColumn<QString>("box");     // "<pair>:<entry>=<text>"
    QTest::addColumn<QString>("message"); // the refusal, or how it begins
    const QString notNumber = QStringLiteral(
        "The set range was not written to the device: a value of the set range is not a number.");
    const QString tooLarge = QStringLiteral("The set range was not written to the device: a "
                                            "value of the set range is too large for the device.");
    const QString noPair =
        QStringLiteral("The set range was not written to the device: no unit pair is selected.");
    for (bool button : {true, false}) {
        const char* through = button ? "button" : "leave";
        QTest::addRow("%s, low value not a number", through)
            << button << QStringLiteral("low1=abc") << notNumber;
        QTest::addRow("%s, high value too large", through)
            << button << QStringLiteral("high1=5000") << tooLarge;
        QTest::addRow("%s, no unit pair", through) << button << QStringLiteral("pair=-1") << noPair;
        QTest::addRow("%s, rest time too short", through)
            << button << QStringLiteral("repos=0.1") << QStringLiteral("A rest time of ");
        // 200 turns x 272 is beyond the device's 16-bit value.
        QTest::addRow("%s, too many turns", through)
            << button << QStringLiteral("turnsHigh=200")
            << QStringLiteral("Turns to high Points > 120.5");
    }
}

void TestSetRangeFaults::refusedBeforeSending() {
    QFETCH(bool, button);
    QFETCH(QString, box);
    QFETCH(QString, message);
    SetRangeBench b;
    const QString what = box.section(QLatin1Char('='), 0, 0);
    const QByteArray text = box.section(QLatin1Char('='), 1).toLatin1();
    if (what == QLatin1String("low1"))
        b.fill(b.screen.setRange().ValeurEtalonnageBas[1], text.constData());
    else if (what == QLatin1String("high1"))
        b.fill(b.screen.setRange().ValeurEtalonnageHaut[1], text.constData());
    else if (what == QLatin1String("repos"))
        b.screen.configuration().ValeurRepos->setText(QString::fromLatin1(text));
    else if (what == QLatin1String("turnsHigh"))
        b.screen.setRange().ValeurEtalonnageTopHaut->setText(QString::fromLatin1(text));
    else {
        // No pair selected: the boxes hold their values still.
        const QStringList shown{b.screen.setRange().ValeurEtalonnageHaut[0]->text(),
                                b.screen.setRange().ValeurEtalonnageBas[0]->text()};
        b.screen.setRange().ListeUnites->setCurrentIndex(-1);
        b.fill(b.screen.setRange().ValeurEtalonnageHaut[0], shown[0].toLatin1().constData());
        b.fill(b.screen.setRange().ValeurEtalonnageBas[0], shown[1].toLatin1().constData());
    }
    b.takeRequests();
    b.desktop().boxes.clear();
    const QByteArray configBefore = b.configXml();

    if (button)
        b.screen.setRange().SetRange->click();
    else
        b.screen.Etalonnage_Click();

    // The refusal only: nothing reaches the device, no "Calibration done", and the device and
    // the page stay in calibration mode for the user to correct the entry or cancel.
    QCOMPARE(b.desktop().texts().size(), 1);
    QVERIFY2(b.desktop().texts().first().startsWith(message),
             qPrintable(b.desktop().texts().first()));
    QVERIFY(b.takeRequests().isEmpty());
    QVERIFY(b.calibrating());
    // Nor is the gear ratio of turns that were not sent kept.
    QCOMPARE(b.configXml(), configBefore);

    // Cancelling still leaves, without the turns or the set range.
    b.screen.setRange().ExitEtalonnage->click();
    QVERIFY(!b.screen.ModeEtalonnage);
    const QStringList sent = b.takeRequests();
    QVERIFY(exchangeOf(sent, "0100") > 0);
    QCOMPARE(exchangeOf(sent, "05"), 0);
    QCOMPARE(exchangeOf(sent, "ff4a"), 0);
    QVERIFY(!b.desktop().texts().contains(Done));
}

// A device whose gain cell is blank (bytes FF) cannot have its dead band converted: the write
// stops at the gain's read with its box, before the set range, and says no "Calibration done".
void TestSetRangeFaults::blankGain() {
    SetRangeBench b;
    poke32(b.device(), memmap::Coefficient0, -1);
    const QByteArray before = b.device().memory();
    b.takeRequests();
    b.desktop().boxes.clear();
    b.screen.setRange().SetRange->click();

    QCOMPARE(b.desktop().texts().size(), 1);
    QVERIFY2(b.desktop().texts().first().startsWith(
                 QStringLiteral("The gain coefficient of this device is not a number")),
             qPrintable(b.desktop().texts().first()));
    const QStringList sent = b.takeRequests();
    QCOMPARE(exchangeOf(sent, "ff4a"), 0);
    QCOMPARE(b.device().memory().mid(72, 10), before.mid(72, 10));
    QCOMPARE(b.device().memory().mid(memmap::StampCalibration, memmap::StampSize),
             before.mid(memmap::StampCalibration, memmap::StampSize));
}

QTEST_MAIN(TestSetRangeFaults)
#include "tst_setrangefaults.moc"
