// Calibration mode against the emulated device: entering it, leaving it with the numbers of
// turns or with taught points, cancelling it, the device refusing to leave or falling
// silent half way, and the calibration-mode list.

#include "app/configxml/configxml.h"
#include "app/mainwindow/language.h"
#include "app/pagekit/pagecontrols.h"
#include "tests/support/catalogue.h"
#include "tests/support/devicepokes.h"
#include "tests/support/screenbench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Drives the main screen against an emulated device and checks three things after a step: the
// message boxes shown, the requests sent and the state of the page or of the device memory. A test
// builds its own bench, brings it into calibration mode, discards the traffic so far, then presses
// the control under test. Entering and leaving share one handler, Etalonnage_Click, and
// ModeEtalonnage decides which of the two a press means. The bench starts with a ratio of 864 in
// the configuration and valid low and high values, without which entry is refused.
class CalibBench : public ScreenBench {
public:
    explicit CalibBench(const QList<emu::DeviceConfig>& devices = {emu::DeviceConfig{}})
        : ScreenBench(devices, {{QStringLiteral("Rapport"), QStringLiteral("864")}}) {
        // The screen must be loaded and given the device's id before Lire_Click, which reads from
        // that device.
        screen.Form_Load();
        screen.UsbId = bench.id();
        // The pages filled from the device, as after the connection.
        screen.Donne_ListeUnites();
        screen.setRange().ListeUnites->setCurrentIndex(1);
        screen.Lire_Click();
        screen.Donne_ListeCalibration();
        // A low value that is not a number stops entry before the confirmation, so tests that are
        // not about this check need these two texts.
        screen.setRange().ValeurEtalonnageBas[0]->setText(QStringLiteral("0"));
        screen.setRange().ValeurEtalonnageHaut[0]->setText(QStringLiteral("10"));
    }
    // Enters calibration mode (the confirmation answered OK) and forgets what it took.
    void enter() {
        // With no answer queued the confirmation counts as OK. A Cancel queued earlier would be
        // used up here.
        screen.Etalonnage_Click();
        // On failure QVERIFY returns from this helper and not from the test, so forget() is
        // skipped and the calling test runs on.
        QVERIFY(screen.ModeEtalonnage);
        forget();
    }
    // Call this just before the step under test, so that later comparisons see that step's
    // requests and boxes alone. Answers already queued are not touched here.
    void forget() {
        takeRequests();
        desktop().boxes.clear();
    }
    // Checks the button numbered option and unchecks the other two. An option outside 0 to 2, such
    // as the 3 used in leave_data, matches no button and leaves the three unchecked.
    void chooseLoss(int option) {
        for (int i = 0; i < 3; ++i) {
            QRadioButton* button = screen.configuration().PerteSignal[std::size_t(i)];
            // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity
            // is lifted while the state is set. Without this, "no option chosen" could not be
            // reached.
            button->setAutoExclusive(false);
            button->setChecked(i == option);
            button->setAutoExclusive(true);
        }
    }
};

// The calibration requests among those given (codes 01 to 06), without the reads and writes
// of the stamp and the read-back.
QStringList calibrationRequests(const QStringList& requests) {
    // The order of the requests is kept, so a comparison also proves that the turns go before the
    // leave.
    QStringList out;
    for (const QString& r : requests) {
        // The first two hex digits are the request code: "010001" gives 1 and is kept, "f3200004"
        // gives 0xF3 and is dropped. Text that is not hex gives 0, which is outside the range too.
        const int code = r.left(2).toInt(nullptr, 16);
        if (code >= 0x01 && code <= 0x06)
            out.append(r);
    }
    return out;
}

// Builds expected requests from hex strings in the form takeRequests() returns. The blank in
// strings such as "0501100000 28c8" only sets the last field apart for the reader.
QStringList requests(std::initializer_list<const char*> hex) {
    QStringList out;
    for (const char* h : hex)
        out.append(request(h));
    return out;
}

// Reads a signed 32-bit value stored with its lowest byte first.
std::int32_t peek32(emu::Device& d, int address) {
    std::uint32_t v = 0;
    // Starts at the highest address, so the byte at address ends up lowest: C0 0C 00 00 gives
    // 0xCC0, or 3264. The shifts are done unsigned, and the final cast turns a set top bit into a
    // negative value.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | d.peek(address + i);
    return std::int32_t(v);
}

// These texts are compared whole with the boxes shown, so a changed wording in the application
// must be changed here too.
const QString TimedOut = QStringLiteral("Tarvix Absent (Time Out)");
const QString Done = QStringLiteral("Calibration done");
const QString Refused = QStringLiteral("Error quitting calibration, please retry");
// The blank at the end belongs to the text; the comparison fails without it.
const QString Confirm =
    QStringLiteral("You are going to put the Tarvix in calibration mode (Led Blink Red/green) ");

} // namespace

