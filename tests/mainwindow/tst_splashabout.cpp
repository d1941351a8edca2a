// The splash window (shown once by the activation step, closed by its timer, a key or a
// click) and the about box of the menu entry mnuApropos.

#include "app/mainwindow/frmabout.h"
#include "app/mainwindow/frmconnect.h"
#include "app/mainwindow/frmsplash.h"
#include "platform/widgets/qtdesktop.h"
#include "tests/support/formbench.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <utility>

class TestSplashAbout : public QObject {
    Q_OBJECT
private slots:
    void splashAtFirstActivationOnly_data();
    void splashAtFirstActivationOnly();
    void splashCloses_data();
    void splashCloses();
    void splashPaintedBeforeTheRead_data();
    void splashPaintedBeforeTheRead();
    void boxOpenWhenTheSplashCloses_data();
    void boxOpenWhenTheSplashCloses();
    void aboutBox_data();
    void aboutBox();
    void aboutSystemInfoUnavailable();
    void aboutFromMenuIsNewEachTime();
};

void TestSplashAbout::splashAtFirstActivationOnly_data() {
    QTest::addColumn<QString>("splash"); // empty: no key
    QTest::addColumn<int>("shown");
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("missing") << "" << 1;
    QTest::newRow("False") << "False" << 0;
}

void TestSplashAbout::splashAtFirstActivationOnly() {
    QFETCH(QString, splash);
    QFETCH(int, shown);
    QMap<QString, QString> keys;
    if (!splash.isEmpty())
        keys.insert("Splash", splash);
    FormBench b(QList<emu::DeviceConfig>{}, keys);
    MainScreen& m = b.main;
    m.TimeOut = true; // nothing to read

    m.Form_Activate();
    const QList<frmSplash*> splashes = m.findChildren<frmSplash*>();
    QCOMPARE(splashes.size(), shown);
    if (shown) {
        frmSplash* s = splashes.front();
        QVERIFY(s->isVisible());
        QVERIFY(s->isWindow());
        QCOMPARE(s->Timer1->interval(), 2000);
        QVERIFY(s->Timer1->isActive());
        QVERIFY(!s->Image1->pixmap().isNull());
    }
    // The next activation shows none, also once the first one has gone.
    m.Form_Activate();
    QCOMPARE(m.findChildren<frmSplash*>().size(), shown);
    for (frmSplash* s : m.findChildren<frmSplash*>())
        s->Timer1_Timer();
    runDeferredDeletes();
    m.Form_Activate();
    QCOMPARE(m.findChildren<frmSplash*>().size(), 0);
    QVERIFY(b.desktop.boxes.isEmpty());
}

void TestSplashAbout::splashCloses_data() {
    QTest::addColumn<QString>("by");
    QTest::newRow("first tick of Timer1") << "timer";
    QTest::newRow("key press") << "key";
    QTest::newRow("click on the picture") << "click";
}

void TestSplashAbout::splashCloses() {
    QFETCH(QString, by);
    FormBench b(QList<emu::DeviceConfig>{});
    QPointer<frmSplash> splash = showSplash(&b.main);
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    // Nothing but the timer, a key or a click closes it: other events leave it.
    QCoreApplication::processEvents();
    runDeferredDeletes();
    QVERIFY(splash && splash->isVisible());
    if (by == "timer")
        // The tick the timer gives once its 2000 ms are up.
        QVERIFY(QMetaObject::invokeMethod(splash->Timer1, "timeout"));
    else if (by == "key")
        QTest::keyClick(splash, Qt::Key_A);
    else
        QTest::mouseClick(splash->Image1, Qt::LeftButton);
    runDeferredDeletes();
    QVERIFY(!splash);
}

void TestSplashAbout::splashPaintedBeforeTheRead_data() {
    QTest::addColumn<QString>("maintenance");
    QTest::newRow("maintenance mode") << "True";
    QTest::newRow("user mode") << "False";
}

namespace {
// Counts the paints of the splash.
struct SplashPaints : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<frmSplash*>(watched))
            ++count;
        return false;
    }
};
} // namespace

