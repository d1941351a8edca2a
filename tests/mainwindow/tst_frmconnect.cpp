// The connection dialog against several emulated devices at once: the two probe passes, the
// entry texts, the four ways a choice ends, Cancel, the previous device selected again, the
// serial number's failures and the menu entry.

#include "app/mainwindow/frmconnect.h"
#include "platform/widgets/titlebar.h"
#include "tests/support/formbench.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using Kind = frmConnect::Entry::Kind;

namespace {

// Current firmware only, in the order they are probed (ascending id). The last device
// probed has 3.05; a 3.11 device is probed after the first 3.05; one device is silent; one
// has the unique id 255, which the old markers used.
const QList<emu::DeviceConfig> currentDevices = {
    EmulatedDevice().id(3).type(6).firmware(3, 11).serial(40001),
    EmulatedDevice().id(5).type(24).firmware(3, 5).serial(50002),
    EmulatedDevice().id(9).type(10).firmware(3, 11).serial(60003),
    EmulatedDevice().id(12).type(24).firmware(3, 11).serial(1).silent(),
    EmulatedDevice().id(255).type(24).firmware(3, 11).serial(70004),
    EmulatedDevice().id(400).type(8).firmware(3, 5).serial(-7),
};
const QStringList currentTexts = {"Tarvix : (6) 3.11-->40001", "Tarvix-34 : (24) 3.05-->50002",
                                  "Tarvix-34 : (24) 3.11-->70004", "Quelm : (8) 3.05-->-7"};

// A smaller bench where the order of probes does not matter: each device that answers
// only the current probe costs a read time-out in the first pass.
const QList<emu::DeviceConfig> fewDevices = {currentDevices[0], currentDevices[1],
                                             currentDevices[4]};
const QStringList fewTexts = {currentTexts[0], currentTexts[1], currentTexts[2]};

// Old firmware beside one current device: 254 and 255 are ids of real devices here.
const QList<emu::DeviceConfig> oldDevices = {
    EmulatedDevice().id(3).type(6).firmware(3, 11).serial(40001),
    EmulatedDevice().id(20).type(8).firmware(2, 4).serial(1),
    EmulatedDevice().id(21).type(8).firmware(2, 5).serial(2),
    EmulatedDevice().id(30).type(10).firmware(2, 50).serial(3),
    EmulatedDevice().id(254).type(6).firmware(2, 4).serial(4),
    EmulatedDevice().id(255).type(8).firmware(2, 0).serial(5),
};

const QString UpdateText = "Warning : you must Upgrade to Firmware V2.70 or higher  ";
const QString unsupportedText = " Unsupported hardware. Please contact Ovarda";
const QString UnsupportedTail = "  unsupported hardware. Please contact Ovarda for support";

QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

int rowOf(const frmConnect& dialog, std::uint32_t id) {
    for (int i = 0; i < dialog.entries().size(); ++i)
        if (dialog.entries()[i].id == id)
            return i;
    return -1;
}

struct Launch {
    bool question;
    std::uint32_t id;
};

} // namespace

class TestFrmConnect : public QObject {
    Q_OBJECT
private slots:
    void form();
    void listsCurrentDevices();
    void listsOnlyOldDevicesWhenOnePresent();
    void choosesCurrentDevice_data();
    void choosesCurrentDevice();
    void refusals_data();
    void refusals();
    void cancels_data();
    void cancels();
    void previousDeviceSelectedWithoutConnecting();
    void keyboardChoice();
    void serialNumberFailures_data();
    void serialNumberFailures();
    void menuEntryAndLoadStep();
};

void TestFrmConnect::form() {
    FormBench b(QList<emu::DeviceConfig>{});
    frmConnect dialog(b.main.session(), connectionWindow(b.main), &b.main);
    QCOMPARE(dialog.windowTitle(), QString("Nolvane"));
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // The window system is asked for a title bar without any button.
    dialog.show();
    platform::TitleBar bar{true, true, true};
    QVERIFY(platform::titleBarRequested(dialog, bar));
    QCOMPARE(bar, platform::TitleBar{});
    dialog.hide();
    QCOMPARE(dialog.findChild<QCheckBox*>("ViewAll")->text(), QString("View All"));
    QCOMPARE(dialog.findChild<QPushButton*>("ExitEtalonnage")->text(), QString("Cancel"));
    QVERIFY(dialog.findChild<QListWidget*>("ListeTarvix"));

    // No device at all: an empty list, and only Cancel is left.
    dialog.Form_Load();
    QCOMPARE(dialog.ListeTarvix->count(), 0);
    QVERIFY(b.desktop.boxes.isEmpty());
}

