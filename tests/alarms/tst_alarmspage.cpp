// The "Alarms" page against the emulated device: the alarm bytes and their directions, values
// out of range, a device that stops answering half way, the stamp and read-back, and the
// thresholds on the curve and the legend icons.

#include "app/basics/devicedates.h"
#include "app/curve/courbe.h"
#include "app/curve/iconeseuil.h"
#include "app/decoders/memorymap.h"
#include "app/decoders/stamp.h"
#include "app/mainwindow/inputcheck.h"
#include "tests/support/screenbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// A main window on a 3.11 device whose version has been read, with the curve on its
// 0-100 scale.
struct AlarmBench : ScreenBench {
    // The scale is set before CalculEquations, which derives the curve's A_mA from it: 16 mA over
    // 100 gives 0.16. Messages are unmasked so that a refused scale would show its box.
    AlarmBench() {
        connectedToFirmware(311);
        screen.MessagesMasques = false;
        screen.Courbe->Min = 0;
        screen.Courbe->Max = 100;
        screen.CalculEquations();
    }
    // Sets the directions before the texts: a change of direction places the thresholds again and
    // empties one that is out of range, and outOfRangeIsRefused needs its bad text to stay in the
    // box.
    void enter(const QStringList& values, bool highAbove, bool lowAbove) {
        screen.alarms().SeuilAlarmeHaute->setChecked(highAbove);
        screen.alarms().SeuilAlarmeBasse->setChecked(lowAbove);
        // The same order as the values columns of the tests and the refused index: both
        // thresholds, then both hystereses. values must hold four strings, a blank one included.
        QLineEdit* boxes[] = {screen.alarms().ValeurSeuilHaut, screen.alarms().ValeurSeuilBas,
                              screen.alarms().ValeurHysHaut, screen.alarms().ValeurHysBas};
        for (int i = 0; i < 4; ++i)
            boxes[i]->setText(values[i]);
    }
    // Bytes 26-30.
    QByteArray alarms() { return device().memory().mid(memmap::HighAlarmThreshold, 5); }
};

} // namespace

// Qt Test runs a slot once for each row of the _data slot that bears its name. Each run builds its
// own bench, so no device memory, box or request carries over from one to the next.
class TestAlarmsPage : public QObject {
    Q_OBJECT
private slots:
    void write_data();
    void write();
    void quickSetStampsWithoutReading();
    void outOfRangeIsRefused_data();
    void outOfRangeIsRefused();
    void deviceSilentMidWrite_data();
    void deviceSilentMidWrite();
    void thresholdsOnTheCurve();
    void typedOutOfRange();
    void thresholdOutOfRangeIsEmptied();
    void entryHandlers_data();
    void entryHandlers();
    void leavingABadBoxKeepsTheFocus();
    void calculEquations_data();
    void calculEquations();
    void readAllAndDisplayPageShowTheThresholds();
};

void TestAlarmsPage::write_data() {
    QTest::addColumn<QStringList>("values"); // high, low, high and low hysteresis
    QTest::addColumn<bool>("highAbove");
    QTest::addColumn<bool>("lowAbove");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QByteArray>("memory"); // bytes 26-30
    // A written entry ends in the address and the value: ff1a50 puts 0x50 = 80 at byte 0x1a = 26.
    // In the directions byte, 1 stands for low below and 2 for high below, so both below give 03
    // and both above 00.
    QTest::newRow("both below") << QStringList{"80", "20", "5", "3"} << false << false
                                << QStringList{"ff1a50", "ff1b14", "ff1d05", "ff1e03", "ff1c03"}
                                << QByteArray::fromHex("5014030503");
    QTest::newRow("both above") << QStringList{"100", "0", "10", "0"} << true << true
                                << QStringList{"ff1a64", "ff1b00", "ff1d0a", "ff1e00", "ff1c00"}
                                << QByteArray::fromHex("6400000a00");
    // 60.5 becomes 60 (3c) and 2.5 becomes 2; rounding halves up would give 61 and 3.
    QTest::newRow("high above, low below, halves to even")
        << QStringList{"60.5", "30", "2.5", "1"} << true << false
        << QStringList{"ff1a3c", "ff1b1e", "ff1d02", "ff1e01", "ff1c01"}
        << QByteArray::fromHex("3c1e010201");
    // Four writes instead of five: nothing goes to byte 1e, which keeps the 02 the device started
    // with.
    QTest::newRow("blank hysteresis skipped")
        << QStringList{"70", "25", "4", ""} << true << false
        << QStringList{"ff1a46", "ff1b19", "ff1d04", "ff1c01"} << QByteArray::fromHex("4619010402");
}

