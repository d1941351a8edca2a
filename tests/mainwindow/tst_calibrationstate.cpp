// Calibration state and the main window's activation, through the real event loop: coming
// back from another window of the program by clicking the "Set Range" tab, an activation
// arriving while the calibration confirmation is open, and an activation while the device is
// held in calibration mode. The program's calibration state stays the device's, and one box
// shows at a time.

#include "app/mainwindow/activation.h"
#include "tests/support/screenbench.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Makes the desktop's boxes run the event loop while they are open, as a modal box does,
// whileOpen first; most counts how many are open at once.
void modalBoxes(FakeDesktop& desktop, int& most,
                std::function<void(const platform::MessageBox&)> whileOpen = {}) {
    auto open = std::make_shared<int>(0);
    desktop.onBox = [&most, open, whileOpen](const platform::MessageBox& box, platform::Answer) {
        most = std::max(most, ++*open);
        if (whileOpen)
            whileOpen(box);
        QCoreApplication::processEvents();
        --*open;
    };
}

const QString Confirmation =
    QStringLiteral("You are going to put the Tarvix in calibration mode (Led Blink Red/green) ");

bool isMaintenanceBox(const QString& text) {
    return text.compare(QStringLiteral("maintenance"), Qt::CaseInsensitive) == 0;
}

// The main window in maintenance mode on a 3.11 device, shown on the "Maintenance" page, the
// dump window standing for the other window of the program the user comes back from.
struct ActivationBench : ScreenBench {
    ActivationBench()
        : ScreenBench({emu::DeviceConfig{}},
                      {{QStringLiteral("Maintenance"), QStringLiteral("True")},
                       {QStringLiteral("Splash"), QStringLiteral("False")}}) {
        screen.Form_Load();
        // As if the connection dialog had chosen the bench's device.
        screen.UsbId = bench.id();
        screen.bUsbConnected = true;
        screen.TimeOut = false;
        screen.Tabulations->setEnabled(true);
        screen.Lire->setEnabled(true);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCoreApplication::processEvents();
        screen.Tabulations->setCurrentIndex(4);
        other.winId(); // a window of its own, never shown
        takeRequests();
        desktop().boxes.clear();
    }
    // The window system reports that the user went to the other window and came back.
    void comeBack() {
        ActivationTracker* tracker = screen.activationTracker();
        tracker->focusWindowChanged(other.windowHandle());
        tracker->focusWindowChanged(screen.windowHandle());
    }
    void clickTab(int tab) {
        QTabBar* bar = screen.Tabulations->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }
    bool calibrating() {
        return screen.ModeEtalonnage && !screen.setRange().ExitEtalonnage->isHidden() &&
               !screen.setRange().SetRange->isHidden() && screen.setRange().Etalonnage->isHidden();
    }
    QDialog other;
};

} // namespace

class TestCalibrationState : public QObject {
    Q_OBJECT
private slots:
    void setRangeTabAndActivation_data();
    void setRangeTabAndActivation();
    void activationInCalibration();
};

void TestCalibrationState::setRangeTabAndActivation_data() {
    QTest::addColumn<bool>("duringConfirmation"); // the activation comes while it is open
    QTest::addColumn<bool>("confirmed");
    // What the event loop has queued by the focus change is handled before the click, as it
    // is when the click on the main window is what brought the focus back.
    QTest::addColumn<bool>("loopBeforeClick");
    // Queued when the user clicked the tab of the main window: it runs before the tab's
    // question.
    QTest::newRow("activation queued, then the tab click") << false << true << false;
    QTest::newRow("activation queued, then the tab click, declined") << false << false << false;
    QTest::newRow("focus back, the event loop, then the tab click") << false << true << true;
    QTest::newRow("focus back, the event loop, then the tab click, declined")
        << false << false << true;
    // Arriving while the question is open: it waits until the calibration has started.
    QTest::newRow("activation while the question is open") << true << true << false;
    QTest::newRow("activation while the question is open, declined") << true << false << false;
}

void TestCalibrationState::setRangeTabAndActivation() {
    QFETCH(bool, duringConfirmation);
    QFETCH(bool, confirmed);
    QFETCH(bool, loopBeforeClick);
    ActivationBench b;
    FakeDesktop modal;
    FakeDesktop::Installed installed(modal);
    int most = 0;
    // The user clicks once. A click that comes while a box is open is lost, as on the
    // desktop, where the modal box blocks the main window.
    bool clicked = false;
    const auto clickSetRangeTab = [&] {
        if (!std::exchange(clicked, true))
            b.clickTab(1);
    };
    modalBoxes(modal, most, [&](const platform::MessageBox& box) {
        if (duringConfirmation && box.text == Confirmation)
            b.comeBack();
        if (loopBeforeClick && isMaintenanceBox(box.text))
            clicked = true;
    });
    if (!confirmed) {
        // The answers go in the order of the boxes: the activation's box comes first when it
        // runs before the question.
        if (!duringConfirmation)
            modal.answers.enqueue(platform::Answer::Ok);
        modal.answers.enqueue(platform::Answer::Cancel);
    }
    if (!duringConfirmation)
        b.comeBack();
    if (loopBeforeClick)
        QCoreApplication::sendPostedEvents();

    clickSetRangeTab();
    QTRY_COMPARE(modal.boxes.size(), 2);
    QCoreApplication::processEvents();

    // One box at a time, the activation's and the question in the order they came.
    QCOMPARE(most, 1);
    QCOMPARE(modal.boxes.size(), 2);
    const QString first = modal.boxes[0].text;
    const QString second = modal.boxes[1].text;
    QVERIFY(duringConfirmation ? first == Confirmation : isMaintenanceBox(first));
    QVERIFY(duringConfirmation ? isMaintenanceBox(second) : second == Confirmation);

    // The program's calibration state is the device's.
    const QStringList sent = b.takeRequests();
    QCOMPARE(sent.contains(request("0101")), confirmed);
    QVERIFY(!sent.contains(request("0100")));
    QCOMPARE(b.calibrating(), confirmed);
    QCOMPARE(b.screen.Tabulations->currentIndex(), confirmed ? 1 : 4);
    // The activation read the device: its read-all ran once.
    QCOMPARE(sent.count(request("f3400004")), 1);
}

// The device held in calibration mode (dynamic), the user comes back from another window
// (the about box, say): the calibration goes on as it was.
void TestCalibrationState::activationInCalibration() {
    ActivationBench b;
    FakeDesktop modal;
    FakeDesktop::Installed installed(modal);
    int most = 0;
    modalBoxes(modal, most);
    b.screen.setRange().ModeCalibration->setCurrentIndex(1);
    b.clickTab(1);
    QVERIFY(b.calibrating());
    modal.boxes.clear();
    b.takeRequests();

    b.comeBack();
    QTRY_COMPARE(modal.boxes.size(), 1);
    QVERIFY(isMaintenanceBox(modal.boxes[0].text));
    QVERIFY(b.calibrating());
    QCOMPARE(b.screen.setRange().ModeCalibration->currentIndex(), 1);
    QVERIFY(!b.takeRequests().contains(request("0100")));

    // The page is still locked until the calibration is written or cancelled.
    b.clickTab(0);
    QCOMPARE(b.screen.Tabulations->currentIndex(), 1);
    QCOMPARE(modal.texts().last(), QStringLiteral("You must complete or cancel the calibration"));
}

QTEST_MAIN(TestCalibrationState)
#include "tst_calibrationstate.moc"