// Qt Test runs a slot once for each row of the slot that has the same name plus _data. Column
// names and types there must match the QFETCH lines of the test.
class TestCalibrationMode : public QObject {
    Q_OBJECT
private slots:
    void entry_data();
    void entry();
    void leave_data();
    void leave();
    void silentWhileLeaving_data();
    void silentWhileLeaving();
    void refusedLeaveThenCancel();
    void refusedLeaveShowsTheModesTurns_data();
    void refusedLeaveShowsTheModesTurns();
    void languageChangeKeepsTheMode();
    void cancelDeclined();
    void cancelWithoutSetRange();
    void turnsRequest_data();
    void turnsRequest();
    void calibrationList();
    void modeCalibration_data();
    void modeCalibration();
    void setRangePageEntersCalibration();
};

// The rows fix the order of an entry: the low value is checked, the user confirms, the version is
// requested, then calibration mode is requested. A row that stops at one step expects nothing from
// the later ones.
void TestCalibrationMode::entry_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("quickSet");
    QTest::addColumn<int>("answered"); // requests the device answers; -1 all
    QTest::addColumn<QString>("low");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("entered");

    const QStringList version = requests({"f0"});
    const QStringList enter = requests({"f0", "0101"});
    QTest::newRow("confirmed") << true << false << -1 << "0" << QStringList{Confirm} << enter
                               << true;
    // The question comes before the first request, so a refusal leaves the device unasked.
    QTest::newRow("declined") << false << false << -1 << "0" << QStringList{Confirm}
                              << QStringList{} << false;
    QTest::newRow("quick set asks nothing")
        << true << true << -1 << "0" << QStringList{} << enter << true;
    // The box about the low value stands alone: the check runs before the confirmation, which is
    // then not shown.
    QTest::newRow("low value not a number")
        << true << false << -1 << "abc" << QStringList{"Le point bas n'est pas valide"}
        << QStringList{} << false;
    // The transaction tries three times before it gives up.
    QTest::newRow("silent device") << true << false << 0 << "0" << QStringList{Confirm, TimedOut}
                                   << version + version + version << false;
    // The version request gets the one reply allowed, then the next request is tried three times.
    // The user sees a single time-out box for the three tries.
    QTest::newRow("silent after the version")
        << true << false << 1 << "0" << QStringList{Confirm, TimedOut}
        << requests({"f0", "0101", "0101", "0101"}) << false;
}

// The turns to the low point and PointHaut are given leftover values first, so that a successful
// entry can be seen to reset them.
void TestCalibrationMode::entry() {
    QFETCH(bool, confirmed);
    QFETCH(bool, quickSet);
    QFETCH(int, answered);
    QFETCH(QString, low);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, sent);
    QFETCH(bool, entered);
    CalibBench b;
    MainScreen& s = b.screen;
    s.setRange().ValeurEtalonnageBas[0]->setText(low);
    s.setRange().ValeurEtalonnageTopBas->setText(QStringLiteral("3"));
    s.setRange().PointHaut = true;
    b.screen.ReglageRapideEnCours = quickSet;
    // The bench has already talked to the device while it was built; that traffic must go before
    // the requests are compared.
    b.forget();
    if (!confirmed)
        b.desktop().answers.enqueue(platform::Answer::Cancel);
    // The count starts at this call: 0 silences the device for the very next request, and -1 lets
    // it answer throughout.
    b.device().silentAfter(answered);

    s.Etalonnage_Click();

    QCOMPARE(b.desktop().texts(), boxes);
    QCOMPARE(b.takeRequests(), sent);
    QCOMPARE(b.screen.ModeEtalonnage, entered);
    // In calibration mode only the cancel and write buttons show; otherwise the page is as
    // it was outside calibration mode.
    QCOMPARE(s.setRange().Etalonnage->isHidden(), entered);
    // isHidden() reads the widget's own flag, so it also works while the window is not shown, when
    // isVisible() would be false whatever the page had set.
    QCOMPARE(s.setRange().ExitEtalonnage->isHidden(), !entered);
    QCOMPARE(s.setRange().SetRange->isHidden(), !entered);
    QCOMPARE(s.setRange().ShapeSetRange->isHidden(), !entered);
    // The resets are checked after a successful entry alone; the other rows make no statement
    // about the leftover values.
    if (entered) {
        QVERIFY(!s.setRange().PointHaut);
        QCOMPARE(s.setRange().ValeurEtalonnageTopBas->text(), QStringLiteral("0"));
        QVERIFY(!b.screen.setRange().EtalonnageAnnule);
    }
}