void TestAlarmsPage::write() {
    QFETCH(QStringList, values);
    QFETCH(bool, highAbove);
    QFETCH(bool, lowAbove);
    QFETCH(QStringList, written);
    QFETCH(QByteArray, memory);
    AlarmBench b;
    b.enter(values, highAbove, lowAbove);
    // Starts the list of requests afresh, so that writes() below holds only what the click sends.
    b.takeRequests();
    // Taken before the click, so that a stamp already in the device cannot pass for the new one.
    const std::uint32_t clicked = b.deviceNow();
    b.screen.alarms().Calibration->click();
    QCOMPARE(b.writes(), written);
    QCOMPARE(b.alarms(), memory);
    QVERIFY(b.stampedSince(memmap::StampAlarms, clicked));
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Alarms programmed")});
    // The read-all put the device's values back on the page.
    QCOMPARE(b.screen.alarms().ValeurHysHaut->text(), QString::number(std::uint8_t(memory[3])));
    // In the row with the blank hysteresis this box was left empty, so the 2 it now shows can only
    // come from the device.
    QCOMPARE(b.screen.alarms().ValeurHysBas->text(), QString::number(std::uint8_t(memory[4])));
    // The directions come back through the same byte, which checks that writing and reading agree
    // on its bits.
    QCOMPARE(b.screen.alarms().SeuilAlarmeHaute->isChecked(), highAbove);
    QCOMPARE(b.screen.alarms().SeuilAlarmeBasse->isChecked(), lowAbove);
}

void TestAlarmsPage::quickSetStampsWithoutReading() {
    AlarmBench b;
    b.enter({"80", "20", "5", "3"}, true, true);
    // The one difference from write(): with this flag set the click shows no box and does not read
    // the device back.
    b.screen.ReglageRapideEnCours = true;
    b.takeRequests();
    const std::uint32_t clicked = b.deviceNow();
    b.screen.alarms().Calibration->click();
    QVERIFY(b.desktop().boxes.isEmpty());
    QCOMPARE(b.alarms(), QByteArray::fromHex("5014000503"));
    QVERIFY(b.stampedSince(memmap::StampAlarms, clicked));
    // The alarm writes, then the stamp, and nothing read.
    const QStringList requests = b.takeRequests();
    // Five alarm bytes and 32 requests for the stamp. A read-back would make the count larger, and
    // the loop below checks that each request after the alarms is of the stamp's kind.
    QCOMPARE(requests.size(), 5 + 32);
    for (int i = 5; i < requests.size(); ++i)
        QVERIFY(requests[i].startsWith(QLatin1String("fb01")));
}

void TestAlarmsPage::outOfRangeIsRefused_data() {
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("refused");     // index of the box that says why
    QTest::addColumn<QString>("caption"); // the entry the refusal names
    // Each row has one bad value among good ones, so the refusal can name only that entry.
    // Thresholds run from 0 to 100 and hystereses from 0 to 10.
    QTest::newRow("threshold 150")
        << QStringList{"150", "20", "5", "3"} << 0 << "High threshold (%)";
    QTest::newRow("low threshold below 0")
        << QStringList{"80", "-1", "5", "3"} << 1 << "Low threshold (%)";
    QTest::newRow("hysteresis 12")
        << QStringList{"80", "20", "5", "12"} << 3 << "Low hysteresis (%)";
    // 10.4 would round to 10, which is allowed: the range is checked on the value as typed, before
    // rounding.
    QTest::newRow("hysteresis 10.4")
        << QStringList{"80", "20", "10.4", "3"} << 2 << "High hysteresis (%)";
}