// The splash is on top and painted before the activation asks anything or reads the device,
// and its 2000 ms run from then on.
void TestSplashAbout::splashPaintedBeforeTheRead() {
    QFETCH(QString, maintenance);
    FormBench b({emu::DeviceConfig{}}, {{QStringLiteral("Splash"), QStringLiteral("True")},
                                        {QStringLiteral("Maintenance"), maintenance}});
    MainScreen& m = b.main;
    m.Form_Load();
    m.UsbId = b.screenBench.bench.id();
    m.bUsbConnected = true;
    m.TimeOut = false;
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    b.screenBench.takeRequests();
    SplashPaints paints;
    qApp->installEventFilter(&paints);

    // What the splash is at the first box or the first exchange, whichever comes first.
    bool looked = false;
    int paintsThen = 0;
    int remainingThen = 0;
    bool onTop = false;
    const auto look = [&] {
        if (std::exchange(looked, true))
            return;
        frmSplash* splash = m.findChild<frmSplash*>();
        QVERIFY(splash && splash->isVisible());
        paintsThen = paints.count;
        remainingThen = splash->Timer1->remainingTime();
        onTop = splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    b.desktop.onBox = [&](const platform::MessageBox&, platform::Answer) { look(); };
    b.desktop.onPause = look;
    m.Form_Activate();
    qApp->removeEventFilter(&paints);

    QVERIFY(looked);
    QVERIFY(paintsThen > 0);
    QVERIFY(onTop);
    // Its 2 s run from the paint, not from long before the read: a loaded machine may take
    // a little of them between the two.
    QVERIFY2(remainingThen > 1000, qPrintable(QString::number(remainingThen)));
    QVERIFY(!b.screenBench.takeRequests().isEmpty()); // the device was read
}

void TestSplashAbout::boxOpenWhenTheSplashCloses_data() {
    QTest::addColumn<QString>("maintenance");
    QTest::addColumn<int>("answered"); // requests the device answers before it falls silent
    QTest::addColumn<QString>("box");
    QTest::newRow("maintenance box") << "True" << -1 << "maintenance";
    QTest::newRow("device silent in the first read") << "False" << 2 << "Tarvix Absent";
}

namespace {
// Real modal boxes, recorded; everything else (pauses, the clock) stays the fake's.
struct RealBoxes : FakeDesktop {
    platform::Answer message(const platform::MessageBox& box) override {
        boxes.append(box);
        return platform::QtDesktop().message(box);
    }
};
} // namespace

// The splash closes itself while the first activation's box waits for the technician: the
// box stays open until answered, and the activation goes on from there.
void TestSplashAbout::boxOpenWhenTheSplashCloses() {
    QFETCH(QString, maintenance);
    QFETCH(int, answered);
    QFETCH(QString, box);
    FormBench b({emu::DeviceConfig{}}, {{QStringLiteral("Splash"), QStringLiteral("True")},
                                        {QStringLiteral("Maintenance"), maintenance}});
    MainScreen& m = b.main;
    b.onModal(
        [](QDialog& shown) { static_cast<frmConnect&>(shown).ListeTarvix->setCurrentRow(0); });
    m.Form_Load();
    QVERIFY(m.bUsbConnected);
    b.screenBench.takeRequests();
    if (answered >= 0)
        b.screenBench.device().silentAfter(answered);
    RealBoxes desktop;
    FakeDesktop::Installed real(desktop);

    // The technician leaves each box open until the splash has gone, then answers it.
    QPointer<frmSplash> splash;
    bool splashShown = false;
    int openUnderSplash = 0;
    QList<QStringList> requestsAtAnswer;
    QTimer technician;
    technician.setInterval(50);
    connect(&technician, &QTimer::timeout, [&] {
        if (!splashShown && (splash = m.findChild<frmSplash*>()))
            splashShown = true;
        auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!open || !splashShown)
            return;
        if (splash) {
            if (!open->property("underSplash").isValid())
                ++openUnderSplash;
            open->setProperty("underSplash", true);
            return;
        }
        requestsAtAnswer << b.screenBench.takeRequests();
        QTest::mouseClick(open->defaultButton(), Qt::LeftButton);
    });
    technician.start();
    m.show();
    m.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(splashShown && !splash && !requestsAtAnswer.isEmpty(), 15000);
    // An activation the splash's closing brought runs once the box is answered.
    QTest::qWait(1000);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    technician.stop();

    QCOMPARE(openUnderSplash, 1);
    QVERIFY(!desktop.boxes.isEmpty());
    for (const platform::MessageBox& shown : std::as_const(desktop.boxes))
        QVERIFY2(shown.text.startsWith(box), qPrintable(shown.text));
    const QStringList after = b.screenBench.takeRequests();
    if (answered < 0) {
        // Nothing was read while the box was open; the read-all followed its answer.
        QVERIFY(requestsAtAnswer.first().isEmpty());
        QVERIFY(!after.isEmpty());
    } else {
        // One failure, one box: nothing was sent once the device had failed.
        QCOMPARE(desktop.boxes.size(), 1);
        QVERIFY(!requestsAtAnswer.first().isEmpty());
        QVERIFY2(after.isEmpty(), qPrintable(after.join(QLatin1Char(' '))));
    }
    QVERIFY(m.isVisible());
}