// A static leave sends code 05 with the low turns, the high turns and two current values, then the
// leave, whose last byte is the loss-of-signal option. The turns are signed 16-bit counts with the
// high byte first. A dynamic leave sends the second request alone.
void TestCalibrationMode::leave_data() {
    QTest::addColumn<bool>("dynamic");
    QTest::addColumn<QString>("turnsLow");
    QTest::addColumn<QString>("turnsHigh");
    QTest::addColumn<bool>("brushless");
    QTest::addColumn<int>("loss"); // 3: no option chosen
    QTest::addColumn<bool>("quickSet");
    QTest::addColumn<bool>("writeButton"); // left by "Write Set Range" rather than the call
    QTest::addColumn<QStringList>("sent"); // empty: nothing at all, still in calibration
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("highCount"); // the device's high point afterwards

    // The high point the device holds before the test: 5 turns of 272 counts, times 4, which is
    // 5440.
    const int unchanged = 5 * 4 * 272;
    // 3 turns at 272 counts are 816, or 0x0330 in the request. The device stores four times the
    // count, so its high point becomes 3264.
    QTest::newRow("static, 0 and 3 turns")
        << false << "0"
        << "3" << false << 1 << false << false << requests({"050000033028c8", "010001"})
        << QStringList{Done} << 3 * 272 * 4;
    // Brushless changes the counts per turn from 272 to 150: 1 turn goes as 0x0096, and the device
    // then holds 600.
    QTest::newRow("static, 1 and 1 turn, brushless")
        << false << "1"
        << "1" << true << 1 << false << false << requests({"0500960096 28c8", "010001"})
        << QStringList{Done} << 150 * 4;
    // No turns from the low to the high point: the device will not leave.
    QTest::newRow("no travel to the high point")
        << false << "1"
        << "0" << false << 1 << false << false << requests({"0501100000 28c8", "010001"})
        << QStringList{Refused} << unchanged;
    // One turn back is -272, sent as 0xFEF0; 2 turns are 544, sent as 0x0220, and give a stored
    // high point of 2176.
    QTest::newRow("negative turns go as two's complement")
        << false << "-1"
        << "2" << false << 1 << false << false << requests({"05fef0022028c8", "010001"})
        << QStringList{Done} << 2 * 272 * 4;
    // Turns the device cannot take: refused before anything is sent, the device and the page
    // stay in calibration mode, and no "Calibration done".
    QTest::newRow("turns not a number") << false << "abc"
                                        << "3" << false << 1 << false << false << QStringList{}
                                        << QStringList{"Number of turns not numeric"} << unchanged;
    // The button must stop on the same check as the direct call, with the same single box and
    // nothing sent.
    QTest::newRow("turns not a number, Write Set Range")
        << false << "abc"
        << "3" << false << 1 << false << true << QStringList{}
        << QStringList{"Number of turns not numeric"} << unchanged;
    // 121 turns of 272 counts are 32912, above 32767, the largest value a signed 16-bit field can
    // hold.
    QTest::newRow("too many turns") << false << "0"
                                    << "121" << false << 1 << false << false << QStringList{}
                                    << QStringList{"Turns to high Points > 120.5"} << unchanged;
    QTest::newRow("static, 0 and 3 turns, Write Set Range")
        << false << "0"
        << "3" << false << 1 << false << true << requests({"050000033028c8", "010001"})
        << QStringList{Done} << 3 * 272 * 4;
    // The turns are filled in but not sent. No point is taught in this row either, so the device
    // keeps its high point.
    QTest::newRow("dynamic sends no turns")
        << true << "0"
        << "3" << false << 1 << false << false << requests({"010001"}) << QStringList{Done}
        << unchanged;
    QTest::newRow("back to 20 mA on loss of signal")
        << true << "0"
        << "3" << false << 2 << false << false << requests({"010002"}) << QStringList{Done}
        << unchanged;
    // With no button checked the option goes as 3, and the device's loss-of-signal bits are
    // expected to stay as they were.
    QTest::newRow("no loss-of-signal option")
        << true << "0"
        << "3" << false << 3 << false << false << requests({"010003"}) << QStringList{Done}
        << unchanged;
    // A quick set drops the box for success but not the one for a refusal, as the next row shows.
    QTest::newRow("quick set: no box when done")
        << false << "0"
        << "3" << false << 1 << true << false << requests({"050000033028c8", "010001"})
        << QStringList{} << 3 * 272 * 4;
    QTest::newRow("quick set: refusal still shown")
        << false << "1"
        << "0" << false << 1 << true << false << requests({"0501100000 28c8", "010001"})
        << QStringList{Refused} << unchanged;
}