void TestAlarmsPage::outOfRangeIsRefused() {
    QFETCH(QStringList, values);
    QFETCH(int, refused);
    QFETCH(QString, caption);
    AlarmBench b;
    // The whole memory is compared after the click, so a stray write outside the alarm bytes would
    // show as well.
    const QByteArray before = b.device().memory();
    // Values the device gave earlier, edited since.
    const QSignalBlocker blockers[] = {QSignalBlocker(b.screen.alarms().ValeurSeuilHaut),
                                       QSignalBlocker(b.screen.alarms().ValeurSeuilBas),
                                       QSignalBlocker(b.screen.alarms().ValeurHysHaut),
                                       QSignalBlocker(b.screen.alarms().ValeurHysBas)};
    b.enter(values, true, false);
    b.takeRequests();
    b.screen.alarms().Calibration->click();
    QVERIFY(b.takeRequests().isEmpty());
    QCOMPARE(b.device().memory(), before);
    QLineEdit* boxes[] = {b.screen.alarms().ValeurSeuilHaut, b.screen.alarms().ValeurSeuilBas,
                          b.screen.alarms().ValeurHysHaut, b.screen.alarms().ValeurHysBas};
    // One box names the entry and says why.
    QCOMPARE(b.desktop().boxes.size(), 1);
    QCOMPARE(b.desktop().boxes[0].text, caption + ": " + boxes[refused]->toolTip());
    QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
    QCOMPARE(entryBackground(*boxes[refused]), SaisieRefusee);
    // Without this line an empty message and an empty tooltip would count as equal below.
    QVERIFY(!b.screen.Message->text().isEmpty());
    QCOMPARE(b.screen.Message->text(), boxes[refused]->toolTip());
    QCOMPARE(boxes[refused]->text(), values[refused]);
}

void TestAlarmsPage::deviceSilentMidWrite_data() {
    QTest::addColumn<int>("answered");      // requests answered before the device goes silent
    QTest::addColumn<QByteArray>("memory"); // bytes 26-30 afterwards
    // High alarm above 90 (5a), low alarm below 10 (0a), directions 01, both hystereses 2. A byte
    // the test never got to write keeps its value from here.
    const QByteArray factory = QByteArray::fromHex("5a0a010202");
    QTest::newRow("first write") << 0 << factory;
    // Both thresholds are in (80 and 20), and the third write, the high hysteresis, gets no answer
    // and leaves 02.
    QTest::newRow("high hysteresis") << 2 << QByteArray::fromHex("5014010202");
    // Four writes are in, but the directions go last and still read 01 instead of 00.
    QTest::newRow("directions") << 4 << QByteArray::fromHex("5014010503");
    // All five bytes are in and the next request fails. The page must still report the time-out
    // and leave the stamp as it was.
    QTest::newRow("read-back") << 5 << QByteArray::fromHex("5014000503");
}

void TestAlarmsPage::deviceSilentMidWrite() {
    QFETCH(int, answered);
    QFETCH(QByteArray, memory);
    AlarmBench b;
    // The 32 bytes of the alarm stamp; they must not change in any row, since a stamp vouches for
    // a complete write.
    const QByteArray stampBefore = b.device().memory().mid(memmap::StampAlarms, 32);
    b.enter({"80", "20", "5", "3"}, true, true);
    b.device().silentAfter(answered);
    b.screen.alarms().Calibration->click();
    // One box, and no word of success.
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (Time Out)")});
    b.device().setSilent(false);
    QCOMPARE(b.alarms(), memory);
    QCOMPARE(b.device().memory().mid(memmap::StampAlarms, 32), stampBefore);
}