void TestSplashAbout::aboutBox_data() {
    QTest::addColumn<QString>("programVersion");
    QTest::addColumn<QString>("caption");
    QTest::newRow("file version with leading zeros") << "4.08.0003"
                                                     << "Version 4.8.3";
    QTest::newRow("project version") << "1.0.0"
                                     << "Version 1.0.0";
    QTest::newRow("two parts") << "2.7"
                               << "Version 2.7.0";
}

void TestSplashAbout::aboutBox() {
    QFETCH(QString, programVersion);
    QFETCH(QString, caption);
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(programVersion);
    frmAbout box(nullptr);
    QCoreApplication::setApplicationVersion(before);

    QCOMPARE(box.windowTitle(), QString("About Tarvix & Quelm"));
    QCOMPARE(box.findChild<QLabel*>("lblTitle")->text(), QString("Tarvix and Quelm"));
    QCOMPARE(box.findChild<QLabel*>("lblVersion")->text(), caption);
    QVERIFY(box.findChild<QLabel*>("lblDescription")->text().isEmpty());
    QVERIFY(box.findChild<QLabel*>("lblDisclaimer")->text().isEmpty());
    QVERIFY(!box.findChild<QLabel*>("Image1")->pixmap().isNull());
    QCOMPARE(box.findChild<QPushButton*>("cmdSysInfo")->text(), QString("&System Info..."));

    box.show();
    box.cmdOK->click();
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

void TestSplashAbout::aboutSystemInfoUnavailable() {
    FakeDesktop desktop;
    FakeDesktop::Installed installed(desktop);
    frmAbout box(nullptr);
    box.show();
    box.cmdSysInfo->click();
    QCOMPARE(desktop.boxes.size(), 1);
    QCOMPARE(desktop.boxes[0].text, QString("System Information Is Unavailable At This Time"));
    QCOMPARE(desktop.boxes[0].buttons, platform::Buttons::Ok);
    QCOMPARE(desktop.boxes[0].title, platform::applicationTitle());
    QVERIFY(desktop.started.isEmpty());
    QVERIFY(box.isVisible());
}

void TestSplashAbout::aboutFromMenuIsNewEachTime() {
    FormBench b(QList<emu::DeviceConfig>{});
    for (int i = 0; i < 2; ++i) {
        b.onModal([&](QDialog& shown) {
            auto* box = qobject_cast<frmAbout*>(&shown);
            QVERIFY(box);
            QCOMPARE(box->parent(), &b.main);
            QVERIFY(!box->property("seen").isValid());
            box->setProperty("seen", true);
            box->cmdOK->click();
        });
        b.main.mnuApropos->trigger();
    }
    QCOMPARE(b.shown.size(), 2);
    QCOMPARE(b.main.findChildren<frmAbout*>().size(), 0);
}

QTEST_MAIN(TestSplashAbout)
#include "tst_splashabout.moc"
