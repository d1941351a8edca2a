// Output calibration against the emulated device: the correction from two meter readings,
// the request bytes, what the device keeps, the old-firmware path and a device that stops
// answering.

#include "app/maintenancepage/outputcalibration.h"
#include "app/mainwindow/frmconnect.h"
#include "tests/support/formbench.h"
#include "tests/support/screenbench.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Checks how two meter readings, taken at 4 and 20 mA, become an output correction and how it
// travels to the device and back. The correction is a slope, sent as a four-byte single, and an
// offset, sent as a signed 16-bit number of thousandths of a mA. The version must be read first,
// because the page picks its path from it: from 3.00 it computes the correction from the readings,
// below it sends what the correction boxes hold after a warning. The tests therefore read the
// version before they click the calibration button, and drop those requests where they compare
// what was sent.
emu::DeviceConfig firmware275() {
    return EmulatedDevice().type(6).firmware(2, 75);
}

// The output the device drives, per mille of 20 mA, from its live values.
int liveOutput(std::uint32_t id) {
    // The request is the command byte alone. The output sits in bytes 17 and 18 of the reply, low
    // byte first and signed.
    const QByteArray reply = wire::exchange(id, wire::request(QByteArray(1, char(REQ_TEMPS_REEL))));
    // Byte 18 is the last one read, so 19 bytes are needed. The -1 for a shorter reply matches no
    // expected output, so the test fails instead of reading past the end.
    if (reply.size() < 19)
        return -1;
    return int(std::int16_t(std::uint8_t(reply[17]) | (std::uint8_t(reply[18]) << 8)));
}

} // namespace

// The tests go from the pure conversion of the offset to the page on a recent firmware, then the
// path below 3.00, then failures and a change of device.
class TestOutputCalibration : public QObject {
    Q_OBJECT
private slots:
    void offsetWord_data();
    void offsetWord();
    void correction_data();
    void correction();
    void drivenOutput_data();
    void drivenOutput();
    void readCoefficients_data();
    void readCoefficients();
    void writtenCorrectionReadsBack();
    void commaLocale();
    void oldFirmware_data();
    void oldFirmware();
    void oldFirmwareSendsBackWhatWasRead();
    void oldFirmwareWithoutCorrection_data();
    void oldFirmwareWithoutCorrection();
    void silentDevice();
    void measurementNotANumber_data();
    void measurementNotANumber();
    void nextDeviceGetsNothingOfThePrevious();
};

// The offset in mA is multiplied by 1000, rounded half to even and held within -32767 to 32767. So
// 0.0125 gives 12.5 and then 12, while 0.0135 gives 13.5 and then 14.
void TestOutputCalibration::offsetWord_data() {
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("word");
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("half to even, down") << 0.0125 << 12;
    QTest::newRow("half to even, up") << 0.0135 << 14;
    QTest::newRow("negative") << -0.1519 << -152;
    QTest::newRow("largest") << 32.767 << 32767;
    // 32767.5 would round to 32768, which does not fit in a signed 16-bit word.
    QTest::newRow("above: clamped") << 32.7675 << 32767;
    QTest::newRow("far above") << 1e9 << 32767;
    QTest::newRow("lowest") << -32.767 << -32767;
    // -32768 would fit in the word, but the range is kept symmetrical.
    QTest::newRow("below: -32767, never -32768") << -32.768 << -32767;
    QTest::newRow("far below") << -1e9 << -32767;
}

void TestOutputCalibration::offsetWord() {
    QFETCH(double, offset);
    QFETCH(int, word);
    QCOMPARE(int(outputcal::offsetWord(offset)), word);
}