void TestAlarmsPage::thresholdsOnTheCurve() {
    AlarmBench b;
    b.enter({"90", "10", "2", "5"}, true, false);
    b.screen.PositionneSeuil();
    const Courbe& c = *b.screen.Courbe;
    // On the 0-100 scale a value v lies at 4 + 0.16 * v mA: 90 gives 18.4 and 10 gives 5.6.
    // QCOMPARE allows for rounding in doubles, so the literals need not match to the last bit.
    QCOMPARE(c.mAHaut, 18.4);
    QCOMPARE(c.mABas, 5.6);
    // 90 - 2 = 88 gives 18.08 mA, and below, 10 + 5 = 15 gives 6.4 mA.
    QCOMPARE(c.mAHysHaut, 18.08); // above: the band lies below the threshold
    QCOMPARE(c.mAHysbas, 6.4);    // below: above it
    QVERIFY(c.IconeSeuilHaut()->SeuilEnDessus());
    QVERIFY(!c.IconeSeuilBas()->SeuilEnDessus());
    // The legend icons: small, the high one at the high level.
    const IconeSeuil& high = *b.screen.alarms().IconeSeuilHaut;
    const IconeSeuil& low = *b.screen.alarms().IconeSeuilBas;
    QVERIFY(high.SeuilEnDessus() && high.NiveauHaut() && !high.GrandeTaille());
    QVERIFY(!low.SeuilEnDessus() && !low.NiveauHaut() && !low.GrandeTaille());

    // A click on a direction redraws at once.
    b.screen.alarms().SeuilAlarmeBasse->setChecked(true);
    QVERIFY(low.SeuilEnDessus());
    QVERIFY(c.IconeSeuilBas()->SeuilEnDessus());
    // Now the low alarm acts above its threshold, so the band turns over: 10 - 5 = 5 gives 4.8 mA.
    QCOMPARE(c.mAHysbas, 4.8);
}

// "150" typed over 80: the curve follows "1" and "15", then goes back to 80 when the box
// turns red; Write Alarms then sends nothing and says which entry is refused.
void TestAlarmsPage::typedOutOfRange() {
    AlarmBench b;
    AlarmsPage& page = b.screen.alarms();
    b.screen.Tabulations->setCurrentIndex(3);
    b.screen.show();
    b.enter({"80", "20", "5", "3"}, true, false);
    // 4 + 0.16 * 80 = 16.8 mA; the icon's height is kept too, since the level and the drawing
    // could part.
    const double at80 = b.screen.Courbe->mAHaut;
    const int iconAt80 = b.screen.Courbe->IconeSeuilHaut()->y();
    QTest::mouseClick(page.ValeurSeuilHaut, Qt::LeftButton);
    // Without the selection the digits would go in beside the 80 instead of replacing it.
    page.ValeurSeuilHaut->selectAll();
    QTest::keyClicks(page.ValeurSeuilHaut, "15");
    // Makes sure the curve did move with the valid 15, so that its return to 80 after the next key
    // is a real change.
    QVERIFY(b.screen.Courbe->mAHaut != at80);
    QTest::keyClick(page.ValeurSeuilHaut, Qt::Key_0);
    QCOMPARE(page.ValeurSeuilHaut->text(), QString("150"));
    QCOMPARE(entryBackground(*page.ValeurSeuilHaut), SaisieRefusee);
    QCOMPARE(b.screen.Courbe->mAHaut, at80);
    QCOMPARE(b.screen.Courbe->IconeSeuilHaut()->y(), iconAt80);

    b.takeRequests();
    QTest::mouseClick(page.Calibration, Qt::LeftButton);
    QVERIFY(b.takeRequests().isEmpty());
    QCOMPARE(b.desktop().texts(),
             QStringList{"High threshold (%): " + page.ValeurSeuilHaut->toolTip()});
    // The refused click must not move the curve to the value that stands in the box either.
    QCOMPARE(b.screen.Courbe->mAHaut, at80);
}