void TestFrmConnect::listsCurrentDevices() {
    FormBench b(currentDevices);
    MainScreen& m = b.main;
    m.bUsbConnected = true;
    m.Lire->setEnabled(true);
    m.Tabulations->setEnabled(true);
    QList<Qt::CursorShape> cursors;
    b.desktop.onPause = [&] {
        const QCursor* c = QApplication::overrideCursor();
        cursors.append(c ? c->shape() : Qt::ArrowCursor);
    };

    frmConnect dialog(m.session(), connectionWindow(m), &m);
    dialog.Form_Load();
    b.desktop.onPause = nullptr;
    QCOMPARE(texts(dialog.ListeTarvix), currentTexts);
    const QList<std::uint32_t> ids = {3, 5, 255, 400};
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(dialog.entries()[i].id, ids[i]);
        QCOMPARE(dialog.entries()[i].kind, Kind::Current);
    }
    QCOMPARE(dialog.entries()[0].version, 311.0);
    QCOMPARE(dialog.entries()[1].version, 305.0);
    QCOMPARE(dialog.entries()[3].type, 8);
    // Nothing is selected (UsbId 1 is no device here), nobody is connected, the main window
    // addresses the device it did before, and the hourglass showed for the whole fill only.
    QCOMPARE(dialog.ListeTarvix->selectedItems().size(), 0);
    QCOMPARE(m.UsbId, 1u);
    QVERIFY(!m.bUsbConnected);
    QVERIFY(!m.Lire->isEnabled());
    QVERIFY(!m.Tabulations->isEnabled());
    QVERIFY(!cursors.isEmpty());
    QVERIFY(std::all_of(cursors.begin(), cursors.end(),
                        [](Qt::CursorShape s) { return s == Qt::WaitCursor; }));
    QVERIFY(!QApplication::overrideCursor());
    // Neither probe shows a box, not even for the silent device.
    QVERIFY(b.desktop.boxes.isEmpty());
    // The silent device got the old probe once and the current probe three times.
    const QList<QByteArray> silent = b.device(12).requests();
    QCOMPARE(silent.size(), 4);
    QCOMPARE(silent[0], QByteArray(1, char(0xF0)) + QByteArray(11, '\0'));
    QCOMPARE(silent[1], wire::request(QByteArray(1, char(0xF0))));

    // View All adds the device of another type, without a serial number; unchecking it
    // lists the accepted types again. Neither refill chooses anything.
    dialog.ViewAll->setChecked(true);
    QStringList all = currentTexts;
    all.insert(2, "Ambrel : (10) 3.11");
    QCOMPARE(texts(dialog.ListeTarvix), all);
    QCOMPARE(dialog.entries()[2].id, 9u);
    dialog.ViewAll->setChecked(false);
    QCOMPARE(texts(dialog.ListeTarvix), currentTexts);
    QVERIFY(!dialog.hasLeft());
    QVERIFY(!m.bUsbConnected);
}

void TestFrmConnect::listsOnlyOldDevicesWhenOnePresent() {
    FormBench b(oldDevices);
    frmConnect dialog(b.main.session(), connectionWindow(b.main), &b.main);
    dialog.Form_Load();
    QCOMPARE(texts(dialog.ListeTarvix),
             QStringList({"Warning: Quelm : (8) 2.04" + UnsupportedTail,
                          UpdateText + "Quelm : (8) 2.05", UpdateText + "Tarvix : (6) 2.04",
                          "Warning: Quelm : (8) 2.00" + UnsupportedTail}));
    const QList<Kind> kinds = {Kind::Unsupported, Kind::Update, Kind::Update, Kind::Unsupported};
    const QList<std::uint32_t> ids = {20, 21, 254, 255};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(dialog.entries()[i].kind, kinds[i]);
        QCOMPARE(dialog.entries()[i].id, ids[i]);
    }
    // The second pass did not run: the current device heard only the old probe.
    for (const QByteArray& r : b.device(3).requests())
        QCOMPARE(r.size(), 12);
    // View All lists no other type in the first pass.
    dialog.ViewAll->setChecked(true);
    QCOMPARE(dialog.ListeTarvix->count(), 4);
    QCOMPARE(b.main.UsbId, 1u);
}

