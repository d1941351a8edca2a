// The firmware-update launch from the main window: the question, the device-type choice, the
// boxes of a refused file, the loader started with its option line, and that line read by the
// loader itself, up to a device programmed through the real transport. The rules alone are
// tested in tst_firmwareupdaterules.

#include "app/curve/courbe.h"
#include "app/maintenance/firmwareupdate.h"
#include "app/mainwindow/chooseequipement.h"
#include "loader/optionline.h"
#include "loader/window/frmMain.h"
#include "tests/support/formbench.h"
#include "tests/support/loaderfixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using platform::Answer;

namespace {

// A main window connected to the device, as after a successful connection.
void connectTo(FormBench& b, int etype) {
    b.main.Form_Load(); // the language; its connection dialog is left as it is (Cancel)
    b.main.UsbId = b.screenBench.bench.id();
    b.main.bUsbConnected = true;
    b.main.Lire->setEnabled(true);
    b.main.Tabulations->setEnabled(true);
    b.main.etype = etype;
}

bool disconnected(FormBench& b) {
    return !b.main.bUsbConnected && !b.main.Lire->isEnabled() && !b.main.Tabulations->isEnabled();
}

QString launchLine(const FakeDesktop::Started& started) {
    return loader::optionLineFromArguments(started.arguments);
}

// What the window shows of its device: the header's version, the set range, and the curve's
// labels shown, with their places.
QStringList shownOfDevice(MainScreen& m) {
    QStringList shown{m.Version->text()};
    for (std::size_t i : {0, 1})
        shown << m.setRange().ValeurEtalonnageHaut[i]->text()
              << m.setRange().ValeurEtalonnageBas[i]->text();
    const Courbe::Elements& e = m.Courbe->elements();
    QList<const TwipLabel*> labels{&e.LabelXReglageHaut, &e.LabelXReglageBas};
    for (std::size_t i : {0, 1})
        labels << &e.PositionVanneOuverte[i] << &e.PositionVanneFermee[i] << &e.LabelYReglageHaut[i]
               << &e.LabelYReglageBas[i];
    for (const TwipLabel& unit : e.Unites)
        labels << &unit;
    for (const TwipLabel* label : std::as_const(labels))
        if (label->Visible)
            shown
                << QStringLiteral("%1 @%2,%3").arg(label->Caption).arg(label->Left).arg(label->Top);
    return shown;
}

} // namespace

class TestFirmwareUpdate : public QObject {
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void launches_data();
    void launches();
    void question_data();
    void question();
    void deviceTypeChoice_data();
    void deviceTypeChoice();
    void choiceOpensOnTypeConnected_data();
    void choiceOpensOnTypeConnected();
    void fileDialogCancelled();
    void loaderReadsTheLine_data();
    void loaderReadsTheLine();
    void loaderThatCannotStart();
    void fromConnectionDialog();
    void nothingSentAfterTheLaunch_data();
    void nothingSentAfterTheLaunch();
    void disconnectedWindowShowsTheLastDevice();
    void programsTheDevice_data();
    void programsTheDevice();
};

// A refusal of each kind (version digits first, path first, a path the option line cannot
// carry): one box, no process, and the window stays disconnected. Every verdict of the checks
// is in tst_firmwareupdaterules.
void TestFirmwareUpdate::refusals_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("etype");
    QTest::addColumn<QString>("text");
    const auto a = [](const QString& path, const QString& message) {
        return path + " : \r\n" + message;
    };
    const QString v270 = "This version number is lower than version Number 2.70, you need "
                         "TARVIX_V2.70.hex or QUELMAR_V2.70.hex or higher";
    QTest::newRow("letter in the version")
        << "/fw/TARVIX_V3.1a.hex" << 24 << "31a : Invalid Version Number";
    QTest::newRow("no room for digits") << "/fw/TARVIX_V.hex" << 24 << " : Invalid Version Number";
    QTest::newRow("below 2.70") << "/fw/TARVIX_V2.69.hex" << 6 << a("/fw/TARVIX_V2.69.hex", v270);
    const QString unfit = "The firmware loader cannot be given a file whose path holds \";\" or "
                          "begins or ends with a blank. Rename the file or its folder and try "
                          "again.";
    QTest::newRow("a ; in the path cannot reach the loader")
        << "/fw/x;device=pellux;old_mode/TARVIX_V3.11.hex" << 24
        << a("/fw/x;device=pellux;old_mode/TARVIX_V3.11.hex", unfit);
}

