// The override set point against the emulated device: what checking, re-sending and
// unchecking send, the clamps, a set point that is not a number, the device that stops
// answering, ticks skipped while the session is busy, the position that follows the override,
// the relay tests that share the forcing request, and the end-of-course switch.

#include "app/mainwindow/frmconnect.h"
#include "app/mainwindow/productionreport.h"
#include "app/pagekit/pagecontrols.h"
#include "tests/support/formbench.h"
#include "tests/support/screenbench.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

emu::DeviceConfig firmwareDevice(int firmware) {
    return EmulatedDevice().firmware(firmware / 100, firmware % 100);
}

struct OverrideBench : ScreenBench {
    explicit OverrideBench(int firmware = 311) : ScreenBench({firmwareDevice(firmware)}) {
        screen.Donne_ListeUnites();
        screen.setRange().ListeUnites->setCurrentIndex(1);
        connectedToFirmware(firmware);
    }
    // The forcing requests the device received since the last call (the stamp writes and
    // other requests left out); stamped: whether the override stamp was written meanwhile.
    QStringList takeForcing(bool* stamped = nullptr) {
        QStringList forcing;
        bool stamp = false;
        for (const QString& r : takeRequests()) {
            if (r.startsWith(QLatin1String("fc")))
                forcing << r;
            if (r.startsWith(QLatin1String("fb0120"))) // external byte 544
                stamp = true;
        }
        if (stamped)
            *stamped = stamp;
        return forcing;
    }
    void tick(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout"); }
    void click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8)); }
    bool red(QWidget* box) const { return entryBackground(*box) == SaisieRefusee; }
};

// The window shown on a Tarvix-34 at 3.11 (id 7), connected through the connection dialog,
// with a Quelm at 2.90 (id 8) plugged in beside it.
struct TwoDevices : FormBench {
    TwoDevices() : FormBench({EmulatedDevice(), EmulatedDevice().id(8).type(8).firmware(2, 90)}) {
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCoreApplication::processEvents();
        connectTo(7);
        main.Tabulations->setCurrentIndex(0);
    }
    void connectTo(std::uint32_t id) {
        onModal([id](QDialog& shown) {
            auto& dialog = static_cast<frmConnect&>(shown);
            for (int row = 0; row < dialog.entries().size(); ++row)
                if (dialog.entries()[row].id == id)
                    dialog.ListeTarvix->setCurrentRow(row);
        });
        main.mnuConnect->trigger();
    }
    // The forcing requests the device of id got since the last call.
    QStringList forcing(std::uint32_t id) {
        return takeRequests(device(id)).filter(QRegularExpression(QStringLiteral("^fc")));
    }
    DisplayPage& display() { return main.display(); }
};

} // namespace

class TestOverride : public QObject {
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void resentEveryTick();
    void uncheck();
    void notNumeric_data();
    void notNumeric();
    void clickAfterProgramUntick_data();
    void clickAfterProgramUntick();
    void setPointChange_data();
    void setPointChange();
    void silentDevice();
    void tickSkippedWhileSessionBusy();
    void positionFollowsOverride_data();
    void positionFollowsOverride();
    void endsWhenTheWindowLeavesItsDevice_data();
    void endsWhenTheWindowLeavesItsDevice();
    void nextDeviceShowsNothingOfTheLast();
    void relayTests();
    void endOfCourse();
};

void TestOverride::check_data() {
    QTest::addColumn<QString>("setPoint");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("perMille");
    QTest::addColumn<bool>("red"); // the box after the click
    const auto row = [](const char* name, const char* setPoint, const char* sent, const char* shown,
                        int perMille, bool red) {
        QTest::newRow(name) << QString::fromLatin1(setPoint) << QString::fromLatin1(sent)
                            << QString::fromLatin1(shown) << perMille << red;
    };
    row("12 mA", "12", "fc025802", "12", 600, false);
    row("above 20 is 20", "25", "fc02e803", "20", 1000, false);
    row("4 mA", "4", "fc02c800", "4", 200, false);
    row("12.5 mA", "12.5", "fc027102", "12.5", 625, false);
    // The clamped text runs the change handler, which reports it below 4 mA.
    row("below 0 is 0", "-3", "fc020000", "0", 0, true);
    // Only the clamps apply: the click sends it, and its box turns white.
    row("2 mA is sent", "2", "fc026400", "2", 100, false);
}