// From firmware 3.00 the correction comes from the readings; it is shown and written.
void TestOutputCalibration::correction_data() {
    QTest::addColumn<QString>("v4");
    QTest::addColumn<QString>("v20");
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("sent"); // bytes 0-13 in hex
    // Slope 16 / (19.9 - 4.1) = 1.012658 and offset 4 - 4.1 x slope = -0.1519 mA, sent as -152.
    // After 06 01 come the slope's four bytes and then 68 ff, each lowest byte first.
    QTest::newRow("4.1 and 19.9") << "4.1"
                                  << "19.9"
                                  << "1.012658"
                                  << "-0.152" << request("0601c99e813f68ff");
    QTest::newRow("already right") << "4"
                                   << "20"
                                   << "1"
                                   << "0.000" << request("06010000803f0000");
    // 16 / 10.6667 = 1.5, and 4 - 2 x 1.5 = 1 mA, which is 1000 thousandths or e8 03.
    QTest::newRow("slope 1.5") << "2"
                               << "12.6666666666667"
                               << "1.5"
                               << "1.000" << request("06010000c03fe803");
    // Equal readings leave nothing to divide by, so the neutral correction, slope 1 and offset 0,
    // is used.
    QTest::newRow("equal readings") << "12"
                                    << "12"
                                    << "1"
                                    << "0.000" << request("06010000803f0000");
    // 16 / 1e-39 is 1.6e40, a valid double but above the largest single (about 3.4e38); the
    // neutral correction replaces it too.
    QTest::newRow("slope beyond a single") << "0"
                                           << "1e-39"
                                           << "1"
                                           << "0.000" << request("06010000803f0000");
    // The box shows the full 4 + 40 = 44 mA, while the word sent is held at 32767 (ff 7f).
    QTest::newRow("offset above 32.767 mA") << "-40"
                                            << "-24"
                                            << "1"
                                            << "44.000" << request("06010000803fff7f");
    // The same at the other end: 4 - 40 = -36 mA is shown and -32767 (01 80) is sent.
    QTest::newRow("offset below -32.767 mA") << "40"
                                             << "56"
                                             << "1"
                                             << "-36.000" << request("06010000803f0180");
}

// Follows one pair of readings through the boxes, the single request and the device's memory.
void TestOutputCalibration::correction() {
    QFETCH(QString, v4);
    QFETCH(QString, v20);
    QFETCH(QString, slope);
    QFETCH(QString, offset);
    QFETCH(QString, sent);
    ScreenBench b;
    // Tells the page that the firmware is 3.00 or later, without which it would not compute from
    // the readings.
    b.screen.LitVersionFast();
    b.takeRequests();
    b.screen.maintenance().Valeur4->setText(v4);
    b.screen.maintenance().Valeur20->setText(v20);
    b.screen.maintenance().EtalonnerSorties_Click();
    QCOMPARE(b.screen.maintenance().pente_o->text(), slope);
    QCOMPARE(b.screen.maintenance().ordonnee_o->text(), offset);
    QCOMPARE(b.takeRequests(), QStringList{sent});
    QVERIFY(b.desktop().boxes.isEmpty());
    // The device keeps what it was sent as coefficients 4 and 5.
    const QByteArray request = QByteArray::fromHex(sent.toLatin1());
    // Skips the two command bytes. The slope lands at 118 to 121 and the offset at 122 and 123.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(int(b.device().peek(118 + i)), int(std::uint8_t(request[2 + i])));
}

// The live value is in thousandths of 20 mA: 4 mA is 200 and 20 mA is 1000.
void TestOutputCalibration::drivenOutput_data() {
    QTest::addColumn<bool>("high");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("perMille");
    QTest::newRow("4 mA") << false << request("0602") << 200;
    QTest::newRow("20 mA") << true << request("0603") << 1000;
}

// The two buttons drive the output for the meter readings and must leave the stored calibration
// untouched, hence the comparison of the whole memory.
void TestOutputCalibration::drivenOutput() {
    QFETCH(bool, high);
    QFETCH(QString, sent);
    QFETCH(int, perMille);
    ScreenBench b;
    const QByteArray before = b.device().memory();
    if (high)
        b.screen.maintenance().Output20->click();
    else
        b.screen.maintenance().Output4->click();
    // Taken before the live read below, which is an exchange of its own and not one the button
    // made.
    QCOMPARE(b.takeRequests(), QStringList{sent});
    QCOMPARE(liveOutput(b.bench.id()), perMille);
    QCOMPARE(b.device().memory(), before);
    QVERIFY(b.desktop().boxes.isEmpty());
}