// Leaves calibration mode by the direct call or by a real click, then checks the requests, the
// device memory and the buttons. Rows with an empty sent list stop half way, because the page must
// still be calibrating.
void TestCalibrationMode::leave() {
    QFETCH(bool, dynamic);
    QFETCH(QString, turnsLow);
    QFETCH(QString, turnsHigh);
    QFETCH(bool, brushless);
    QFETCH(int, loss);
    QFETCH(bool, quickSet);
    QFETCH(bool, writeButton);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, boxes);
    QFETCH(int, highCount);
    CalibBench b;
    MainScreen& s = b.screen;
    // The mode is chosen before the entry, as it decides later whether the leave sends the turns.
    s.setRange().ModeCalibration->setCurrentIndex(dynamic ? 1 : 0);
    if (writeButton) {
        // The user opens the "Set Range" page of the connected window, which enters
        // calibration mode, and clicks.
        s.bUsbConnected = true;
        // The click further down is delivered as a real mouse event, so the tabs must be enabled
        // and the window exposed, with its pending events handled, before the button is used.
        s.Tabulations->setEnabled(true);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QCoreApplication::processEvents();
        s.Tabulations->setCurrentIndex(1);
        QVERIFY(b.screen.ModeEtalonnage);
        b.forget();
    } else {
        b.enter();
    }
    // The turns are typed after the entry because entering sets the low turns back to 0; values
    // set earlier would be lost.
    s.configuration().Brushless->setChecked(brushless);
    s.setRange().ValeurEtalonnageTopBas->setText(turnsLow);
    s.setRange().ValeurEtalonnageTopHaut->setText(turnsHigh);
    b.chooseLoss(loss);
    // Set after the entry, so that it affects the leave alone; during an entry it would suppress
    // the confirmation.
    b.screen.ReglageRapideEnCours = quickSet;
    // Read before the leave, since the expected value further down keeps the other bits of this
    // byte.
    const std::uint8_t lossByte = b.device().peek(23);

    if (writeButton) {
        QTest::mouseClick(s.setRange().SetRange, Qt::LeftButton);
    } else
        s.Etalonnage_Click();

    const QStringList all = b.takeRequests();
    QCOMPARE(b.desktop().texts(), boxes);
    QCOMPARE(peek32(b.device(), 6), highCount);
    // The full list is compared here, not the calibration requests alone: turns refused by the
    // page must not even cause a stamp to be written.
    if (sent.isEmpty()) {
        QCOMPARE(all, QStringList{});
        QVERIFY(b.screen.ModeEtalonnage);
        QVERIFY(s.setRange().Etalonnage->isHidden());
        QVERIFY(!s.setRange().ExitEtalonnage->isHidden());
        QVERIFY(!s.setRange().SetRange->isHidden());
        return;
    }
    QCOMPARE(calibrationRequests(all), sent);
    QVERIFY(!b.screen.ModeEtalonnage);
    QVERIFY(!b.screen.setRange().EtalonnageAnnule);
    // The device is read back in every case.
    QVERIFY(all.indexOf(sent.last()) < all.size() - 1);
    const bool refused = boxes.contains(Refused);
    // The option occupies bits 4 and 5. The mask 0xCF clears them and the shift puts the new value
    // in: 0x35 with option 2 gives 0x05, then 0x25. A refused leave and option 3 keep the old
    // byte.
    const std::uint8_t expectedLoss =
        refused || loss == 3 ? lossByte : std::uint8_t((lossByte & 0xCF) | (loss << 4));
    QCOMPARE(b.device().peek(23), expectedLoss);
    // After a refusal the cancel button stays available although ModeEtalonnage is false, so these
    // four checks would not hold; refusedLeaveThenCancel covers that state.
    if (!refused) {
        QVERIFY(!s.setRange().Etalonnage->isHidden());
        QVERIFY(s.setRange().ExitEtalonnage->isHidden());
        QVERIFY(s.setRange().SetRange->isHidden());
        QVERIFY(s.setRange().ShapeSetRange->isHidden());
    }
}

// The rows stop the leave at a different step by counting replies. A static leave spends one on
// the turns, then four on the date, then asks to leave; a dynamic one starts with the date.
void TestCalibrationMode::silentWhileLeaving_data() {
    QTest::addColumn<bool>("dynamic");
    QTest::addColumn<int>("answered"); // requests answered before the device falls silent
    QTest::addColumn<bool>("stillCalibrating");
    QTest::addColumn<bool>("leaveSent");

    // The new turns must not be lost: the page stays in calibration mode. Nor does it leave
    // when the date did not go: the device was not asked to leave.
    QTest::newRow("at the turns") << false << 0 << true << false;
    // The single reply goes to the turns, so the first date byte is the request that fails.
    QTest::newRow("at the date, static") << false << 1 << true << false;
    QTest::newRow("at the date, dynamic") << true << 0 << true << false;
    // The four date bytes went through.
    QTest::newRow("at the leave request") << true << 4 << false << true;
}