void TestOverride::check() {
    QFETCH(QString, setPoint);
    QFETCH(QString, sent);
    QFETCH(QString, shown);
    QFETCH(int, perMille);
    QFETCH(bool, red);
    OverrideBench b;
    MainScreen& s = b.screen;
    s.display().ValeurSetPoint->setText(setPoint);
    b.takeRequests();

    s.display().CheckOveride->setChecked(true);
    bool stamped = false;
    QCOMPARE(b.takeForcing(&stamped), QStringList{request(sent.toLatin1())});
    QVERIFY(stamped);
    QCOMPARE(s.display().ValeurSetPoint->text(), shown);
    QVERIFY(s.display().TimerOverRide->isActive());
    QCOMPARE(b.device().forcing().setPoint, std::optional<int>(perMille));
    QVERIFY(b.desktop().boxes.isEmpty());
    QVERIFY(s.display().LeResume->toPlainText().contains(
        QStringLiteral("Override Setpoint Activated (mA)-->Yes")));
    QVERIFY(s.display().LeResume->toPlainText().contains(
        QStringLiteral("Override Setpoint (mA)-->") + shown));
    // The stamp of the override: the date of now and this computer.
    QCOMPARE(b.device().peek(544 + 4), std::uint8_t('B'));
    QCOMPARE(b.red(s.display().ValeurSetPoint), red);
}

void TestOverride::resentEveryTick() {
    OverrideBench b;
    MainScreen& s = b.screen;
    s.display().ValeurSetPoint->setText(QStringLiteral("12"));
    s.display().CheckOveride->setChecked(true);
    b.takeRequests();

    b.tick(s.display().TimerOverRide);
    b.tick(s.display().TimerOverRide);
    bool stamped = true;
    QCOMPARE(b.takeForcing(&stamped), QStringList(2, request("fc025802")));
    QVERIFY(!stamped);
    // A change sends nothing; the next tick sends the new value.
    s.display().ValeurSetPoint->setText(QStringLiteral("15"));
    QVERIFY(b.takeRequests().isEmpty());
    b.tick(s.display().TimerOverRide);
    QCOMPARE(b.takeForcing(), QStringList{request("fc02ee02")});
    QVERIFY(s.display().TimerOverRide->isActive());
    QCOMPARE(b.device().forcing().setPoint, std::optional<int>(750));
}