void TestAlarmsPage::thresholdOutOfRangeIsEmptied() {
    AlarmBench b;
    b.enter({"90", "10", "2", "2"}, true, false);
    const double before = b.screen.Courbe->mAHaut;
    const bool lowArrow = b.screen.alarms().IconeSeuilBas->SeuilEnDessus();
    {
        // Puts 120 in the box without its entry handler, so that the direction change below is the
        // first to meet it. The block ends with the scope, before that change.
        const QSignalBlocker blocker(b.screen.alarms().ValeurSeuilHaut);
        b.screen.alarms().ValeurSeuilHaut->setText(QStringLiteral("120"));
    }
    // Inverted rather than set to a fixed value, because a check box signals only a change.
    b.screen.alarms().SeuilAlarmeBasse->setChecked(
        !b.screen.alarms().SeuilAlarmeBasse->isChecked());
    QCOMPARE(b.screen.alarms().ValeurSeuilHaut->text(), QString());
    QCOMPARE(b.screen.Courbe->mAHaut, before);
    // The direction did change, yet the low icon keeps its arrow: one bad threshold stops the
    // placing of both.
    QCOMPARE(b.screen.alarms().IconeSeuilBas->SeuilEnDessus(), lowArrow);
    // The emptied box says it holds no number.
    QCOMPARE(entryBackground(*b.screen.alarms().ValeurSeuilHaut), SaisieRefusee);
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestAlarmsPage::entryHandlers_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("mAHaut"); // the curve afterwards
    // Starting from 90 (18.4 mA), an accepted high threshold moves the curve: 50 gives 4 + 8 = 12
    // mA and 100 gives 20. A refused value, or one typed in another box, leaves 18.4.
    QTest::newRow("high 50") << "ValeurSeuilHaut"
                             << "50" << true << 12.0;
    QTest::newRow("high 100") << "ValeurSeuilHaut"
                              << "100" << true << 20.0;
    QTest::newRow("high 101") << "ValeurSeuilHaut"
                              << "101" << false << 18.4;
    QTest::newRow("low not a number") << "ValeurSeuilBas"
                                      << "x" << false << 18.4;
    QTest::newRow("hysteresis 10") << "ValeurHysHaut"
                                   << "10" << true << 18.4;
    QTest::newRow("hysteresis 11") << "ValeurHysBas"
                                   << "11" << false << 18.4;
}

void TestAlarmsPage::entryHandlers() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    QFETCH(double, mAHaut);
    AlarmBench b;
    b.enter({"90", "10", "2", "2"}, true, false);
    // The box is found by its object name, which the rows give and which must stay the same as the
    // member's name.
    auto* edit = b.screen.findChild<QLineEdit*>(box);
    edit->setText(value);
    // Checked before Validate is called: the colour comes from the change of text alone.
    QCOMPARE(entryBackground(*edit), accepted ? SaisieAcceptee : SaisieRefusee);
    // Validate answers through this flag: true refuses to let the focus leave the box.
    bool cancel = false;
    AlarmsPage& a = b.screen.alarms();
    if (edit == a.ValeurSeuilHaut)
        a.ValeurSeuilHaut_Validate(cancel);
    else if (edit == a.ValeurSeuilBas)
        a.ValeurSeuilBas_Validate(cancel);
    else if (edit == a.ValeurHysHaut)
        a.ValeurHysHaut_Validate(cancel);
    else
        a.ValeurHysBas_Validate(cancel);
    QCOMPARE(cancel, !accepted);
    QCOMPARE(b.screen.Courbe->mAHaut, mAHaut);
    // Typing and validating stay on the page; only Calibration writes the alarms to the device.
    QVERIFY(b.takeRequests().isEmpty());
}

void TestAlarmsPage::leavingABadBoxKeepsTheFocus() {
    AlarmBench b;
    b.screen.show();
    // focusWidget() follows the active window, and a test run does not always get its window
    // activated by itself.
    QApplication::setActiveWindow(&b.screen);
    // A disabled tab disables its page, and the boxes on a disabled page cannot take the focus.
    b.screen.Tabulations->setTabEnabled(3, true);
    b.screen.Tabulations->setCurrentIndex(3);
    b.screen.alarms().ValeurSeuilHaut->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), b.screen.alarms().ValeurSeuilHaut);
    b.screen.alarms().ValeurSeuilHaut->setText(QStringLiteral("150"));
    b.screen.alarms().ValeurHysHaut->setFocus(Qt::TabFocusReason);
    // The focus may come back only once events have run, so the check repeats until it does or
    // times out.
    QTRY_COMPARE(QApplication::focusWidget(), b.screen.alarms().ValeurSeuilHaut);
    // A good value lets the focus go.
    b.screen.alarms().ValeurSeuilHaut->setText(QStringLiteral("95"));
    b.screen.alarms().ValeurHysHaut->setFocus(Qt::TabFocusReason);
    // Events run first and the check is made once: a repeating check would pass at once, before a
    // focus sent back late could show.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), b.screen.alarms().ValeurHysHaut);
}