void TestFirmwareUpdate::refusals() {
    QFETCH(QString, path);
    QFETCH(int, etype);
    QFETCH(QString, text);
    FormBench b;
    connectTo(b, etype);
    b.desktop.fileAnswers.enqueue(path);
    b.main.UpdateFirmware(false);
    QCOMPARE(b.desktop.texts(), QStringList{text});
    QCOMPARE(b.desktop.boxes[0].icon, platform::Icon::Exclamation);
    QCOMPARE(b.desktop.boxes[0].buttons, platform::Buttons::Ok);
    QVERIFY(b.desktop.started.isEmpty());
    QVERIFY(disconnected(b));
    QCOMPARE(b.main.etype, etype);
}

// The exact option line, unquoted, for the device of the main window, started without a shell
// and without a folder. Every option line of the rules is in tst_firmwareupdaterules.
void TestFirmwareUpdate::launches_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("etype");
    QTest::addColumn<QString>("line");
    QTest::newRow("Tarvix-34")
        << "/fw/TARVIX_V3.11.hex" << 24
        << "LANGUE=English ;device=Tarvix34;try_both;USBID=7;prg=/fw/TARVIX_V3.11.hex;firmware=311";
    QTest::newRow("Quelm on a type 8")
        << "/fw/QUELMAR_V2.75.hex" << 8
        << "LANGUE=English ;device=Tarvix;try_both;USBID=7;prg=/fw/QUELMAR_V2.75.hex;firmware=275";
    QTest::newRow("blanks and = in the path, unquoted")
        << "/home/tech/My Firmware/a=b/TARVIX_V3.11.hex" << 24
        << "LANGUE=English ;device=Tarvix34;try_both;USBID=7;prg=/home/tech/My Firmware/a=b/"
           "TARVIX_V3.11.hex;firmware=311";
}

void TestFirmwareUpdate::launches() {
    QFETCH(QString, path);
    QFETCH(int, etype);
    QFETCH(QString, line);
    FormBench b;
    connectTo(b, etype);
    b.desktop.fileAnswers.enqueue(path);
    b.main.UpdateFirmware(false);
    QVERIFY(b.desktop.boxes.isEmpty());
    QCOMPARE(b.desktop.fileDialogs.size(), 1);
    QCOMPARE(b.desktop.fileDialogs[0].title, QStringLiteral("Ouvrir Fichier HEX"));
    QVERIFY(b.desktop.fileDialogs[0].filter.contains("*.HEX"));
    QCOMPARE(b.desktop.started.size(), 1);
    const FakeDesktop::Started& started = b.desktop.started[0];
    QVERIFY(started.program.endsWith("/flashwick"));
    // The path is one argument piece of its own: no shell, no quoting.
    QCOMPARE(started.arguments.size(), 2);
    QCOMPARE(launchLine(started), line);
    QVERIFY(started.folder.isEmpty());
    QVERIFY(disconnected(b));
}

// The menu asks first; anything but Yes ends the launch, disconnected all the same.
void TestFirmwareUpdate::question_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("launches");
    QTest::newRow("yes") << Answer::Yes << 1;
    QTest::newRow("no") << Answer::No << 0;
}

void TestFirmwareUpdate::question() {
    QFETCH(Answer, answer);
    QFETCH(int, launches);
    FormBench b;
    connectTo(b, 24);
    b.desktop.answers.enqueue(answer);
    b.desktop.fileAnswers.enqueue("/fw/TARVIX_V3.11.hex");
    b.main.nmuBootLoad->trigger();
    QCOMPARE(b.desktop.boxes.size(), 1);
    const platform::MessageBox& box = b.desktop.boxes[0];
    QCOMPARE(box.text, QStringLiteral("Etes vous sur de vouloir changer la version actuelle ? "));
    QCOMPARE(box.buttons, platform::Buttons::YesNo);
    QCOMPARE(box.icon, platform::Icon::Question);
    QCOMPARE(box.title, QStringLiteral("Tarvix / Quelm"));
    QCOMPARE(b.desktop.fileDialogs.size(), launches);
    QCOMPARE(b.desktop.started.size(), launches);
    QVERIFY(disconnected(b));
}