void TestCalibrationMode::silentWhileLeaving() {
    QFETCH(bool, dynamic);
    QFETCH(int, answered);
    QFETCH(bool, stillCalibrating);
    QFETCH(bool, leaveSent);
    CalibBench b;
    MainScreen& s = b.screen;
    s.setRange().ModeCalibration->setCurrentIndex(dynamic ? 1 : 0);
    b.enter();
    s.setRange().ValeurEtalonnageTopHaut->setText(QStringLiteral("4"));
    // Set after enter(), whose own requests would otherwise use up the replies.
    b.device().silentAfter(answered);

    s.Etalonnage_Click();

    // One box in total: the step that fails tells the user and the remaining steps add nothing.
    QCOMPARE(b.desktop().texts(), QStringList{TimedOut});
    // Once the leave request has gone out, the page gives up calibration mode even without a
    // reply; before that point it stays in it.
    QCOMPARE(b.screen.ModeEtalonnage, stillCalibrating);
    QCOMPARE(s.setRange().ExitEtalonnage->isHidden(), !stillCalibrating);
    QCOMPARE(s.setRange().SetRange->isHidden(), !stillCalibrating);
    QCOMPARE(s.setRange().Etalonnage->isHidden(), stillCalibrating);
    const QStringList sent = b.takeRequests();
    QCOMPARE(sent.contains(request("010001")), leaveSent);
    // Nothing is read back from a device that went silent.
    QVERIFY(!sent.last().startsWith(QStringLiteral("f3")));
}

// A refusal ends the mode on the page while the device is still calibrating, so the user needs a
// way out. This test follows that path from the refusal to the cancel.
void TestCalibrationMode::refusedLeaveThenCancel() {
    CalibBench b;
    MainScreen& s = b.screen;
    b.enter();
    // 2 turns to the low point and none from there to the high point give no travel, which the
    // device refuses.
    s.setRange().ValeurEtalonnageTopBas->setText(QStringLiteral("2"));
    s.setRange().ValeurEtalonnageTopHaut->setText(QStringLiteral("0"));
    // Puts the page in the state of a low point being taught, with the motor stop in place of the
    // usual controls, so that their return can be checked.
    s.setRange().PointBas = true;
    s.setRange().ArretMoteur->show();
    for (QWidget* w :
         std::initializer_list<QWidget*>{s.setRange().MoteurPlus, s.setRange().EtalonnagePointBas,
                                         s.setRange().LabelEtalonnagePointBas})
        w->hide();

    s.Etalonnage_Click();
    QCOMPARE(b.desktop().texts(), QStringList{Refused});
    QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
    // The flag is false although the device has not left, yet the cancel button below must be
    // visible for the user to finish.
    QVERIFY(!b.screen.ModeEtalonnage);
    QVERIFY(!s.setRange().PointBas);
    // The calibration controls come back, the motor stop goes.
    QVERIFY(!s.setRange().ExitEtalonnage->isHidden());
    QVERIFY(!s.setRange().MoteurPlus->isHidden());
    QVERIFY(!s.setRange().EtalonnagePointBas->isHidden());
    QVERIFY(!s.setRange().LabelEtalonnagePointBas->isHidden());
    QVERIFY(s.setRange().ArretMoteur->isHidden());
    b.forget();

    // The cancel sends the leave again, without the turns; the device has dropped the
    // points it refused and leaves with those it held.
    s.ExitEtalonnage_Click();
    // No request with code 05 may appear: sending the refused turns again would make the device
    // refuse again.
    QCOMPARE(calibrationRequests(b.takeRequests()), requests({"010001"}));
    QCOMPARE(b.desktop().texts(), QStringList{"Are you sure ? "});
    QCOMPARE(b.desktop().boxes[0].title, QStringLiteral("Cancel Calibration"));
    QVERIFY(!b.screen.ModeEtalonnage);
    QVERIFY(!b.screen.setRange().EtalonnageAnnule);
    // 5440 is the high point from before the calibration, so the refused turns left no trace.
    QCOMPARE(peek32(b.device(), 6), 5 * 4 * 272);
}

void TestCalibrationMode::refusedLeaveShowsTheModesTurns_data() {
    QTest::addColumn<bool>("dynamic");
    QTest::newRow("static") << false;
    QTest::newRow("dynamic") << true;
}