// Coefficients 2-5 of the factory state, by block from 3.00 and byte by byte below.
void TestOutputCalibration::readCoefficients_data() {
    QTest::addColumn<bool>("old");
    QTest::addColumn<int>("requests");
    QTest::newRow("3.11: blocks") << false << 4;
    QTest::newRow("2.75: bytes") << true << 12;
}

// The same factory values must show whichever way they are read; the number of requests tells
// which way was taken.
void TestOutputCalibration::readCoefficients() {
    QFETCH(bool, old);
    QFETCH(int, requests);
    ScreenBench b(old ? QList<emu::DeviceConfig>{firmware275()}
                      : QList<emu::DeviceConfig>{emu::DeviceConfig{}});
    // Each firmware is identified with its own version read, byte by byte or by block, before the
    // button relies on it.
    if (old)
        b.screen.LitVersion();
    else
        b.screen.LitVersionFast();
    b.takeRequests();
    b.screen.maintenance().ReadCalibrationsValues->click();
    QCOMPARE(b.screen.maintenance().Pente->text(), QStringLiteral("1.0021"));
    // The input offset is shown as the stored whole number, while the output offset below is shown
    // in mA: 25 stored gives 0.025.
    QCOMPARE(b.screen.maintenance().Ordonnee->text(), QStringLiteral("-12"));
    QCOMPARE(b.screen.maintenance().pente_o->text(), QStringLiteral("0.9987"));
    QCOMPARE(b.screen.maintenance().ordonnee_o->text(), QStringLiteral("0.025"));
    QCOMPARE(b.takeRequests().size(), requests);
    QVERIFY(b.desktop().boxes.isEmpty());
}

// Checks that the slope and offset survive the round trip: -152 thousandths come back as -0.152.
void TestOutputCalibration::writtenCorrectionReadsBack() {
    ScreenBench b;
    b.screen.LitVersionFast();
    b.screen.maintenance().Valeur4->setText("4.1");
    b.screen.maintenance().Valeur20->setText("19.9");
    b.screen.maintenance().EtalonnerSorties->click();
    // Emptied first, so the texts compared below come from the device and not from the
    // calculation.
    b.screen.maintenance().pente_o->clear();
    b.screen.maintenance().ordonnee_o->clear();
    b.screen.maintenance().ReadCalibrationsValues->click();
    QCOMPARE(b.screen.maintenance().pente_o->text(), QStringLiteral("1.012658"));
    QCOMPARE(b.screen.maintenance().ordonnee_o->text(), QStringLiteral("-0.152"));
}

// Readings and boxes follow the locale's decimal separator.
void TestOutputCalibration::commaLocale() {
    const QLocale before;
    // Set before the bench is built, so the window lives under the comma locale from its start.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ScreenBench b;
    b.screen.LitVersionFast();
    b.takeRequests();
    b.screen.maintenance().Valeur4->setText("4,1");
    b.screen.maintenance().Valeur20->setText("19,9");
    b.screen.maintenance().EtalonnerSorties->click();
    // The results are collected first and compared at the end, after the locale is restored.
    const QString slope = b.screen.maintenance().pente_o->text();
    const QString offset = b.screen.maintenance().ordonnee_o->text();
    const QStringList sent = b.takeRequests();
    b.screen.maintenance().ReadCalibrationsValues->click();
    const QString readBack = b.screen.maintenance().ordonnee_o->text();
    // A failed QCOMPARE leaves the function at once. Restoring the locale after the comparisons
    // could leave French active for the tests that follow.
    QLocale::setDefault(before);
    QCOMPARE(slope, QStringLiteral("1,012658"));
    QCOMPARE(offset, QStringLiteral("-0,152"));
    QCOMPARE(sent, QStringList{request("0601c99e813f68ff")});
    QCOMPARE(readBack, QStringLiteral("-0,152"));
}