// A device of unknown type: the type is chosen by hand, preselected on 6; Cancel ends.
void TestFirmwareUpdate::deviceTypeChoice_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("option"); // -1: Cancel
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("family"); // empty: no launch
    QTest::newRow("type 0, cancelled") << 0 << -1 << 0 << "";
    QTest::newRow("type 0, OK as preselected") << 0 << 0 << 6 << "Tarvix";
    QTest::newRow("type 25, Tarvix-34 chosen") << 25 << 1 << 24 << "";
    QTest::newRow("type 24 is not asked") << 24 << -2 << 24 << "";
}

void TestFirmwareUpdate::deviceTypeChoice() {
    QFETCH(int, before);
    QFETCH(int, option);
    QFETCH(int, after);
    QFETCH(QString, family);
    FormBench b;
    connectTo(b, before);
    const qsizetype shownBefore = b.shown.size();
    int preselected = -1;
    b.onModal([&](QDialog& dialog) {
        auto& choose = static_cast<ChooseEquipement&>(dialog);
        choose.Form_Activate();
        preselected = b.main.etype;
        if (option == -1) {
            choose.Cancel->click();
        } else {
            choose.etype[std::size_t(option)]->click();
            choose.OKButton->click();
        }
    });
    b.desktop.fileAnswers.enqueue("/fw/TARVIX_V2.80.hex");
    b.main.UpdateFirmware(false);
    QCOMPARE(b.shown.size() - shownBefore, option == -2 ? 0 : 1);
    if (option != -2)
        QCOMPARE(preselected, 6);
    QCOMPARE(b.main.etype, after);
    QCOMPARE(b.desktop.fileDialogs.size(), after == 0 ? 0 : 1);
    QCOMPARE(b.desktop.started.size(), family.isEmpty() ? 0 : 1);
    if (!family.isEmpty())
        QVERIFY(launchLine(b.desktop.started[0]).contains(";device=" + family + ";"));
}

// Below 3.00 the read-all never reads the type back, and the activation has set etype to 0:
// the choice opens on the type the connection read, so that OK is right by default. An old
// device sent to the update from the connection dialog opens on its own probe's type.
void TestFirmwareUpdate::choiceOpensOnTypeConnected_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("option"); // preselected
    QTest::addColumn<int>("etype");  // after OK
    QTest::newRow("Quelm 2.90") << 8 << 2 << 90 << "/fw/QUELMAR_V2.90.hex" << 2 << 8;
    QTest::newRow("Quelm PB 2.75") << 9 << 2 << 75 << "/fw/QUELMAR_V2.90.hex" << 2 << 8;
    QTest::newRow("Tarvix 2.80") << 6 << 2 << 80 << "/fw/TARVIX_V2.80.hex" << 0 << 6;
    QTest::newRow("old Quelm 2.60, from the dialog")
        << 8 << 2 << 60 << "/fw/QUELMAR_V2.90.hex" << 2 << 8;
}

void TestFirmwareUpdate::choiceOpensOnTypeConnected() {
    QFETCH(int, type);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, file);
    QFETCH(int, option);
    QFETCH(int, etype);
    FormBench b({EmulatedDevice().id(9).type(type).firmware(major, minor)});
    b.main.Form_Load();
    int preselected = -1;
    // The connection dialog, then the device-type choice.
    const auto step = [&](QDialog& dialog) {
        if (auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ListeTarvix"))) {
            QCOMPARE(list->count(), 1);
            list->setCurrentRow(0);
            return;
        }
        auto& choose = static_cast<ChooseEquipement&>(dialog);
        for (int i = 0; i < 3; ++i)
            if (choose.etype[std::size_t(i)]->isChecked())
                preselected = i;
        choose.show();
        QTest::mouseClick(choose.OKButton, Qt::LeftButton);
    };
    b.onModal(step);
    b.onModal(step);
    b.desktop.fileAnswers.enqueue(file);
    const bool old = major * 100 + minor < 270;
    if (old) {
        b.main.etype = 0;
        b.desktop.answers.enqueue(Answer::Ok); // the dialog's offer
        b.main.mnuConnect_Click();
    } else {
        b.main.mnuConnect_Click();
        QVERIFY(b.main.bUsbConnected);
        b.main.etype = 0; // as the activation leaves it
        b.desktop.answers.enqueue(Answer::Yes);
        b.main.nmuBootLoad_Click();
    }
    QCOMPARE(preselected, option);
    QCOMPARE(b.main.etype, etype);
    QCOMPARE(b.desktop.started.size(), 1);
    QVERIFY(launchLine(b.desktop.started[0]).contains(";device=Tarvix;try_both;USBID=9;"));
}

