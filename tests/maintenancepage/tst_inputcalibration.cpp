// The input calibration of the "Maintenance" page against the emulated device: the two
// measured points, the calibration the device computes from them, and a point that is no
// number.

#include "tests/support/screenbench.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <cstring>

namespace {

// The window after its load step and the connection dialog's choice; nothing sent or shown
// yet.
struct InputBench : ScreenBench {
    InputBench() {
        screen.Form_Load();
        screen.UsbId = bench.id();
        screen.bUsbConnected = true;
        screen.Tabulations->setEnabled(true);
        takeRequests();
        desktop().boxes.clear();
    }
};

} // namespace

class TestInputCalibration : public QObject {
    Q_OBJECT
private slots:
    void inputCalibration();
    void inputPointNotANumber();
};

void TestInputCalibration::inputCalibration() {
    InputBench b;
    MaintenancePage& page = b.screen.maintenance();
    page.ValeurLowPoint->setText(QStringLiteral("1"));
    page.ValeurHighPoint->setText(QStringLiteral("21"));
    page.LowPoint->click();
    page.HighPoint->click();
    page.EtalonnerEntrees->click();
    QCOMPARE(b.takeRequests(),
             (QStringList{request("06040000803f"), request("060500 00a841"), request("0606")}));
    QVERIFY(b.desktop().boxes.isEmpty());
    // The device corrects its input: slope (21 - 1) / 16, offset 1 - 4 x slope, in µA.
    const QByteArray slope = b.device().memory().mid(112, 4);
    float value = 0;
    std::memcpy(&value, slope.constData(), 4);
    QCOMPARE(value, 1.25f);
    QCOMPARE(std::int16_t(b.device().peek(116) | b.device().peek(117) << 8), std::int16_t(-4000));
}

void TestInputCalibration::inputPointNotANumber() {
    InputBench b;
    b.screen.maintenance().ValeurHighPoint->setText(QStringLiteral("twenty"));
    b.screen.maintenance().HighPoint->click();
    QVERIFY(b.takeRequests().isEmpty());
    QCOMPARE(b.desktop().texts(), QStringList{"La saisie n'est pas numérique"});
}

QTEST_MAIN(TestInputCalibration)
#include "tst_inputcalibration.moc"