void TestOverride::uncheck() {
    OverrideBench b;
    MainScreen& s = b.screen;
    s.display().ValeurSetPoint->setText(QStringLiteral("12"));
    s.display().CheckOveride->setChecked(true);
    b.takeRequests();

    s.display().CheckOveride->setChecked(false);
    bool stamped = false;
    QCOMPARE(b.takeForcing(&stamped), QStringList{request("fc02ffff")});
    QVERIFY(stamped);
    QVERIFY(!s.display().TimerOverRide->isActive());
    QCOMPARE(b.device().forcing().setPoint, std::nullopt);
    QVERIFY(s.display().LeResume->toPlainText().contains(
        QStringLiteral("Override Setpoint Activated (mA)-->No")));
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestOverride::notNumeric_data() {
    QTest::addColumn<bool>("whileRunning"); // emptied while the override runs, or ticked with it
    QTest::newRow("ticked with a set point that is not a number") << false;
    QTest::newRow("emptied while the override runs") << true;
}

// A set point that is not a number is never sent: the box is unticked by the program, so that
// no ticked box says an override runs while nothing goes to the device. The untick runs the
// unchecked click (summary, stamp); it cancels only an override that ran.
void TestOverride::notNumeric() {
    QFETCH(bool, whileRunning);
    OverrideBench b;
    MainScreen& s = b.screen;
    if (whileRunning) {
        s.display().ValeurSetPoint->setText(QStringLiteral("12"));
        s.display().CheckOveride->setChecked(true);
        s.display().ValeurSetPoint->clear();
    } else {
        s.display().ValeurSetPoint->setText(QStringLiteral("abc"));
    }
    s.Message->clear();
    b.takeRequests();

    if (whileRunning)
        b.tick(s.display().TimerOverRide);
    else
        s.display().CheckOveride->setChecked(true);
    bool stamped = false;
    QCOMPARE(b.takeForcing(&stamped),
             whileRunning ? QStringList{request("fc02ffff")} : QStringList());
    QVERIFY(stamped);
    QVERIFY(!s.display().CheckOveride->isChecked());
    QVERIFY(!s.display().TimerOverRide->isActive());
    QVERIFY(b.red(s.display().ValeurSetPoint));
    QCOMPARE(s.Message->text(), QStringLiteral("La saisie n'est pas numérique"));
    QCOMPARE(b.device().forcing().setPoint, std::nullopt);
    QVERIFY(b.desktop().boxes.isEmpty());

    // A good value typed afterwards sends nothing, and the summary says no override runs.
    s.display().ValeurSetPoint->setText(QStringLiteral("12"));
    QVERIFY(!b.red(s.display().ValeurSetPoint));
    QVERIFY(s.display().LeResume->toPlainText().contains(
        QStringLiteral("Override Setpoint Activated (mA)-->No")));
    QVERIFY(b.takeRequests().isEmpty());
    QVERIFY(!s.display().TimerOverRide->isActive());
}

void TestOverride::clickAfterProgramUntick_data() {
    QTest::addColumn<bool>("whileRunning"); // emptied while the override runs, or ticked empty
    QTest::newRow("ticked with an empty set point") << false;
    QTest::newRow("emptied while the override runs") << true;
}

// A box the program unticked behaves afterwards as one the user unticked: the user's next
// click ticks it and sends the set point, by mouse as by code.
void TestOverride::clickAfterProgramUntick() {
    QFETCH(bool, whileRunning);
    OverrideBench b;
    MainScreen& s = b.screen;
    b.showWindow();
    QCheckBox* box = s.display().CheckOveride;
    if (whileRunning) {
        QTest::keyClicks(s.display().ValeurSetPoint, QStringLiteral("12"));
        b.click(box);
        QVERIFY(box->isChecked());
        s.display().ValeurSetPoint->clear();
        b.takeRequests();
        b.tick(s.display().TimerOverRide);
    } else {
        b.click(box);
    }
    bool stamped = false;
    QCOMPARE(b.takeForcing(&stamped),
             whileRunning ? QStringList{request("fc02ffff")} : QStringList());
    QVERIFY(stamped);
    QVERIFY(!box->isChecked());
    QVERIFY(!s.display().TimerOverRide->isActive());

    QTest::keyClicks(s.display().ValeurSetPoint, QStringLiteral("12"));
    b.click(box);
    QVERIFY(box->isChecked());
    QCOMPARE(b.takeForcing(&stamped), QStringList{request("fc025802")});
    QVERIFY(stamped);
    QVERIFY(s.display().TimerOverRide->isActive());
    QVERIFY(s.display().LeResume->toPlainText().contains(
        QStringLiteral("Override Setpoint Activated (mA)-->Yes")));
    b.tick(s.display().TimerOverRide);
    QCOMPARE(b.takeForcing(), QStringList{request("fc025802")});

    b.click(box);
    QVERIFY(!box->isChecked());
    QCOMPARE(b.takeForcing(&stamped), QStringList{request("fc02ffff")});
    QVERIFY(stamped);
    QVERIFY(!s.display().TimerOverRide->isActive());
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestOverride::setPointChange_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("12") << "12" << true;
    QTest::newRow("4") << "4" << true;
    QTest::newRow("20") << "20" << true;
    QTest::newRow("3.9") << "3.9" << false;
    QTest::newRow("21") << "21" << false;
    QTest::newRow("not a number") << "x" << false;
}

void TestOverride::setPointChange() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    OverrideBench b;
    MainScreen& s = b.screen;
    s.display().LeResume->clear();
    b.takeRequests();
    s.display().ValeurSetPoint->setText(text);
    QVERIFY(b.takeRequests().isEmpty());
    QCOMPARE(b.red(s.display().ValeurSetPoint), !accepted);
    QCOMPARE(s.Message->text().isEmpty(), accepted);
    QCOMPARE(s.display().LeResume->toPlainText().isEmpty(), !accepted);
}