void TestFrmConnect::choosesCurrentDevice_data() {
    QTest::addColumn<bool>("viewAll");
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("version");
    QTest::addColumn<int>("etype"); // -1: left as it was
    QTest::newRow("3.11 though the last probed has 3.05") << false << 3 << 311.0 << 6;
    QTest::newRow("unique id 255 is a device") << false << 255 << 311.0 << 24;
    QTest::newRow("other type with View All") << true << 9 << 311.0 << -1;
}

void TestFrmConnect::choosesCurrentDevice() {
    QFETCH(bool, viewAll);
    QFETCH(int, id);
    QFETCH(double, version);
    QFETCH(int, etype);
    FormBench b(currentDevices);
    MainScreen& m = b.main;
    m.nmuBootLoad->setEnabled(false);
    frmConnect dialog(m.session(), connectionWindow(m), &m);
    QList<Launch> launches;
    dialog.UpdateFirmware = [&](bool q, std::uint32_t d, int) { launches.append({q, d}); };
    dialog.Form_Load();
    dialog.ViewAll->setChecked(viewAll);
    // The last probe failed (silent device) or found another version: the choice must not
    // take its flags or values.
    m.TimeOut = true;
    m.version_numerique = 305;
    const int etypeBefore = m.etype;

    dialog.ListeTarvix->setCurrentRow(rowOf(dialog, std::uint32_t(id)));
    QVERIFY(dialog.hasLeft());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m.UsbId, std::uint32_t(id));
    QVERIFY(m.bUsbConnected);
    QVERIFY(!m.TimeOut);
    QVERIFY(m.Lire->isEnabled());
    QVERIFY(m.Tabulations->isEnabled());
    QVERIFY(m.nmuBootLoad->isEnabled());
    QCOMPARE(m.version_numerique, version);
    QCOMPARE(m.etype, etype < 0 ? etypeBefore : etype);
    QVERIFY(b.desktop.boxes.isEmpty());
    QVERIFY(launches.isEmpty());

    // A second selection after the choice does nothing more.
    dialog.ListeTarvix->setCurrentRow(0);
    QCOMPARE(m.UsbId, std::uint32_t(id));
}

void TestFrmConnect::refusals_data() {
    QTest::addColumn<bool>("old"); // the bench of old devices, else of current ones
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bootLoadBefore");
    QTest::addColumn<bool>("bootLoadAfter");
    QTest::addColumn<bool>("launched");
    const QString need311 = "This version number is lower than version Number 3.11, you need "
                            "TARVIX_V3.11.hex or higher";
    const QString update = " The connected device firmware must be updated to v2.70 or higher. "
                           "Would you like to proceed with firmware update?";
    const QString unsupported = unsupportedText;
    const int ok = int(platform::Answer::Ok);
    const int cancel = int(platform::Answer::Cancel);
    // 3.00 to 3.10, judged by the chosen device's own probe; nmuBootLoad is left alone.
    QTest::newRow("3.05 then a 3.11 probed, Cancel")
        << false << 5 << cancel << need311 << false << false << false;
    QTest::newRow("3.05 then a 3.11 probed, OK")
        << false << 5 << ok << need311 << true << true << true;
    QTest::newRow("3.05 probed last, OK")
        << false << 400 << ok << need311 << false << false << true;
    // Old firmware: the update goes to the chosen device itself, whatever its id.
    QTest::newRow("Quelm 2.05, OK") << true << 21 << ok << update << false << true << true;
    QTest::newRow("Quelm 2.05, Cancel") << true << 21 << cancel << update << false << true << false;
    QTest::newRow("Tarvix 2.04 of id 254, OK")
        << true << 254 << ok << update << false << true << true;
    QTest::newRow("Quelm 2.04") << true << 20 << ok << unsupported << true << false << false;
    QTest::newRow("Quelm 2.00 of id 255")
        << true << 255 << ok << unsupported << true << false << false;
}