// After a refused leave the page shows the turns boxes only in the static calibration, which
// sends them, also after the next entry.
void TestCalibrationMode::refusedLeaveShowsTheModesTurns() {
    QFETCH(bool, dynamic);
    CalibBench b;
    MainScreen& s = b.screen;
    s.setRange().ModeCalibration->setCurrentIndex(dynamic ? 1 : 0);
    b.enter();
    // No travel between the two points: the device will not leave.
    if (dynamic) {
        s.setRange().EtalonnagePointBas_Click();
        s.setRange().EtalonnagepointHaut_Click();
    } else {
        s.setRange().ValeurEtalonnageTopBas->setText(QStringLiteral("1"));
        s.setRange().ValeurEtalonnageTopHaut->setText(QStringLiteral("0"));
    }
    // Teaching points talks to the device, and those requests and boxes are not part of the leave.
    b.forget();

    s.Etalonnage_Click();
    QCOMPARE(b.desktop().texts(), QStringList{Refused});
    // Two separate tests and not one negated: if one box were shown and the other hidden, both
    // would be false and the check would fail in either mode.
    const auto turnsShown = [&s] {
        return !s.setRange().ValeurEtalonnageTopBas->isHidden() &&
               !s.setRange().ValeurEtalonnageTopHaut->isHidden();
    };
    const auto turnsHidden = [&s] {
        return s.setRange().ValeurEtalonnageTopBas->isHidden() &&
               s.setRange().ValeurEtalonnageTopHaut->isHidden();
    };
    QVERIFY(dynamic ? turnsHidden() : turnsShown());
    QVERIFY(!s.setRange().EtalonnagePointBas->isHidden());
    QVERIFY(!s.setRange().EtalonnagepointHaut->isHidden());

    // The refusal cleared ModeEtalonnage, so the same handler enters again here without a cancel
    // in between.
    b.enter();
    QVERIFY(dynamic ? turnsHidden() : turnsShown());
}

// A language change during a dynamic calibration keeps the mode and what it shows: the teach
// buttons, a taught point's frame, the attainable value; its texts follow the language, and
// the leave takes the dynamic path (no turns).
void TestCalibrationMode::languageChangeKeepsTheMode() {
    CalibBench b;
    MainScreen& s = b.screen;
    writeCatalogue(
        b.dataDir.path(),
        {{"English", withWindowTexts({{"Display", "Display"}})},
         {"Français", withWindowTexts({{"4 - Adjust valve to 4 mA pressure", "4 - Régler à 4 mA"},
                                       {"Dynamic Calibration", "Étalonnage dynamique"}})}});
    // The list is filled from the catalogue just written, so this must come after writeCatalogue
    // and before the switch of language.
    RemplitLangues(s.ListeLangues, QStringLiteral("English"));
    s.setRange().ModeCalibration->setCurrentIndex(1);
    b.enter();
    s.setRange().EtalonnagePointBas_Click();
    QVERIFY(s.setRange().PointBas);
    b.forget();

    s.ListeLangues->setCurrentIndex(s.ListeLangues->findText(QStringLiteral("Français")));
    QCOMPARE(s.currentLanguage(), QStringLiteral("Français"));
    // Refilling this list goes back to its first item, as calibrationList shows, so a language
    // change that did not restore the index would turn the calibration static.
    QCOMPARE(s.setRange().ModeCalibration->currentIndex(), 1);
    QCOMPARE(s.setRange().ModeCalibration->currentText(), QStringLiteral("Étalonnage dynamique"));
    QCOMPARE(s.setRange().LabelEtalonnagePointBas->text(), QStringLiteral("4 - Régler à 4 mA"));
    QVERIFY(!s.setRange().EtalonnagePointBas->isHidden());
    QVERIFY(!s.setRange().EtalonnagepointHaut->isHidden());
    QVERIFY(s.setRange().ValeurEtalonnageTopBas->isHidden());
    QVERIFY(s.setRange().ValeurEtalonnageTopHaut->isHidden());
    QVERIFY(!s.setRange().ValeurEtalonnageHautReel[0]->isHidden());
    // The low point has been taught and keeps its frame; the high point has not and must not gain
    // one.
    QVERIFY(!s.setRange().ShapeLabelEtalonnagePointBas->isHidden());
    QVERIFY(s.setRange().ShapeLabelEtalonnagePointHaut->isHidden());
    QVERIFY(b.screen.ModeEtalonnage);
    // Changing the language must not reach the device, least of all with a request to enter or
    // leave.
    QVERIFY(b.takeRequests().isEmpty());

    s.Etalonnage_Click();
    QCOMPARE(calibrationRequests(b.takeRequests()), requests({"010001"}));
    QVERIFY(!b.screen.ModeEtalonnage);
}

void TestCalibrationMode::cancelDeclined() {
    CalibBench b;
    b.enter();
    // Queued after enter(), whose confirmation would otherwise take this answer.
    b.desktop().answers.enqueue(platform::Answer::Cancel);
    b.screen.ExitEtalonnage_Click();
    QVERIFY(b.takeRequests().isEmpty());
    QVERIFY(b.screen.ModeEtalonnage);
    QVERIFY(!b.screen.setRange().EtalonnageAnnule);
}

// Here the question comes first and the low value is checked after it, the reverse of an entry.
// The failed check leaves the mode on and EtalonnageAnnule set, whereas a declined question leaves
// that flag false.
void TestCalibrationMode::cancelWithoutSetRange() {
    CalibBench b;
    MainScreen& s = b.screen;
    b.enter();
    s.setRange().ValeurEtalonnageBas[0]->setText(QString());
    s.ExitEtalonnage_Click();
    QCOMPARE(b.desktop().texts(),
             (QStringList{"Are you sure ? ", "Le point bas n'est pas valide"}));
    QVERIFY(b.takeRequests().isEmpty());
    QVERIFY(b.screen.ModeEtalonnage);
    QVERIFY(b.screen.setRange().EtalonnageAnnule);
}