// Below 3.00: a warning first; OK sends what pente_o and ordonnee_o hold (the offset in
// thousandths, as the read button shows it), never the readings.
void TestOutputCalibration::oldFirmware_data() {
    QTest::addColumn<platform::Answer>("answer");
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("cancel") << platform::Answer::Cancel << "1.5"
                            << "0.123" << QStringList();
    QTest::newRow("OK") << platform::Answer::Ok << "1.5"
                        << "0.123" << QStringList{request("06010000c03f7b00")};
    QTest::newRow("OK, negative offset") << platform::Answer::Ok << "1"
                                         << "-0.152" << QStringList{request("06010000803f68ff")};
}

void TestOutputCalibration::oldFirmware() {
    QFETCH(platform::Answer, answer);
    QFETCH(QString, slope);
    QFETCH(QString, offset);
    QFETCH(QStringList, sent);
    ScreenBench b({firmware275()});
    b.screen.LitVersion();
    b.takeRequests();
    // These readings would give 1.012658 and -0.152. No row expects that pair, so a path that used
    // them would be caught.
    b.screen.maintenance().Valeur4->setText("4.1");
    b.screen.maintenance().Valeur20->setText("19.9");
    b.screen.maintenance().pente_o->setText(slope);
    b.screen.maintenance().ordonnee_o->setText(offset);
    // Queued before the click because the box is answered while the click is being handled.
    b.desktop().answers.enqueue(answer);
    b.screen.maintenance().EtalonnerSorties->click();
    QCOMPARE(b.desktop().boxes.size(), 1);
    QCOMPARE(b.desktop().boxes[0].text,
             QStringLiteral("You are going to put the Tarvix in output calibration   "
                            "(Green/yellow and Grey/Pink wires must be connected together) "));
    QCOMPARE(b.desktop().boxes[0].buttons, platform::Buttons::OkCancel);
    QCOMPARE(b.takeRequests(), sent);
    // The boxes keep what they held.
    QCOMPARE(b.screen.maintenance().pente_o->text(), slope);
    QCOMPARE(b.screen.maintenance().ordonnee_o->text(), offset);
}

// What "Read Calibration" shows goes back unchanged.
void TestOutputCalibration::oldFirmwareSendsBackWhatWasRead() {
    ScreenBench b({firmware275()});
    b.screen.LitVersion();
    b.screen.maintenance().ReadCalibrationsValues->click();
    const QByteArray before = b.device().memory();
    b.takeRequests();
    b.desktop().answers.enqueue(platform::Answer::Ok);
    b.screen.maintenance().EtalonnerSorties->click();
    QCOMPARE(b.takeRequests(), QStringList{request("0601ceaa7f3f1900")});
    QCOMPARE(b.device().memory(), before);
}

// Below 3.00 the boxes are hidden: without a correction read into them nothing is asked and
// nothing sent, one box names the button that reads it, and no hidden box is marked.
void TestOutputCalibration::oldFirmwareWithoutCorrection_data() {
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("offset");
    QTest::newRow("nothing read yet") << ""
                                      << "";
    QTest::newRow("offset not a number") << "0.9987"
                                         << "abc";
    QTest::newRow("slope beyond a single") << "1e39"
                                           << "0.025";
}

