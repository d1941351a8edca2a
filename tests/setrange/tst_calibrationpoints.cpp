// Calibration points against the emulated device: teaching the low and high points, the motor
// jog and stop and a whole dynamic calibration.

#include "tests/support/screenbench.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <bit>
#include <cstring>

namespace {

// A bench with one emulated device, brought by hand to the state that follows a connection and a
// first read. Each test builds its own, so no scale, point or box text carries over from one data
// row to the next.
class PointsBench : public ScreenBench {
public:
    PointsBench() : ScreenBench({emu::DeviceConfig{}}, {}) {
        screen.Form_Load();
        screen.UsbId = bench.id();
        // As after the connection dialog's choice.
        screen.bUsbConnected = true;
        screen.Tabulations->setEnabled(true);
        screen.Donne_ListeUnites();
        screen.setRange().ListeUnites->setCurrentIndex(1);
        screen.Lire_Click();
        screen.Donne_ListeCalibration();
        // No box has the focus: the set-range page converts nothing while a test fills them.
        screen.setRange().IndexFocus = -1;
        // The load and the read above may have sent requests and raised boxes; dropping them lets
        // a test compare its own traffic with exact lists.
        forget();
    }
    void forget() {
        takeRequests();
        desktop().boxes.clear();
    }
    // Fills column 0 only, as plain text, so that a row can also put an empty or non-numeric entry
    // in a box.
    void setRange(const QString& low, const QString& high, const QString& reachable) {
        screen.setRange().ValeurEtalonnageBas[0]->setText(low);
        screen.setRange().ValeurEtalonnageHaut[0]->setText(high);
        screen.setRange().ValeurEtalonnageHautReel[0]->setText(reachable);
    }
};

// Builds the expected list through request(), the same helper that the single comparisons use, so
// both sides have one format.
QStringList requests(std::initializer_list<const char*> hex) {
    QStringList out;
    for (const char* h : hex)
        out.append(request(h));
    return out;
}

} // namespace

// Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once per row.
// Renaming one without the other leaves the test without its columns, and QFETCH then fails.
class TestCalibrationPoints : public QObject {
    Q_OBJECT
private slots:
    void teachHigh_data();
    void teachHigh();
    void teachLow_data();
    void teachLow();
    void teachSilent();
    void jog_data();
    void jog();
    void dynamicCalibration_data();
    void dynamicCalibration();
};

// Each sent value is the byte 02 followed by the signal for the reachable value. The signal is
// reachable x pente + ordonnee, with 4 mA at the low end and 20 mA at the high end.
void TestCalibrationPoints::teachHigh_data() {
    QTest::addColumn<int>("sup197");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("reachable");
    QTest::addColumn<QString>("sent"); // empty: refused, nothing sent
    QTest::addColumn<double>("pente");
    QTest::addColumn<double>("ordonnee");

    QTest::newRow("reachable at the top") << 1 << "0"
                                          << "100"
                                          << "100"
                                          << "02c8" << 0.16 << 4.0;
    // 50 x 0.16 + 4 = 12 mA; with the flag at 1 the signal goes out in tenths, 120, which is 78 in
    // hexadecimal.
    QTest::newRow("12 mA") << 1 << "0"
                           << "100"
                           << "50"
                           << "0278" << 0.16 << 4.0;
    // 150 would give 28 mA; the signal stops at 20 mA, sent as 200 or c8.
    QTest::newRow("above the top: clamped") << 1 << "0"
                                            << "100"
                                            << "150"
                                            << "02c8" << 0.16 << 4.0;
    // With the flag at 0 the same 12 mA goes out as the whole number 12, or 0c.
    QTest::newRow("before 1.97: whole mA") << 0 << "0"
                                           << "100"
                                           << "50"
                                           << "020c" << 0.16 << 4.0;
    // 53.125 x 0.16 + 4 = 12.5, an exact half, which pins the rounding: 12 is sent, not 13.
    QTest::newRow("12.5 mA goes to 12") << 0 << "0"
                                        << "100"
                                        << "53.125"
                                        << "020c" << 0.16 << 4.0;
    // Equal ends are accepted and the span counts as 1, which avoids a division by zero: pente 16
    // / 1 = 16, ordonnee 4 - 16 x 50 = -796, signal 16 x 50 - 796 = 4 mA, sent as 40 or 28 in
    // hexadecimal.
    QTest::newRow("high equal to low") << 1 << "50"
                                       << "50"
                                       << "50"
                                       << "0228" << 16.0 << -796.0;
    // The scale keeps what it had.
    QTest::newRow("reachable not a number") << 1 << "0"
                                            << "100"
                                            << "x"
                                            << "02c8" << 7.0 << 7.0;
    // An empty high end counts as no number: the full 20 mA is sent, here as 14 in hexadecimal,
    // and the scale is not recomputed.
    QTest::newRow("before 1.97, no number") << 0 << "0"
                                            << ""
                                            << "50"
                                            << "0214" << 7.0 << 7.0;
    // 16 mA over 5e-308 is beyond a double: no signal can be computed, the end goes.
    QTest::newRow("ends too close for the scale") << 1 << "0"
                                                  << "5e-308"
                                                  << "5e-308"
                                                  << "02c8" << qInf() << qQNaN();
    // The only refused row: nothing is sent and the scale keeps its 7.
    QTest::newRow("low above high") << 1 << "100"
                                    << "0"
                                    << "50"
                                    << "" << 7.0 << 7.0;
}