void TestAlarmsPage::calculEquations_data() {
    QTest::addColumn<int>("sup160");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<double>("min");
    QTest::addColumn<bool>("told");        // the box shown and the "Display" page back
    QTest::addColumn<double>("aMilliamp"); // the curve's A_mA afterwards
    // With Max at 100 and Min at 20, A_mA is 16 / 80 = 0.2. The other rows expect 0.16, the value
    // from the bench's 0-100 scale, because the calculation is refused or not made.
    QTest::newRow("valid scale") << 1 << false << 20.0 << false << 0.2;
    QTest::newRow("maximum below minimum") << 1 << false << 150.0 << true << 0.16;
    QTest::newRow("masked") << 1 << true << 150.0 << false << 0.16;
    QTest::newRow("before 1.60") << 0 << false << 20.0 << false << 0.16;
    // -1 is a third state beside 0 and 1: the impossible scale goes unreported while the version
    // is unknown.
    QTest::newRow("version unknown") << -1 << false << 150.0 << false << 0.16;
}

void TestAlarmsPage::calculEquations() {
    QFETCH(int, sup160);
    QFETCH(bool, masked);
    QFETCH(double, min);
    QFETCH(bool, told);
    QFETCH(double, aMilliamp);
    AlarmBench b;
    b.screen.Tabulations->setTabEnabled(3, true);
    b.screen.Tabulations->setCurrentIndex(3);
    // Drops any box shown so far, so that the texts compared below come from CalculEquations.
    b.desktop().boxes.clear();
    b.probe.versionSup160() = sup160;
    b.screen.MessagesMasques = masked;
    b.screen.Courbe->Min = min;
    // 0 in every row, the refused scale included, so the result does not tell a caller about a
    // refusal.
    QCOMPARE(b.screen.CalculEquations(), 0);
    QCOMPARE(b.screen.Courbe->A_mA, aMilliamp);
    QCOMPARE(b.desktop().texts(),
             told ? QStringList{QStringLiteral("Les valeurs d'ouvertures sont pas valides")}
                  : QStringList());
    if (told)
        QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
    // A refusal brings the user back to page 0, where the scale is; otherwise the page stays at 3.
    QCOMPARE(b.screen.Tabulations->currentIndex(), told ? 0 : 3);
    QCOMPARE(b.screen.MessagesMasques, masked);
}

void TestAlarmsPage::readAllAndDisplayPageShowTheThresholds() {
    // The factory device: high alarm above 90 %, low alarm below 10 %, 2 % each.
    ScreenBench b;
    // A plain ScreenBench: unlike AlarmBench, no line here sets the scale or types a threshold
    // before Lire_Click.
    b.connectedToFirmware(311);
    b.screen.Lire_Click();
    QVERIFY(b.desktop().boxes.isEmpty());
    QCOMPARE(b.screen.Courbe->mAHaut, 18.4);
    QCOMPARE(b.screen.Courbe->mABas, 5.6);
    QVERIFY(b.screen.alarms().IconeSeuilHaut->SeuilEnDessus());
    QVERIFY(!b.screen.alarms().IconeSeuilBas->SeuilEnDessus());

    // The "Display" page places them again from the page as it stands.
    b.screen.Tabulations->setTabEnabled(3, true);
    b.screen.Tabulations->setCurrentIndex(3);
    {
        // Blocked so that the curve does not follow the text at once; the move to 12 mA must come
        // from the change of page.
        const QSignalBlocker blocker(b.screen.alarms().ValeurSeuilHaut);
        b.screen.alarms().ValeurSeuilHaut->setText(QStringLiteral("50"));
    }
    // Page 3 had to be current before this, since a tab widget signals only a change of page.
    b.screen.Tabulations->setCurrentIndex(0);
    QCOMPARE(b.screen.Courbe->mAHaut, 12.0);
    QVERIFY(b.desktop().boxes.isEmpty());
}

QTEST_MAIN(TestAlarmsPage)
#include "tst_alarmspage.moc"