void TestFirmwareUpdate::fileDialogCancelled() {
    FormBench b;
    connectTo(b, 24);
    b.main.UpdateFirmware(false); // no file answer: cancelled
    QCOMPARE(b.desktop.fileDialogs.size(), 1);
    QVERIFY(b.desktop.boxes.isEmpty());
    QVERIFY(b.desktop.started.isEmpty());
    QVERIFY(disconnected(b));
}

// The loader's own load step accepts what the main program starts it with.
void TestFirmwareUpdate::loaderReadsTheLine_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("etype");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::newRow("Tarvix-34") << "/fw/TARVIX_V3.11.hex" << 24 << "English"
                               << "TARVIX34" << 3 << 11;
    QTest::newRow("Tarvix") << "/fw/TARVIX_V2.80.hex" << 6 << "English"
                            << "TARVIX" << 2 << 80;
    QTest::newRow("blanks and = in the path")
        << "/home/tech/My Firmware/a=b/QUELMAR_V2.75.hex" << 8 << "English"
        << "TARVIX" << 2 << 75;
    // A language name comes from config.xml: its ";" must not give the loader options.
    QTest::newRow("a ; in the language name")
        << "/fw/TARVIX_V3.11.hex" << 24 << "English;idonly;cmdlen=99;usbid=x"
        << "TARVIX34" << 3 << 11;
}

void TestFirmwareUpdate::loaderReadsTheLine() {
    QFETCH(QString, path);
    QFETCH(int, etype);
    QFETCH(QString, language);
    QFETCH(QString, device);
    QFETCH(int, high);
    QFETCH(int, low);
    FormBench b;
    connectTo(b, etype);
    // The name as the list shows it, without running a language change.
    b.main.ListeLangues->setItemText(b.main.ListeLangues->currentIndex(), language);
    b.desktop.fileAnswers.enqueue(path);
    b.main.UpdateFirmware(false);
    QCOMPARE(b.desktop.started.size(), 1);
    const loader::ProfileFile ini = loader::ProfileFile::parse(fixtures::parameterFile());
    const loader::LoadResult r = loader::loadRunOptions(launchLine(b.desktop.started[0]), &ini);
    QVERIFY(r.messages.isEmpty());
    QVERIFY(r.proceed);
    QCOMPARE(r.options.DeviceKey, device);
    QVERIFY(r.options.TryBoth);
    QVERIFY(!r.options.IdOnly && !r.options.NoProgram);
    QCOMPARE(r.options.UsbID, std::int64_t(b.main.UsbId));
    QCOMPARE(r.options.HexFileName, path);
    QCOMPARE(int(r.options.VersionHigh), high);
    QCOMPARE(int(r.options.VersionLow), low);
}

// A loader that does not start is told, not passed over in silence.
void TestFirmwareUpdate::loaderThatCannotStart() {
    FormBench b;
    connectTo(b, 24);
    b.desktop.startSucceeds = false;
    b.desktop.fileAnswers.enqueue("/fw/TARVIX_V3.11.hex");
    b.main.UpdateFirmware(false);
    QCOMPARE(b.desktop.started.size(), 1);
    QCOMPARE(b.desktop.boxes.size(), 1);
    QCOMPARE(b.desktop.boxes[0].text,
             "The firmware loader could not be started: " + b.desktop.started[0].program);
}

// An old device chosen in the connection dialog goes to the update without the question,
// for that device's own id, not the id the window held before.
void TestFirmwareUpdate::fromConnectionDialog() {
    FormBench b({EmulatedDevice().id(9).type(6).firmware(2, 60)});
    b.main.Form_Load();
    b.main.etype = 6;
    b.onModal([](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ListeTarvix"));
        QVERIFY(list && list->count() == 1);
        list->setCurrentRow(0);
    });
    b.desktop.answers.enqueue(Answer::Ok);
    b.desktop.fileAnswers.enqueue("/fw/TARVIX_V2.80.hex");
    b.main.mnuConnect_Click();
    QCOMPARE(b.desktop.boxes.size(), 1); // the dialog's own offer, no second question
    QCOMPARE(b.desktop.started.size(), 1);
    QCOMPARE(launchLine(b.desktop.started[0]),
             "LANGUE=English ;device=Tarvix;try_both;USBID=9;prg=/fw/TARVIX_V2.80.hex;"
             "firmware=280");
    QCOMPARE(b.main.UsbId, 1u);
    QVERIFY(disconnected(b));
}