void TestCalibrationPoints::teachHigh() {
    QFETCH(int, sup197);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, reachable);
    QFETCH(QString, sent);
    QFETCH(double, pente);
    QFETCH(double, ordonnee);
    PointsBench b;
    MainScreen& s = b.screen;
    b.probe.versionSup197() = sup197;
    // No row computes a 7 for either value, so a 7 found after the click proves that the scale was
    // left alone.
    b.screen.setRange().PenteEchelle = 7;
    b.screen.setRange().OrdonneeEchelle = 7;
    b.setRange(low, high, reachable);
    // The mark and the flag start cleared, so finding them set can only come from the click.
    s.setRange().ShapeLabelEtalonnagePointHaut->hide();
    s.setRange().PointHaut = false;

    s.setRange().EtalonnagepointHaut->click();

    QCOMPARE(b.takeRequests(),
             sent.isEmpty() ? QStringList{} : QStringList{request(qPrintable(sent))});
    // A refusal shows exactly one box, and an accepted point shows none.
    QCOMPARE(b.desktop().texts(),
             sent.isEmpty() ? QStringList{"Le point haut est < au point bas"} : QStringList{});
    QCOMPARE(s.setRange().PointHaut, !sent.isEmpty());
    QCOMPARE(s.setRange().ShapeLabelEtalonnagePointHaut->isHidden(), sent.isEmpty());
    // QCOMPARE compares doubles with a tolerance and takes two NaN as equal, which the row with an
    // infinite pente relies on; a plain == would fail there.
    QCOMPARE(b.screen.setRange().PenteEchelle, pente);
    QCOMPARE(b.screen.setRange().OrdonneeEchelle, ordonnee);
}

// The low point is 4 mA whatever the low box holds: 03 followed by 28 in hexadecimal (40 tenths)
// with the flag at 1, or by 04 otherwise.
void TestCalibrationPoints::teachLow_data() {
    QTest::addColumn<int>("sup197");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("sent");

    QTest::newRow("1.97 and later") << 1 << "20"
                                    << "80"
                                    << "0328";
    QTest::newRow("before 1.97") << 0 << "20"
                                 << "80"
                                 << "0304";
    // A flag of -1 is handled like 0, so an unknown version gets whole mA. The negative low end
    // changes nothing in the request.
    QTest::newRow("version unknown") << -1 << "-5"
                                     << "5"
                                     << "0304";
    // A low end that is no number does not block the teaching, since the signal does not depend on
    // it.
    QTest::newRow("low not a number") << 1 << "abc"
                                      << "80"
                                      << "0328";
    QTest::newRow("high below low") << 1 << "80"
                                    << "20"
                                    << "";
}

void TestCalibrationPoints::teachLow() {
    QFETCH(int, sup197);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, sent);
    PointsBench b;
    MainScreen& s = b.screen;
    b.probe.versionSup197() = sup197;
    b.setRange(low, high, high);
    s.setRange().ShapeLabelEtalonnagePointBas->hide();
    s.setRange().PointBas = false;

    s.setRange().EtalonnagePointBas->click();

    QCOMPARE(b.takeRequests(),
             sent.isEmpty() ? QStringList{} : QStringList{request(qPrintable(sent))});
    QCOMPARE(b.desktop().texts(),
             sent.isEmpty() ? QStringList{"Le Point bas est > au point haut)"} : QStringList{});
    QCOMPARE(s.setRange().PointBas, !sent.isEmpty());
    QCOMPARE(s.setRange().ShapeLabelEtalonnagePointBas->isHidden(), sent.isEmpty());
}