void TestFrmConnect::refusals() {
    QFETCH(bool, old);
    QFETCH(int, id);
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(bool, bootLoadBefore);
    QFETCH(bool, bootLoadAfter);
    QFETCH(bool, launched);
    FormBench b(old ? oldDevices : currentDevices);
    MainScreen& m = b.main;
    m.UsbId = 77;
    m.nmuBootLoad->setEnabled(bootLoadBefore);
    b.desktop.answers.enqueue(platform::Answer(answer));
    frmConnect dialog(m.session(), connectionWindow(m), &m);
    QList<Launch> launches;
    dialog.UpdateFirmware = [&](bool q, std::uint32_t d, int) { launches.append({q, d}); };
    dialog.Form_Load();
    dialog.ListeTarvix->setCurrentRow(rowOf(dialog, std::uint32_t(id)));

    QCOMPARE(b.desktop.boxes.size(), 1);
    const platform::MessageBox& box = b.desktop.boxes[0];
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, QString("Tarvix/QUELMAR"));
    QCOMPARE(box.icon, platform::Icon::Critical);
    QCOMPARE(box.buttons,
             text == unsupportedText ? platform::Buttons::Ok : platform::Buttons::OkCancel);
    QCOMPARE(launches.size(), launched ? 1 : 0);
    if (launched) {
        QVERIFY(!launches[0].question);
        QCOMPARE(launches[0].id, std::uint32_t(id));
    }
    QVERIFY(dialog.hasLeft());
    QVERIFY(m.TimeOut);
    QCOMPARE(m.UsbId, 77u);
    QVERIFY(!m.bUsbConnected);
    QVERIFY(!m.Lire->isEnabled());
    QVERIFY(!m.Tabulations->isEnabled());
    QCOMPARE(m.nmuBootLoad->isEnabled(), bootLoadAfter);
}

void TestFrmConnect::cancels_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("close request") << "close";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("showing ended without a way out") << "none";
}

void TestFrmConnect::cancels() {
    QFETCH(QString, way);
    FormBench b(fewDevices);
    MainScreen& m = b.main;
    m.UsbId = 3;
    m.nmuBootLoad->setEnabled(true);
    bool reached = false;
    b.onModal([&](QDialog& shown) {
        auto& dialog = static_cast<frmConnect&>(shown);
        reached = true;
        // The previous device stands selected; the main window is disconnected already.
        QCOMPARE(dialog.ListeTarvix->currentRow(), 0);
        QVERIFY(!m.bUsbConnected);
        m.TimeOut = false;
        if (way == "button") {
            dialog.ExitEtalonnage->click();
        } else if (way == "close") {
            dialog.show();
            QVERIFY(dialog.close());
        } else if (way == "escape") {
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }
        QCOMPARE(dialog.isVisible(), false);
    });
    showConnectionDialog(m);
    QVERIFY(reached);
    QVERIFY(m.TimeOut);
    QVERIFY(!m.bUsbConnected);
    QCOMPARE(m.UsbId, 3u);
    QVERIFY(!m.Lire->isEnabled());
    QVERIFY(!m.Tabulations->isEnabled());
    QVERIFY(m.nmuBootLoad->isEnabled());
    QVERIFY(b.desktop.boxes.isEmpty());
}