// Once the loader has been started the main window sends nothing until the user connects
// again: no live reading, no override re-send, and an activation (the main window taking the
// focus back from the splash or the device-type choice) reads nothing.
void TestFirmwareUpdate::nothingSentAfterTheLaunch_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("file");
    QTest::newRow("Tarvix-34 at 3.11") << 24 << 3 << 11 << "TARVIX_V3.11.hex";
    QTest::newRow("Tarvix at 2.80") << 6 << 2 << 80 << "TARVIX_V2.80.hex";
}

void TestFirmwareUpdate::nothingSentAfterTheLaunch() {
    QFETCH(int, type);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, file);
    FormBench b({EmulatedDevice().type(type).firmware(major, minor)});
    connectTo(b, type);
    b.main.TimeOut = false;
    b.main.Lire_Click();
    b.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.main));
    DisplayPage& display = b.main.display();
    display.ValeurSetPoint->setText(QStringLiteral("12"));
    QTest::mouseClick(display.CheckOveride, Qt::LeftButton);
    QTest::mouseClick(display.LectureContinu, Qt::LeftButton);
    QVERIFY(display.TimerLecture->isActive() && display.TimerOverRide->isActive());
    b.main.etype = type;
    b.desktop.boxes.clear();

    b.desktop.answers.enqueue(Answer::Yes);
    b.desktop.fileAnswers.enqueue("/fw/" + file);
    b.main.nmuBootLoad->trigger();
    QCOMPARE(b.desktop.started.size(), 1);
    b.screenBench.takeRequests();

    QTest::qWait(2500);
    QCOMPARE(b.screenBench.takeRequests(), QStringList());
    b.main.Form_Activate();
    QCOMPARE(b.screenBench.takeRequests(), QStringList());
    QCOMPARE(b.desktop.boxes.size(), 1); // the question alone
    QVERIFY(disconnected(b));
}

// A window disconnected by the launch, and again by a connection dialog left with Escape,
// shows the device it read as it was read: its activations neither empty the set range nor
// put the curve's defaults beside the device's other values.
void TestFirmwareUpdate::disconnectedWindowShowsTheLastDevice() {
    FormBench b;
    b.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.main));
    QCoreApplication::processEvents();
    b.onModal([](QDialog& dialog) {
        dialog.findChild<QListWidget*>(QStringLiteral("ListeTarvix"))->setCurrentRow(0);
    });
    b.main.mnuConnect->trigger();
    QVERIFY(b.main.bUsbConnected);
    b.main.Form_Activate(); // the window takes the activation back from the dialog
    const QStringList shown = shownOfDevice(b.main);
    QVERIFY(!b.main.Version->text().isEmpty());

    b.desktop.answers.enqueue(Answer::Yes);
    b.main.nmuBootLoad->trigger(); // no file chosen
    b.main.Form_Activate();
    QCOMPARE(shownOfDevice(b.main), shown);

    b.onModal([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    b.main.mnuConnect->trigger();
    QVERIFY(b.main.TimeOut && !b.main.bUsbConnected);
    b.main.Form_Activate();
    QCOMPARE(shownOfDevice(b.main), shown);
}

// From the main window's launch to a programmed device, for every device type the launch
// accepts, with the shipped parameter file and the chip the emulated device of that type
// carries: the loader runs the line it was given, programs the file's bytes, and the device
// then reports the version of the file's name.
void TestFirmwareUpdate::programsTheDevice_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("version"); // the device's, major x 100 + minor
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("family");
    QTest::newRow("24 Tarvix-34") << 24 << 305 << "TARVIX_V3.11.hex"
                                  << "Tarvix34";
    QTest::newRow("6 Tarvix") << 6 << 275 << "TARVIX_V2.80.hex"
                              << "Tarvix";
    for (const int type : {7, 8, 9})
        QTest::addRow("%d Quelm", type) << type << 275 << "QUELMAR_V2.80.hex"
                                        << "Tarvix";
    // Types the launch lets through without a family check.
    for (int type = 1; type <= 23; ++type)
        if (type < 6 || type > 9)
            QTest::addRow("%d other", type) << type << 275 << "TARVIX_V2.80.hex"
                                            << "Tarvix";
}