void TestCalibrationPoints::teachSilent() {
    PointsBench b;
    MainScreen& s = b.screen;
    b.setRange("0", "100", "100");
    s.setRange().ShapeLabelEtalonnagePointBas->hide();
    s.setRange().PointBas = false;
    // Silenced only now, because the bench's constructor has to read the device first.
    b.device().setSilent(true);
    s.setRange().EtalonnagePointBas->click();
    QCOMPARE(b.desktop().texts(), QStringList{"Tarvix Absent (Time Out)"});
    // The point counts as taught only once the device has answered; a time-out leaves both the
    // flag and the mark as they were.
    QVERIFY(!s.setRange().PointBas);
    QVERIFY(s.setRange().ShapeLabelEtalonnagePointBas->isHidden());
}

void TestCalibrationPoints::jog_data() {
    QTest::addColumn<bool>("plus");
    QTest::addColumn<bool>("silent");
    QTest::newRow("plus") << true << false;
    QTest::newRow("minus") << false << false;
    // The stop button shows whatever became of the request.
    QTest::newRow("plus, device silent") << true << true;
}

void TestCalibrationPoints::jog() {
    QFETCH(bool, plus);
    QFETCH(bool, silent);
    PointsBench b;
    MainScreen& s = b.screen;
    QPushButton* pressed = plus ? s.setRange().MoteurPlus : s.setRange().MoteurMoins;
    b.device().setSilent(silent);

    pressed->click();
    // Both teaching buttons are locked while the motor runs, so no point can be taught in
    // mid-travel.
    QVERIFY(!s.setRange().EtalonnagepointHaut->isEnabled());
    QVERIFY(!s.setRange().EtalonnagePointBas->isEnabled());
    QVERIFY(!s.setRange().ArretMoteur->isHidden());
    // The stop button takes the place of the pressed one, under the user's pointer.
    QCOMPARE(s.setRange().ArretMoteur->pos(), pressed->pos());
    // Only the first request is compared, so whatever follows it does not matter here. 0401 drives
    // plus and 0402 drives minus.
    QCOMPARE(b.takeRequests().first(), request(plus ? "0401" : "0402"));
    // The device answers again and the time-out box is dropped, so the stop half is judged alone
    // in all three rows.
    b.device().setSilent(false);
    b.desktop().boxes.clear();

    s.setRange().ArretMoteur->click();
    QVERIFY(s.setRange().EtalonnagepointHaut->isEnabled());
    QVERIFY(s.setRange().EtalonnagePointBas->isEnabled());
    QVERIFY(s.setRange().ArretMoteur->isHidden());
    QCOMPARE(b.takeRequests(), requests({"0400"}));
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestCalibrationPoints::dynamicCalibration_data() {
    QTest::addColumn<int>("jogs"); // motor presses between the two points
    QTest::addColumn<QString>("box");
    QTest::newRow("travel between the points") << 1 << "Calibration done";
    QTest::newRow("no travel") << 0 << "Error quitting calibration, please retry";
}

void TestCalibrationPoints::dynamicCalibration() {
    QFETCH(int, jogs);
    QFETCH(QString, box);
    PointsBench b;
    MainScreen& s = b.screen;
    s.setRange().ModeCalibration->setCurrentIndex(1);
    s.Etalonnage_Click();
    QVERIFY(b.screen.ModeEtalonnage);
    // Four bytes from offset 6 hold the high point. They are copied once calibration mode is on,
    // so a later difference comes from the steps below.
    const QByteArray before = b.device().memory().mid(6, 4);

    s.setRange().EtalonnagePointBas->click();
    for (int i = 0; i < jogs; ++i) {
        s.setRange().MoteurPlus->click();
        s.setRange().ArretMoteur->click();
    }
    // The order matters: low point, travel, high point. With no jog in between, both points fall
    // on the same position.
    s.setRange().EtalonnagepointHaut->click();
    QVERIFY(s.setRange().PointBas && s.setRange().PointHaut);
    // Drops what the teaching and the jogs left, so the next comparison sees only the box of the
    // second Etalonnage_Click, which ends the calibration.
    b.forget();
    s.Etalonnage_Click();

    QCOMPARE(b.desktop().texts(), QStringList{box});
    // The device holds the travel from the low to the high point as its new high point.
    const QByteArray after = b.device().memory().mid(6, 4);
    QCOMPARE(after != before, jogs > 0);
    // The mode is left in both rows, even when the box reports an error.
    QCOMPARE(!b.screen.ModeEtalonnage, true);
}

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included after it;
// without that the program does not link.
QTEST_MAIN(TestCalibrationPoints)
#include "tst_calibrationpoints.moc"