// The rows cover the conversion from turns to counts: 150 per turn for brushless, otherwise 864 in
// the row at version 290. The result must fit a signed 16-bit field, or a box is shown and nothing
// is sent.
void TestCalibrationMode::turnsRequest_data() {
    QTest::addColumn<double>("version");
    QTest::addColumn<int>("sup197");
    QTest::addColumn<bool>("brushless");
    QTest::addColumn<QString>("turnsLow");
    QTest::addColumn<QString>("turnsHigh");
    QTest::addColumn<QString>("sent"); // empty: nothing
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("ratio"); // config.xml's, which turns not sent leave as it was

    QTest::newRow("brushless, 1.97 and later") << 311.0 << 1 << true << "1"
                                               << "1"
                                               << "0500960096 28c8"
                                               << ""
                                               << "150";
    // 0.5 and 2 turns at 864 counts are 432 and 1728, sent as 0x01B0 and 0x06C0.
    QTest::newRow("before 3.00") << 290.0 << 1 << false << "0.5"
                                 << "2"
                                 << "0501b006c0 28c8"
                                 << ""
                                 << "864";
    // The last two bytes are 4 and 20 here, against 40 and 200 (28c8) in the later format, which
    // counts in tenths of a mA.
    QTest::newRow("before 1.97: whole mA") << 150.0 << 0 << false << "0"
                                           << "1"
                                           << "0500000360 0414"
                                           << ""
                                           << "864";
    // Products halfway between two whole numbers go to the even one: 1.5 and 4.5.
    QTest::newRow("halves to even") << 311.0 << 1 << true << "0.01"
                                    << "0.03"
                                    << "0500020004 28c8"
                                    << ""
                                    << "150";
    // 218.4 turns of 150 counts are 32760, or 0x7FF8, which still fits below 32767.
    QTest::newRow("largest number of turns") << 311.0 << 1 << true << "218.4"
                                             << "218.4"
                                             << "057ff87ff8 28c8"
                                             << ""
                                             << "150";
    // 218.5 turns would be 32775, just past the limit. The ratio stays 864 although a brushless
    // request would have stored 150.
    QTest::newRow("low beyond the device") << 311.0 << 1 << true << "218.5"
                                           << "1"
                                           << ""
                                           << "Turns to Low Points > 218.4"
                                           << "864";
    QTest::newRow("high beyond the device") << 311.0 << 1 << false << "0"
                                            << "121"
                                            << ""
                                            << "Turns to high Points > 120.5"
                                            << "864";
    // -45000 counts are below -32768. The negative side is refused with the same text as the
    // positive one.
    QTest::newRow("far below zero") << 311.0 << 1 << true << "-300"
                                    << "1"
                                    << ""
                                    << "Turns to Low Points > 218.4"
                                    << "864";
    // An empty high field is refused even though the low one is valid, so one good value is not
    // sent on its own.
    QTest::newRow("high turns not a number") << 311.0 << 1 << false << "1"
                                             << ""
                                             << ""
                                             << "Number of turns not numeric"
                                             << "864";
}

void TestCalibrationMode::turnsRequest() {
    QFETCH(double, version);
    QFETCH(int, sup197);
    QFETCH(bool, brushless);
    QFETCH(QString, turnsLow);
    QFETCH(QString, turnsHigh);
    QFETCH(QString, sent);
    QFETCH(QString, box);
    QFETCH(QString, ratio);
    CalibBench b;
    MainScreen& s = b.screen;
    s.configuration().Brushless->setChecked(brushless);
    // Rows below 2.70 stand for firmware no connection reaches (it answers only the old probe).
    s.version_numerique = version;
    // The version number and this flag are set by hand and apart from each other: the number
    // affects the counts per turn, the flag the unit of the current values.
    b.probe.versionSup197() = sup197;
    s.setRange().ValeurEtalonnageTopBas->setText(turnsLow);
    s.setRange().ValeurEtalonnageTopHaut->setText(turnsHigh);
    // Gives the ratio a known start, so that a value other than 864 afterwards can only come from
    // the step under test.
    EcritConfig(QStringLiteral("Rapport"), QStringLiteral("864"));
    b.forget();

    // turnsToSend checks the fields and shows the box when they are bad; its empty result is what
    // keeps EcritToursPoints from sending anything.
    if (const auto turns = b.screen.setRange().turnsToSend())
        b.screen.setRange().EcritToursPoints(*turns);

    QCOMPARE(b.takeRequests(),
             sent.isEmpty() ? QStringList{} : QStringList{request(qPrintable(sent))});
    QCOMPARE(b.desktop().texts(), box.isEmpty() ? QStringList{} : QStringList{box});
    if (!box.isEmpty())
        QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
    QCOMPARE(LitConfig(QStringLiteral("Rapport")).toString(), ratio);
}