void TestFrmConnect::previousDeviceSelectedWithoutConnecting() {
    FormBench b(fewDevices);
    MainScreen& m = b.main;
    m.UsbId = 255;
    frmConnect dialog(m.session(), connectionWindow(m), &m);
    dialog.Form_Load();
    const int row = rowOf(dialog, 255);
    QCOMPARE(dialog.ListeTarvix->currentRow(), row);
    QVERIFY(dialog.ListeTarvix->item(row)->isSelected());
    QVERIFY(!dialog.hasLeft());
    QVERIFY(!m.bUsbConnected);
    QVERIFY(!m.Lire->isEnabled());

    // Showing the dialog and giving the list the focus chooses nothing either; a click on
    // the selected entry does.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.ListeTarvix->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(!dialog.hasLeft());
    const QRect rect = dialog.ListeTarvix->visualItemRect(dialog.ListeTarvix->item(row));
    QTest::mouseClick(dialog.ListeTarvix->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(dialog.hasLeft());
    QCOMPARE(m.UsbId, 255u);
    QVERIFY(m.bUsbConnected);
    QVERIFY(m.Lire->isEnabled());
    QCOMPARE(m.etype, 24);
}

void TestFrmConnect::keyboardChoice() {
    FormBench b(fewDevices);
    MainScreen& m = b.main;
    frmConnect dialog(m.session(), connectionWindow(m), &m);
    dialog.Form_Load();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.ListeTarvix->setFocus();
    QCoreApplication::processEvents();
    // The focus makes the first entry current without selecting it: no choice yet.
    QVERIFY(!dialog.hasLeft());
    // The arrow key selects the next entry, the 3.05 device: that is the choice.
    QTest::keyClick(dialog.ListeTarvix, Qt::Key_Down);
    QVERIFY(dialog.hasLeft());
    QCOMPARE(dialog.ListeTarvix->currentRow(), 1);
    QCOMPARE(b.desktop.boxes.size(), 1);
    QVERIFY(b.desktop.boxes[0].text.startsWith("This version number is lower"));
    QVERIFY(!m.bUsbConnected);
}

void TestFrmConnect::serialNumberFailures_data() {
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("suffix");
    QStringList crc = fewTexts;
    crc[0] = "Tarvix : (6) 3.11";
    QStringList timeout = fewTexts.mid(1);
    QTest::newRow("CRC error: no serial number") << false << crc << " (CRC error)";
    QTest::newRow("time-out: device dropped") << true << timeout << " (Time Out)";
}

void TestFrmConnect::serialNumberFailures() {
    QFETCH(bool, silent);
    QFETCH(QStringList, expected);
    QFETCH(QString, suffix);
    FormBench b(fewDevices);
    emu::Device& first = b.device(3);
    bool armed = false;
    // Once the first device has answered its version probe, its serial number reads fail.
    b.desktop.onPause = [&] {
        if (armed)
            return;
        for (const QByteArray& r : first.requests()) {
            if (r.size() == 16 && std::uint8_t(r[0]) == REQ_VERSION) {
                armed = true;
                if (silent)
                    first.setSilent(true);
                else
                    first.corruptNextReplies(3);
            }
        }
    };
    frmConnect dialog(b.main.session(), connectionWindow(b.main), &b.main);
    dialog.Form_Load();
    QCOMPARE(texts(dialog.ListeTarvix), expected);
    // One box, the error box of the failed read.
    QCOMPARE(b.desktop.boxes.size(), 1);
    QCOMPARE(b.desktop.boxes[0].text, b.main.translated("Tarvix Absent") + suffix);
}

void TestFrmConnect::menuEntryAndLoadStep() {
    FormBench b(fewDevices);
    MainScreen& m = b.main;
    // The menu entry shows a new, filled dialog modally; choosing the 3.11 device connects
    // with no box.
    b.onModal([&](QDialog& shown) {
        auto* dialog = qobject_cast<frmConnect*>(&shown);
        QVERIFY(dialog);
        QCOMPARE(dialog->parent(), &m);
        QCOMPARE(dialog->ListeTarvix->count(), fewTexts.size());
        dialog->ListeTarvix->setCurrentRow(0);
    });
    m.mnuConnect->trigger();
    QCOMPARE(b.shown.size(), 1);
    QVERIFY(m.bUsbConnected);
    QCOMPARE(m.UsbId, 3u);
    QVERIFY(!m.TimeOut);
    QVERIFY(b.desktop.boxes.isEmpty());

    // Opened again, the connected device stands selected; leaving without a choice cancels.
    b.onModal([&](QDialog& shown) {
        auto& dialog = static_cast<frmConnect&>(shown);
        QCOMPARE(dialog.ListeTarvix->currentRow(), 0);
    });
    m.mnuConnect->trigger();
    QCOMPARE(b.shown.size(), 2);
    QVERIFY(m.TimeOut);
    QVERIFY(!m.bUsbConnected);
    QCOMPARE(m.UsbId, 3u);

    // The load step ends with the dialog.
    b.onModal([&](QDialog& shown) {
        auto& dialog = static_cast<frmConnect&>(shown);
        dialog.ListeTarvix->setCurrentRow(rowOf(dialog, 255));
    });
    m.Form_Load();
    QCOMPARE(b.shown.size(), 3);
    QCOMPARE(m.UsbId, 255u);
    QVERIFY(m.bUsbConnected);
}

QTEST_MAIN(TestFrmConnect)
#include "tst_frmconnect.moc"