void TestFirmwareUpdate::programsTheDevice() {
    QFETCH(int, type);
    QFETCH(int, version);
    QFETCH(QString, file);
    QFETCH(QString, family);
    QFile shipped(QDir(qEnvironmentVariable("TARVIX_DATA_DIR")).filePath("Programmer.INI"));
    QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(shipped.fileName()));
    const QByteArray shippedIni = shipped.readAll();
    const loader::ProfileFile ini = loader::ProfileFile::parse(shippedIni);

    // The device is made before the parameter file is put beside the program.
    FormBench b({EmulatedDevice()
                     .type(type)
                     .firmware(version / 100, version % 100)
                     .restartMs(0)
                     .unlock(loader::readUnlockSequence(ini))});
    const QString folder = b.screenBench.dataDir.path();
    QFile copy(folder + "/Programmer.INI");
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(shippedIni);
    copy.close();
    const QList<int> resetVector = {0x10, 0xEF, 0x01, 0xF0, 0x00, 0x00, 0x12, 0x00,
                                    0x34, 0x0E, 0x6E, 0xF2, 0x00, 0x00, 0xFF, 0xD7};
    const QString hex = folder + "/New Firmware " + file;
    QFile hexFile(hex);
    QVERIFY(hexFile.open(QIODevice::WriteOnly));
    hexFile.write(fixtures::upper(0) + fixtures::data(0x0200, resetVector) +
                  fixtures::data(0x4A38, fixtures::counting(16, 0x80)) + fixtures::upper(1) +
                  fixtures::data(0xFF00, fixtures::counting(8, 0x20)) + fixtures::endRecord);
    hexFile.close();
    QMap<int, std::uint8_t> fileBytes;
    for (int i = 0; i < 16; ++i) {
        fileBytes[0x200 + i] = std::uint8_t(resetVector[i]);
        fileBytes[0x4A38 + i] = std::uint8_t(0x80 + i);
    }
    for (int i = 0; i < 8; ++i)
        fileBytes[0x1FF00 + i] = std::uint8_t(0x20 + i);
    const QByteArray before = b.screenBench.device().bootloader().programMemory();

    connectTo(b, type);
    b.desktop.fileAnswers.enqueue(hex);
    b.main.UpdateFirmware(false);
    QCOMPARE(b.desktop.started.size(), 1);
    const QString line = launchLine(b.desktop.started[0]);
    QVERIFY2(line.contains(";device=" + family + ";"), qPrintable(line));

    frmMain form;
    QVERIFY(form.Form_Load(line));
    form.show();
    QVERIFY(QTest::qWaitFor([&] { return form.runFinished(); }, 60000));
    QCOMPARE(b.desktop.texts(), QStringList{"Programming complete."});
    QCOMPARE(form.exitCode(), 0);

    // Program memory holds the file's bytes, erased elsewhere but for the end marker of its
    // last line; the bootloader's own area below it is untouched.
    const auto chip = loader::readChipSection(
        ini, ini.ReadIniValue("DEVICELIST", QString::number(emu::chipIdForType(type) / 32)));
    QVERIFY(chip);
    const QByteArray memory = b.screenBench.device().bootloader().programMemory();
    QCOMPARE(memory.left(chip->pmrangelow), before.left(chip->pmrangelow));
    const int marker = chip->pmrangehigh & ~0xF;
    for (int a = chip->pmrangelow; a <= chip->pmrangehigh; ++a) {
        const std::uint8_t expected = fileBytes.contains(a) ? fileBytes[a]
                                      : a >= marker         ? 0x55
                                                            : 0xFF;
        if (std::uint8_t(memory[a]) != expected)
            QFAIL(qPrintable(QString("program memory at %1 holds %2, not %3")
                                 .arg(a, 6, 16, QChar('0'))
                                 .arg(std::uint8_t(memory[a]), 2, 16, QChar('0'))
                                 .arg(expected, 2, 16, QChar('0'))));
    }
    // The device runs the new firmware.
    QTRY_COMPARE(b.screenBench.device().bootloader().mode(), emu::Bootloader::Mode::Firmware);
    const QString digits = firmwareupdate::versionDigits(file);
    QCOMPARE(b.screenBench.device().config().versionNumber(), digits.toInt());
}

QTEST_MAIN(TestFirmwareUpdate)
#include "tst_firmwareupdate.moc"