void TestOverride::silentDevice() {
    OverrideBench b;
    MainScreen& s = b.screen;
    s.display().ValeurSetPoint->setText(QStringLiteral("12"));
    b.device().setSilent(true);

    // One box; no stamp is asked of a device that did not answer, and no re-send is started.
    s.display().CheckOveride->setChecked(true);
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (Time Out)")});
    QCOMPARE(b.takeRequests(), QStringList(3, request("fc025802")));
    QVERIFY(!s.display().TimerOverRide->isActive());
    QVERIFY(s.display().CheckOveride->isChecked());
    // A tick all the same sends nothing.
    b.tick(s.display().TimerOverRide);
    QVERIFY(!s.display().TimerOverRide->isActive());
    QVERIFY(b.takeRequests().isEmpty());

    s.display().CheckOveride->setChecked(false);
    QCOMPARE(b.desktop().boxes.size(), 2);
    QCOMPARE(b.takeRequests(), QStringList(3, request("fc02ffff")));
    QVERIFY(!s.display().TimerOverRide->isActive());

    // A device that falls silent while the override runs: the tick whose re-send fails stops
    // the re-send there, with its one box, and leaves the box ticked.
    b.device().setSilent(false);
    s.display().CheckOveride->setChecked(true);
    QVERIFY(s.display().TimerOverRide->isActive());
    b.takeRequests();
    b.device().setSilent(true);
    b.tick(s.display().TimerOverRide);
    QCOMPARE(b.desktop().boxes.size(), 3);
    QCOMPARE(b.takeRequests(), QStringList(3, request("fc025802")));
    QVERIFY(!s.display().TimerOverRide->isActive());
    QVERIFY(s.display().CheckOveride->isChecked());
    b.tick(s.display().TimerOverRide);
    QVERIFY(b.takeRequests().isEmpty());
    QCOMPARE(b.desktop().boxes.size(), 3);
}

void TestOverride::tickSkippedWhileSessionBusy() {
    OverrideBench b;
    MainScreen& s = b.screen;
    s.display().ValeurSetPoint->setText(QStringLiteral("12"));
    s.display().CheckOveride->setChecked(true);
    b.takeRequests();
    {
        const DeviceSession::Sequence running(s.session());
        s.display().ValeurSetPoint->clear();
        b.tick(s.display().TimerOverRide);
        QVERIFY(b.takeRequests().isEmpty());
        QVERIFY(s.display().CheckOveride->isChecked());
        QVERIFY(s.display().TimerOverRide->isActive());
    }
    s.display().ValeurSetPoint->setText(QStringLiteral("8"));
    b.tick(s.display().TimerOverRide);
    QCOMPARE(b.takeForcing(), QStringList{request("fc029001")});
}

void TestOverride::positionFollowsOverride_data() {
    QTest::addColumn<int>("firmware");
    QTest::newRow("3.11") << 311;
    QTest::newRow("2.70") << 270;
}