void TestOutputCalibration::oldFirmwareWithoutCorrection() {
    QFETCH(QString, slope);
    QFETCH(QString, offset);
    ScreenBench b({firmware275()});
    b.screen.LitVersion();
    MaintenancePage& page = b.screen.maintenance();
    page.pente_o->setText(slope);
    page.ordonnee_o->setText(offset);
    // The palette and the status message are kept to show that the refusal changes neither.
    const QPalette shown = page.pente_o->palette();
    const QString message = b.screen.Message->text();
    b.takeRequests();
    // Were the warning shown after all, this OK would let the write go on and the checks below
    // would see it.
    b.desktop().answers.enqueue(platform::Answer::Ok);
    QTest::mouseClick(page.EtalonnerSorties, Qt::LeftButton);
    QCOMPARE(b.desktop().texts(),
             QStringList{"The output correction to send is not known: press \"Read Calibration\" "
                         "first."});
    QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
    QVERIFY(b.takeRequests().isEmpty());
    QCOMPARE(b.screen.Message->text(), message);
    for (QLineEdit* box : {page.pente_o, page.ordonnee_o})
        QVERIFY2(box->toolTip().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(page.pente_o->palette(), shown);
    QCOMPARE(page.pente_o->text(), slope);
    QCOMPARE(page.ordonnee_o->text(), offset);
}

// A device that stops answering: the link's one box per request; the boxes keep the values.
void TestOutputCalibration::silentDevice() {
    ScreenBench b;
    b.screen.LitVersionFast();
    b.device().setSilent(true);
    b.screen.maintenance().Valeur4->setText("4.1");
    b.screen.maintenance().Valeur20->setText("19.9");
    b.screen.maintenance().EtalonnerSorties->click();
    QCOMPARE(b.screen.maintenance().pente_o->text(), QStringLiteral("1.012658"));
    QCOMPARE(b.screen.maintenance().ordonnee_o->text(), QStringLiteral("-0.152"));
    b.screen.maintenance().Output4->click();
    // Two clicks, two boxes: one for the correction that was not answered and one for the 4 mA
    // output.
    QCOMPARE(b.desktop().texts(), QStringList(2, QStringLiteral("Tarvix Absent (Time Out)")));
    QVERIFY(b.screen.TimeOut);
    // The device acted on nothing.
    QCOMPARE(int(b.device().peek(122)), 25);
}

// A measurement that is not a number is refused with one box naming it, before anything is
// sent; the correction the boxes showed stays.
void TestOutputCalibration::measurementNotANumber_data() {
    QTest::addColumn<QString>("v4");
    QTest::addColumn<QString>("v20");
    QTest::addColumn<QString>("box");
    QTest::newRow("letters at 4 mA") << "abc"
                                     << "19.9"
                                     << "The 4 mA measurement is not a number";
    QTest::newRow("4 mA left empty") << ""
                                     << "19.9"
                                     << "The 4 mA measurement is not a number";
    QTest::newRow("20 mA mistyped") << "4.1"
                                    << "19,9x"
                                    << "The 20 mA measurement is not a number";
    QTest::newRow("both: the first named") << "x"
                                           << "y"
                                           << "The 4 mA measurement is not a number";
}

void TestOutputCalibration::measurementNotANumber() {
    QFETCH(QString, v4);
    QFETCH(QString, v20);
    QFETCH(QString, box);
    ScreenBench b;
    b.screen.LitVersionFast();
    MaintenancePage& page = b.screen.maintenance();
    // Known texts in the correction boxes, so a calculation made despite the bad reading would be
    // seen.
    page.pente_o->setText(QStringLiteral("0.9987"));
    page.ordonnee_o->setText(QStringLiteral("0.025"));
    const QByteArray before = b.device().memory();
    b.takeRequests();
    // Sent as key events to the box, as a user would type them, instead of being set from code.
    QTest::keyClicks(page.Valeur4, v4);
    QTest::keyClicks(page.Valeur20, v20);
    QTest::mouseClick(page.EtalonnerSorties, Qt::LeftButton);
    QCOMPARE(b.desktop().texts(), QStringList{box});
    QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
    QVERIFY(b.takeRequests().isEmpty());
    QCOMPARE(b.device().memory(), before);
    QCOMPARE(page.pente_o->text(), QStringLiteral("0.9987"));
    QCOMPARE(page.ordonnee_o->text(), QStringLiteral("0.025"));
}

// Connecting to another device empties every box that held what was read, typed or computed
// for the first and lays the page out for the second's firmware at once, on the page shown:
// nothing of the first device's calibration can be written into the second.
void TestOutputCalibration::nextDeviceGetsNothingOfThePrevious() {
    constexpr std::uint32_t TarvixId = 7, QuelmId = 8;
    FormBench b(
        {EmulatedDevice().id(TarvixId), EmulatedDevice().id(QuelmId).type(8).firmware(2, 90)});
    MainScreen& m = b.main;
    MaintenancePage& page = m.maintenance();
    // The row is looked up by id, so the test does not depend on the order in which the dialog
    // lists the devices.
    const auto connectTo = [&](std::uint32_t id) {
        // Registered before the menu entry is triggered, because the modal dialog opens and closes
        // inside that call.
        b.onModal([id](QDialog& shown) {
            auto& dialog = static_cast<frmConnect&>(shown);
            for (int row = 0; row < dialog.entries().size(); ++row)
                if (dialog.entries()[row].id == id)
                    dialog.ListeTarvix->setCurrentRow(row);
        });
        m.mnuConnect->trigger();
        QCOMPARE(m.UsbId, id);
    };
    connectTo(TarvixId);
    m.Tabulations->setCurrentIndex(4);
    // Typing, reading and computing together fill the eight boxes checked below; a box that was
    // empty from the start would prove nothing.
    QTest::keyClicks(page.ValeurLowPoint, QStringLiteral("4.2"));
    QTest::keyClicks(page.ValeurHighPoint, QStringLiteral("19.8"));
    QTest::mouseClick(page.ReadCalibrationsValues, Qt::LeftButton);
    QTest::keyClicks(page.Valeur4, QStringLiteral("4.1"));
    QTest::keyClicks(page.Valeur20, QStringLiteral("19.9"));
    QTest::mouseClick(page.EtalonnerSorties, Qt::LeftButton);
    QCOMPARE(page.pente_o->text(), QStringLiteral("1.012658"));
    QVERIFY(b.desktop.boxes.isEmpty());

    connectTo(QuelmId);
    // Still on the same tab, so the boxes were emptied by the connection and not by a change of
    // page.
    QCOMPARE(m.Tabulations->currentIndex(), 4);
    for (QLineEdit* box : {page.ValeurLowPoint, page.ValeurHighPoint, page.Pente, page.Ordonnee,
                           page.Valeur4, page.Valeur20, page.pente_o, page.ordonnee_o})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    // isHidden looks at the widget's own state and not at its parents, so it tells a control the
    // page hid from one that is merely on a page not shown.
    for (QWidget* control :
         std::initializer_list<QWidget*>{page.Valeur4, page.Valeur20, page.Output4, page.Output20,
                                         page.pente_o, page.ordonnee_o})
        QVERIFY2(control->isHidden(), qPrintable(control->objectName()));

    // Output Calibration on the second device sends no correction.
    b.device(QuelmId).clearRequests();
    // With OK waiting, a warning box could not be what keeps the correction from being sent.
    b.desktop.answers.enqueue(platform::Answer::Ok);
    QTest::mouseClick(page.EtalonnerSorties, Qt::LeftButton);
    // 06 01 opens the request that writes a correction. Other requests are allowed, and so is
    // none.
    for (const QByteArray& sent : b.device(QuelmId).requests())
        QVERIFY2(!sent.startsWith(QByteArray::fromHex("0601")), sent.toHex().constData());

    // Back on the first device, the page shows the output calibration again.
    connectTo(TarvixId);
    // The layout must follow the firmware both ways: controls hidden for the second device come
    // back for the first.
    for (QWidget* control :
         std::initializer_list<QWidget*>{page.Valeur4, page.Valeur20, page.Output4, page.Output20,
                                         page.pente_o, page.ordonnee_o})
        QVERIFY2(!control->isHidden(), qPrintable(control->objectName()));
}

// Supplies the main function and the application object the widgets need. The moc output is
// included here because the test class is declared in this source file and not in a header.
QTEST_MAIN(TestOutputCalibration)
#include "tst_outputcalibration.moc"