// Refilling the list must leave two entries, select the static one and signal the change once.
void TestCalibrationMode::calibrationList() {
    CalibBench b;
    MainScreen& s = b.screen;
    // Starts from the second entry, so that going back to the first is a real change and gives a
    // signal to count.
    s.setRange().ModeCalibration->setCurrentIndex(1);
    QSignalSpy clicks(s.setRange().ModeCalibration, &QComboBox::currentIndexChanged);
    s.Donne_ListeCalibration();
    QCOMPARE(s.setRange().ModeCalibration->count(), 2);
    QCOMPARE(s.setRange().ModeCalibration->itemText(0), QStringLiteral("Static Calibration"));
    QCOMPARE(s.setRange().ModeCalibration->itemText(1), QStringLiteral("Dynamic Calibration"));
    QCOMPARE(s.setRange().ModeCalibration->currentIndex(), 0);
    // Emptying and refilling a QComboBox can signal more than once by itself; one signal means the
    // steps in between stay silent.
    QCOMPARE(clicks.count(), 1);
}

void TestCalibrationMode::modeCalibration_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("static") << 0;
    QTest::newRow("dynamic") << 1;
}

void TestCalibrationMode::modeCalibration() {
    QFETCH(int, index);
    const bool dynamic = index == 1;
    CalibBench b;
    MainScreen& s = b.screen;
    writeCatalogue(b.dataDir.path(),
                   {{"English", withWindowTexts({{"LabelGuidanceStatic", "turn\nand turn"},
                                                 {"LabelGuidanceDynamic", "one\ntwo\nthree"}})}});
    // Emptied first, so that text found in it at the end proves that the choice of mode rebuilt
    // it.
    s.display().LeResume->clear();
    // The static entry is already current in a new bench, and setCurrentIndex would then signal
    // nothing. The page's handler has to run for this row too.
    pagekit::assignListIndex(s.setRange().ModeCalibration, index);

    // In static mode both frames show from the start; in dynamic mode they stay hidden until a
    // point is taught.
    QCOMPARE(s.setRange().ShapeLabelEtalonnagePointBas->isHidden(), dynamic);
    QCOMPARE(s.setRange().ShapeLabelEtalonnagePointHaut->isHidden(), dynamic);
    QCOMPARE(s.setRange().EtalonnagepointHaut->isHidden(), !dynamic);
    QCOMPARE(s.setRange().EtalonnagePointBas->isHidden(), !dynamic);
    QCOMPARE(s.setRange().ValeurEtalonnageTopHaut->isHidden(), dynamic);
    QCOMPARE(s.setRange().ValeurEtalonnageTopBas->isHidden(), dynamic);
    QCOMPARE(s.setRange().ValeurEtalonnageHautReel[0]->isHidden(), !dynamic);
    QCOMPARE(s.setRange().ValeurEtalonnageHautReel[1]->isHidden(), !dynamic);
    QCOMPARE(s.setRange().LabelValue20Reel->isHidden(), !dynamic);
    QCOMPARE(s.setRange().LabelEtalonnagePointBas->text(),
             dynamic ? QStringLiteral("4 - Adjust valve to 4 mA pressure")
                     : QStringLiteral("4 - Turns to Low Point"));
    QCOMPARE(s.setRange().LabelEtalonnagePointHaut->text(),
             dynamic ? QStringLiteral("5 - Adjust valve to 20 mA pressure")
                     : QStringLiteral("5 - Turns to High Point"));
    // Each line of the catalogue text ends with its own line break.
    QCOMPARE(s.setRange().TexteGuidance->toPlainText(),
             dynamic ? QStringLiteral("one\ntwo\nthree\n") : QStringLiteral("turn\nand turn\n"));
    // The summary is rebuilt.
    QVERIFY(!s.display().LeResume->toPlainText().isEmpty());
}

void TestCalibrationMode::setRangePageEntersCalibration() {
    CalibBench b;
    MainScreen& s = b.screen;
    // Turned on beforehand, because opening the page must turn it off when calibration mode
    // begins.
    s.display().LectureContinu->setChecked(true);
    s.Tabulations->setCurrentIndex(1);
    QCOMPARE(s.Tabulations->currentIndex(), 1);
    QVERIFY(b.screen.ModeEtalonnage);
    QVERIFY(!s.display().LectureContinu->isChecked());
    // The filter drops the version request and any reads, leaving the one request that enters the
    // mode.
    QCOMPARE(calibrationRequests(b.takeRequests()), requests({"0101"}));
    QCOMPARE(b.desktop().texts(), QStringList{Confirm});
}

// The test class is defined in this source file, so its moc output has to be included below, after
// the class.
QTEST_MAIN(TestCalibrationMode)
#include "tst_calibrationmode.moc"