void TestOverride::positionFollowsOverride() {
    QFETCH(int, firmware);
    OverrideBench b(firmware);
    MainScreen& s = b.screen;
    s.display().LectureContinu->setChecked(true);
    // The position output in mA; old firmware counts 40.96 raw steps to the mA.
    const auto liveTick = [&] {
        b.tick(s.display().TimerLecture);
        return s.display().Position;
    };
    const auto near = [](double a, double b) { return qAbs(a - b) < 0.02; };
    const double following = liveTick();
    QVERIFY(near(following, 12));

    s.display().ValeurSetPoint->setText(QStringLiteral("8"));
    s.display().CheckOveride->setChecked(true);
    QVERIFY(near(liveTick(), 8));
    s.display().ValeurSetPoint->setText(QStringLiteral("20"));
    b.tick(s.display().TimerOverRide);
    QVERIFY(near(liveTick(), 20));

    // Cancelled, the actuator follows the command signal again.
    s.display().CheckOveride->setChecked(false);
    QCOMPARE(liveTick(), following);
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestOverride::endsWhenTheWindowLeavesItsDevice_data() {
    QTest::addColumn<QString>("leaving"); // how the window leaves the 3.11
    QTest::addColumn<bool>("answering");  // the 3.11 still answers then
    QTest::newRow("another device connected") << "connect" << true;
    QTest::newRow("connection dialog cancelled") << "cancel" << true;
    QTest::newRow("firmware update launched") << "update" << true;
    QTest::newRow("another device connected, the first silent") << "connect" << false;
}

// A new connection, the connection dialog's Cancel and the update launch end the override:
// the device left gets the cancel while it still answers, the box is unticked and the summary
// says so, and no forcing request ever reaches the device connected next.
void TestOverride::endsWhenTheWindowLeavesItsDevice() {
    QFETCH(QString, leaving);
    QFETCH(bool, answering);
    TwoDevices b;
    MainScreen& m = b.main;
    QTest::keyClicks(b.display().ValeurSetPoint, QStringLiteral("12"));
    QTest::mouseClick(b.display().CheckOveride, Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY(b.display().TimerOverRide->isActive());
    if (!answering) {
        // The device stops answering: the next re-send shows its one box and stops the timer.
        b.device(7).setSilent(true);
        QMetaObject::invokeMethod(b.display().TimerOverRide, "timeout");
        QCOMPARE(b.desktop.boxes.size(), 1);
    }
    b.forcing(7);
    b.forcing(8);
    b.desktop.boxes.clear();

    if (leaving == QLatin1String("connect")) {
        b.connectTo(8);
        QVERIFY(m.bUsbConnected);
        QCOMPARE(m.UsbId, 8u);
    } else if (leaving == QLatin1String("cancel")) {
        m.mnuConnect->trigger(); // left as it is: Cancel
        QVERIFY(!m.bUsbConnected);
    } else {
        b.desktop.answers.enqueue(platform::Answer::Yes);
        m.nmuBootLoad->trigger(); // no file chosen
        QVERIFY(!m.bUsbConnected);
    }
    QCOMPARE(b.forcing(7), answering ? QStringList{request("fc02ffff")} : QStringList());
    QVERIFY(!b.display().CheckOveride->isChecked());
    QVERIFY(!b.display().TimerOverRide->isActive());
    QVERIFY(b.display().LeResume->toPlainText().contains(
        QStringLiteral("Override Setpoint Activated (mA)-->No")));
    QCOMPARE(b.desktop.boxes.size(), leaving == QLatin1String("update") ? 1 : 0); // its question
    QTest::qWait(1200);
    QCOMPARE(b.forcing(8), QStringList());
    QCOMPARE(b.forcing(7), QStringList());
}

// After the update launch and a connection to another device, the "Display" page shows
// nothing of the first: no live values, no override, and the report quotes none.
void TestOverride::nextDeviceShowsNothingOfTheLast() {
    TwoDevices b;
    MainScreen& m = b.main;
    DisplayPage& display = b.display();
    QTest::mouseClick(display.LectureContinu, Qt::LeftButton, {}, QPoint(8, 8));
    QMetaObject::invokeMethod(display.TimerLecture, "timeout");
    QTest::keyClicks(display.ValeurSetPoint, QStringLiteral("12"));
    QTest::mouseClick(display.CheckOveride, Qt::LeftButton, {}, QPoint(8, 8));
    QMetaObject::invokeMethod(display.TimerLecture, "timeout");
    QCOMPARE(display.ValeurPosition[2]->text(), QStringLiteral("12.00"));
    QVERIFY(!display.ValeurSortie[0]->text().isEmpty());

    b.desktop.answers.enqueue(platform::Answer::Yes);
    m.nmuBootLoad->trigger(); // no file chosen
    b.connectTo(8);
    QCOMPARE(m.UsbId, 8u);
    for (QLineEdit* box : {display.ValeurPosition[0], display.ValeurPosition[2],
                           display.ValeurSortie[0], display.ValeurSortie[1]})
        QCOMPARE(box->text(), QString());
    QVERIFY(!display.CheckOveride->isChecked());
    const QString summary = reportQuotes(m).identity().last();
    QVERIFY(summary.contains(QStringLiteral("Override Setpoint Activated (mA)-->No")));
    QVERIFY(!summary.contains(QStringLiteral("Override Setpoint (mA)")));
    QCOMPARE(b.forcing(8), QStringList());
    QCOMPARE(b.desktop.boxes.size(), 1); // the update's question
}

void TestOverride::relayTests() {
    OverrideBench b;
    MainScreen& s = b.screen;
    b.takeRequests();
    s.alarms().Sortie1->click();
    QCOMPARE(b.takeForcing(), QStringList{request("fc0001")});
    QVERIFY(b.device().relayTestOn(0));
    s.alarms().Sortie2->click();
    s.alarms().Sortie1->click();
    QCOMPARE(b.takeForcing(), (QStringList{request("fc0101"), request("fc0000")}));
    QVERIFY(!b.device().relayTestOn(0));
    QVERIFY(b.device().relayTestOn(1));
    QCOMPARE(b.device().forcing().setPoint, std::nullopt);
}

void TestOverride::endOfCourse() {
    OverrideBench b;
    MainScreen& s = b.screen;
    b.takeRequests();
    s.display().EndOfCourseOff->click();
    QCOMPARE(b.takeRequests(), QStringList{request("060700")});
    QVERIFY(!b.device().forcing().endOfCourseDetection);
    s.display().EndOfCourseOn->click();
    QCOMPARE(b.takeRequests(), QStringList{request("060701")});
    QVERIFY(b.device().forcing().endOfCourseDetection);
    QVERIFY(b.desktop().boxes.isEmpty());

    b.device().setSilent(true);
    s.display().EndOfCourseOff->click();
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (Time Out)")});
}

QTEST_MAIN(TestOverride)
#include "tst_override.moc"
