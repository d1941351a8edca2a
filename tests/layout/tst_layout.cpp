// Every window and page of both programs, in English and in French with the shipped
// catalogue and a device read: no visible text wider or taller than the room its control
// gives it, no control outside its container, no label of the curve over another. Each
// window is saved as a picture for review (tests/support/screenshot.h says where).
//
// The figures only mean something in the fonts a Debian desktop gives by default (DejaVu
// Sans, from fonts-dejavu-core, which scripts/setup.sh installs): the test refuses to run
// in another font.

#include "app/configxml/configxml.h"
#include "app/maintenance/frmdump.h"
#include "app/maintenance/frmproduction.h"
#include "app/maintenance/saisievaleur.h"
#include "app/mainwindow/chooseequipement.h"
#include "app/mainwindow/frmabout.h"
#include "app/mainwindow/frmconnect.h"
#include "app/mainwindow/frmsplash.h"
#include "app/mainwindow/productionreport.h"
#include "loader/optionline.h"
#include "loader/window/frmMain.h"
#include "platform/widgets/qtdesktop.h"
#include "tests/layout/textroom.h"
#include "tests/support/formbench.h"
#include "tests/support/loaderfixtures.h"
#include "tests/support/screenshot.h"

#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString English = QStringLiteral("English");
const QString French = QStringLiteral("Français");

QString shippedFile(const char* name) {
    return QDir(qEnvironmentVariable("TARVIX_DATA_DIR")).filePath(QLatin1String(name));
}

// The bench's program folder gets the shipped config.xml and product table, with the
// maintenance page open and no splash.
bool useShippedFiles(const QString& folder) {
    for (const char* name : {"config.xml", "Tarvix-34-data.csv"}) {
        const QString target = QDir(folder).filePath(QLatin1String(name));
        QFile::remove(target);
        if (!QFile::copy(shippedFile(name), target))
            return false;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString config = QDir(folder).filePath(QStringLiteral("config.xml"));
    return EcritConfig(QStringLiteral("Maintenance"), true, config) &&
           EcritConfig(QStringLiteral("Splash"), false, config);
}

QString fileName(const QString& language, const QString& what) {
    return (language == English ? QStringLiteral("en-") : QStringLiteral("fr-")) + what +
           QStringLiteral(".png");
}

// Shows the window, checks it and saves its picture; the findings are prefixed with what.
void inspect(QWidget* window, const QString& language, const QString& what, QStringList& findings) {
    if (!window->isVisible())
        window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    QStringList found = textroom::windowOverflows(window);
    // Wholly inside the screen's available area; a window larger than the area at its top
    // left corner.
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const bool fits = frame.width() <= area.width() && frame.height() <= area.height();
    if (fits ? !area.contains(frame)
             : frame.topLeft() != area.topLeft() && !area.contains(frame.topLeft()))
        found << QStringLiteral("the window at %1,%2 (%3x%4) is not inside the screen's %5x%6")
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(frame.width())
                     .arg(frame.height())
                     .arg(area.width())
                     .arg(area.height());
    for (const Courbe* courbe : window->findChildren<Courbe*>())
        found += textroom::curveOverflows(*courbe);
    for (const QString& f : std::as_const(found))
        findings << language + QLatin1Char(' ') + what + QStringLiteral(": ") + f;
    QVERIFY(!savedAs(window->grab(), fileName(language, what)).isEmpty());
}

// The main window made as small as the user can make it: every visible control of the
// header and of the page shown still lies wholly inside it.
void shrunk(MainScreen& main, const QString& language, const QString& what, QStringList& findings) {
    const QSize before = main.size();
    main.resize(800, 600);
    QCoreApplication::processEvents();
    for (QObject* control : main.controls()) {
        auto* widget = qobject_cast<QWidget*>(control);
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        const QRect at(widget->mapTo(&main, QPoint(0, 0)), widget->size());
        if (!main.rect().contains(at))
            findings << QStringLiteral("%1 %2 at %3x%4: %5 at %6,%7 %8x%9 is cut off")
                            .arg(language, what)
                            .arg(main.width())
                            .arg(main.height())
                            .arg(widget->objectName())
                            .arg(at.x())
                            .arg(at.y())
                            .arg(at.width())
                            .arg(at.height());
    }
    main.resize(before);
    QCoreApplication::processEvents();
}

// One line of the log per finding (a failure message would be cut short).
void report(const QStringList& findings) {
    for (const QString& f : findings)
        qWarning("%s", qPrintable(f));
    QVERIFY2(findings.isEmpty(),
             qPrintable(QStringLiteral("%1 texts without room (above)").arg(findings.size())));
}

void chooseLanguage(MainScreen& main, const QString& language) {
    const int index = main.ListeLangues->findText(language);
    QVERIFY2(index >= 0, qPrintable(language));
    main.ListeLangues->setCurrentIndex(index);
}

// The device the main window reads: a Tarvix-34 whose product code is a product of the
// shipped table, so that the read chooses it.
emu::DeviceConfig tarvix34() {
    return emu::DeviceConfig{};
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindow_data();
    void mainWindow();
    void dynamicCalibration_data();
    void dynamicCalibration();
    void withoutDevice_data();
    void withoutDevice();
    void beforeFirstRead_data();
    void beforeFirstRead();
    void oldDevices_data();
    void oldDevices();
    void loaderWindow();
    void loaderUsageBox();
    void boxTitles_data();
    void boxTitles();
};

void TestLayout::initTestCase() {
    const QFontInfo font(QApplication::font());
    QVERIFY2(font.family() == QStringLiteral("DejaVu Sans"),
             qPrintable(QStringLiteral("the default font is %1, not DejaVu Sans: install "
                                       "fonts-dejavu-core (scripts/setup.sh)")
                            .arg(font.family())));
    QVERIFY(QFile::exists(shippedFile("config.xml")));
}

void TestLayout::mainWindow_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << English;
    QTest::newRow("Français") << French;
}

void TestLayout::mainWindow() {
    QFETCH(QString, language);
    QStringList findings;
    FormBench b({tarvix34()});
    QVERIFY(useShippedFiles(b.screenBench.dataDir.path()));
    MainScreen& m = b.main;

    // The connection dialog of the load step (always in English), then the device.
    b.onModal([&](QDialog& shown) {
        auto& dialog = static_cast<frmConnect&>(shown);
        if (language == English)
            inspect(&dialog, language, QStringLiteral("connection"), findings);
        dialog.ListeTarvix->setCurrentRow(0);
    });
    m.Form_Load();
    QVERIFY(m.bUsbConnected);
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    m.Form_Activate();
    if (language != English) {
        chooseLanguage(m, language);
        b.onModal([&](QDialog& shown) {
            auto& dialog = static_cast<frmConnect&>(shown);
            inspect(&dialog, language, QStringLiteral("connection"), findings);
            // The connected device stands selected: choosing it is a click.
            dialog.ListeTarvix->setCurrentRow(0);
            dialog.ListeTarvix_Click();
        });
        m.mnuConnect->trigger();
        QVERIFY(m.bUsbConnected);
    }

    const char* pageNames[5] = {"display", "setrange", "configuration", "alarms", "maintenance"};
    for (int page : {0, 2, 3, 4}) {
        m.Tabulations->setCurrentIndex(page);
        const QString what = QStringLiteral("page%1-%2").arg(page).arg(pageNames[page]);
        inspect(&m, language, what, findings);
        shrunk(m, language, what, findings);
    }
    // A product chosen from the list fills its description.
    m.Tabulations->setCurrentIndex(2);
    m.setRange().ListID->setCurrentIndex(m.setRange().ListID->currentIndex() == 0 ? 1 : 0);
    inspect(&m, language, QStringLiteral("page2-configuration-product"), findings);
    // The "Set Range" page puts the device in calibration mode until it is cancelled.
    m.Tabulations->setCurrentIndex(1);
    QVERIFY(b.screenBench.screen.ModeEtalonnage);
    inspect(&m, language, QStringLiteral("page1-setrange"), findings);
    shrunk(m, language, QStringLiteral("page1-setrange"), findings);
    m.ExitEtalonnage_Click();
    m.Tabulations->setCurrentIndex(0);

    {
        frmAbout about(&m);
        inspect(&about, language, QStringLiteral("about"), findings);
    }
    {
        ChooseEquipement& choose = ChooseEquipement::load(m.session(), &m);
        choose.Form_Activate();
        inspect(&choose, language, QStringLiteral("choose"), findings);
        choose.OKButton_Click();
    }
    {
        frmSplash splash(&m);
        inspect(&splash, language, QStringLiteral("splash"), findings);
    }
    {
        frmProduction report(m.session(), reportQuotes(m), &m);
        inspect(&report, language, QStringLiteral("report"), findings);
    }
    {
        auto* dump = new frmDump(m.session(), &m);
        dump->setAttribute(Qt::WA_DeleteOnClose, false);
        dump->show();
        dump->read_Click();
        QVERIFY(dump->ListView1->topLevelItemCount() > 0);
        inspect(dump, language, QStringLiteral("dump"), findings);
        dump->ListView1_Selection(dump->ListView1->topLevelItem(0));
        QVERIFY(dump->editor());
        inspect(dump->editor(), language, QStringLiteral("editor"), findings);
        dump->editor()->close();
        delete dump;
    }
    report(findings);
}

void TestLayout::dynamicCalibration_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("blockReads"); // firmware 3.00 and later, or before
    for (const QString& language : {English, French}) {
        QTest::addRow("%s, Tarvix-34 3.11", qPrintable(language)) << language << true;
        QTest::addRow("%s, Quelm 2.90", qPrintable(language)) << language << false;
    }
}

void TestLayout::dynamicCalibration() {
    // The "Set Range" page in dynamic calibration, with both points taught so that the
    // frames of their steps show.
    QFETCH(QString, language);
    QFETCH(bool, blockReads);
    const emu::DeviceConfig device =
        blockReads ? tarvix34() : emu::DeviceConfig(EmulatedDevice().type(8).firmware(2, 90));
    QStringList findings;
    FormBench b({device});
    QVERIFY(useShippedFiles(b.screenBench.dataDir.path()));
    MainScreen& m = b.main;
    b.onModal(
        [](QDialog& shown) { static_cast<frmConnect&>(shown).ListeTarvix->setCurrentRow(0); });
    m.Form_Load();
    QVERIFY(m.bUsbConnected);
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    m.Form_Activate();
    if (language != English)
        chooseLanguage(m, language);

    m.Tabulations->setCurrentIndex(1);
    QVERIFY(b.screenBench.screen.ModeEtalonnage);
    m.setRange().ModeCalibration->setCurrentIndex(1);
    QTest::mouseClick(m.setRange().EtalonnagePointBas, Qt::LeftButton);
    QTest::mouseClick(m.setRange().EtalonnagepointHaut, Qt::LeftButton);
    QVERIFY(m.setRange().ShapeLabelEtalonnagePointBas->isVisible());
    QVERIFY(m.setRange().ShapeLabelEtalonnagePointHaut->isVisible());
    inspect(&m, language,
            blockReads ? QStringLiteral("page1-setrange-dynamic")
                       : QStringLiteral("page1-setrange-dynamic-before300"),
            findings);
    m.ExitEtalonnage_Click();
    report(findings);
}

void TestLayout::withoutDevice_data() {
    mainWindow_data();
}

void TestLayout::withoutDevice() {
    // Cancelled in the connection dialog: the curve shows its defaults.
    QFETCH(QString, language);
    QStringList findings;
    FormBench b({tarvix34()});
    QVERIFY(useShippedFiles(b.screenBench.dataDir.path()));
    MainScreen& m = b.main;
    b.onModal([](QDialog& shown) { static_cast<frmConnect&>(shown).ExitEtalonnage_Click(); });
    m.Form_Load();
    QVERIFY(m.TimeOut);
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    m.Form_Activate();
    if (language != English)
        chooseLanguage(m, language);
    m.Tabulations->setEnabled(true);
    m.Tabulations->setCurrentIndex(0);
    inspect(&m, language, QStringLiteral("nodevice-page0-display"), findings);
    {
        // Before any choice the product box shows the title line of the product table. The
        // range 0 to 0 keeps the user on the first page: the page is opened around it.
        const QSignalBlocker quiet(m.Tabulations);
        m.Tabulations->setCurrentIndex(1);
    }
    QVERIFY(!m.setRange().ListID->isHidden());
    inspect(&m, language, QStringLiteral("nodevice-page1-setrange"), findings);
    report(findings);
}

void TestLayout::beforeFirstRead_data() {
    mainWindow_data();
}

void TestLayout::beforeFirstRead() {
    // Maintenance mode: the window shows while its first activation's "maintenance" box waits,
    // before the device is read.
    QFETCH(QString, language);
    QStringList findings;
    FormBench b({tarvix34()});
    QVERIFY(useShippedFiles(b.screenBench.dataDir.path()));
    MainScreen& m = b.main;
    b.onModal(
        [](QDialog& shown) { static_cast<frmConnect&>(shown).ListeTarvix->setCurrentRow(0); });
    m.Form_Load();
    QVERIFY(m.bUsbConnected);
    if (language != English)
        chooseLanguage(m, language);
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    int seen = 0;
    b.desktop.onBox = [&](const platform::MessageBox& box, platform::Answer) {
        if (box.text != QLatin1String("maintenance"))
            return;
        ++seen;
        inspect(&m, language, QStringLiteral("beforeread-page0-display"), findings);
        // The thresholds are not placed yet: none of their labels shows.
        const Courbe::Elements& e = m.Courbe->elements();
        for (const TwipLabel* label :
             {&e.LabelXReglageHaut, &e.LabelXReglageBas, &e.LabelYReglageHaut[0],
              &e.LabelYReglageHaut[1], &e.LabelYReglageBas[0], &e.LabelYReglageBas[1]})
            if (label->Visible)
                findings << language + QStringLiteral(" beforeread: Courbe shows \"%1\"")
                                           .arg(label->Caption);
    };
    m.Form_Activate();
    QCOMPARE(seen, 1);
    report(findings);
}

void TestLayout::oldDevices_data() {
    mainWindow_data();
}

void TestLayout::oldDevices() {
    // Firmware below 2.70: a Quelm that cannot be served and a Tarvix to update.
    QFETCH(QString, language);
    QStringList findings;
    const EmulatedDevice quelm = EmulatedDevice().id(3).type(8).firmware(2, 4);
    const EmulatedDevice tarvix = EmulatedDevice().id(5).type(6).firmware(2, 50);
    FormBench b({quelm, tarvix});
    QVERIFY(useShippedFiles(b.screenBench.dataDir.path()));
    MainScreen& m = b.main;
    const auto look = [&](QDialog& shown) {
        auto& dialog = static_cast<frmConnect&>(shown);
        QCOMPARE(dialog.ListeTarvix->count(), 2);
        inspect(&dialog, language, QStringLiteral("connection-old"), findings);
        dialog.ExitEtalonnage_Click();
    };
    if (language == English) {
        b.onModal(look);
        m.Form_Load();
    } else {
        b.onModal([](QDialog& shown) { static_cast<frmConnect&>(shown).ExitEtalonnage_Click(); });
        m.Form_Load();
        chooseLanguage(m, language);
        b.onModal(look);
        m.mnuConnect->trigger();
    }
    QCOMPARE(b.shown.size(), language == English ? 1 : 2);
    report(findings);
}

void TestLayout::loaderWindow() {
    // A whole programming run: the window is checked at the first wait of each status, and
    // once more at the end.
    QStringList findings;
    QTemporaryDir folder;
    {
        QFile ini(folder.filePath(QStringLiteral("Programmer.INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(fixtures::parameterFile());
        QFile hex(folder.filePath(QStringLiteral("TARVIX_V3.11.hex")));
        QVERIFY(hex.open(QIODevice::WriteOnly));
        // A GOTO at the reset vector (EF at 0x000201), as firmware has.
        hex.write(fixtures::data(0x0200, {0x10, 0xEF, 0x01, 0xF0}) + fixtures::endRecord);
    }
    platform::setProgramFolder(folder.path());
    EmulatedBench bench({EmulatedDevice().chip(1361 * 32 + 1).restartMs(0)}); // PIC18F67K22
    frmMain form;
    QStringList seen;
    FakeDesktop desktop;
    // The test looks at the loader window while its run waits.
    desktop.onPause = [&] {
        if (!form.isVisible() || seen.contains(form.txtOpStatus->text()))
            return;
        seen << form.txtOpStatus->text();
        inspect(&form, English, QStringLiteral("loader-%1").arg(seen.size()), findings);
    };
    {
        const FakeDesktop::Installed installed(desktop);
        QVERIFY(form.Form_Load(QStringLiteral("LANGUE=English ;device=Tarvix34;try_both;USBID=%1;"
                                              "prg=%2;firmware=311")
                                   .arg(bench.id())
                                   .arg(folder.filePath(QStringLiteral("TARVIX_V3.11.hex")))));
        form.show();
        QTRY_VERIFY(form.runFinished());
    }
    QVERIFY2(!seen.isEmpty(), qPrintable(desktop.texts().join(QLatin1String(" | "))));
    // The window closes with the run; its last status is looked at too.
    inspect(&form, English, QStringLiteral("loader-end"), findings);
    platform::setProgramFolder(QString());
    report(findings);
}

void TestLayout::loaderUsageBox() {
    // An empty option line: the usage text, its TAB columns lined up in the fixed-pitch font.
    const loader::LoadResult result = loader::loadRunOptions(QString(), nullptr);
    QCOMPARE(result.messages.size(), 1);
    platform::MessageBox box;
    box.title = loader::ApplicationTitle;
    box.text = result.messages[0].text;
    box.tabColumns = result.messages[0].tabColumns;
    QCOMPARE(box.text, loader::usageText());
    const auto dialog = platform::fixedPitchBox(box);
    auto* text = dialog->findChild<QLabel*>(QStringLiteral("text"));
    QVERIFY(text);
    QVERIFY(QFontInfo(text->font()).fixedPitch());
    QStringList findings;
    inspect(dialog.get(), English, QStringLiteral("loader-usage"), findings);
    report(findings);
    // Every line with a TAB has its description start in the same column.
    const QStringList shown = text->text().split(QLatin1Char('\n'));
    const QStringList given = box.text.split(QStringLiteral("\r\n"));
    QCOMPARE(shown.size(), given.size());
    QSet<int> columns;
    for (int i = 0; i < given.size(); ++i) {
        if (!given[i].contains(QLatin1Char('\t')))
            continue;
        const int after = given[i].lastIndexOf(QLatin1Char('\t')) + 1;
        const QString description = given[i].mid(after);
        QVERIFY(shown[i].endsWith(description));
        columns.insert(int(shown[i].size() - description.size()));
    }
    QCOMPARE(columns, QSet<int>{24});
}

void TestLayout::boxTitles_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tabColumns");
    QTest::newRow("program title, short text") << "Tarvix"
                                               << "maintenance" << 0;
    QTest::newRow("date and time") << "18/12/2026 05:06:00 "
                                   << "Tarvix Absent (Time Out)" << 0;
    QTest::newRow("named title") << "Cancel Calibration"
                                 << "Are you sure ? " << 0;
    QTest::newRow("French named title")
        << QString::fromUtf8("Annuler l'étalonnage") << "Oui ?" << 0;
    QTest::newRow("connection dialog's title") << "Tarvix/QUELMAR"
                                               << "OK" << 0;
    QTest::newRow("columns") << "Programmer"
                             << "a\tb" << 8;
}

// Every box is wide enough for its title bar to show the title whole.
void TestLayout::boxTitles() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, tabColumns);
    platform::MessageBox box;
    box.title = title;
    box.text = text;
    box.tabColumns = tabColumns;
    box.icon = platform::Icon::Exclamation;
    const std::unique_ptr<QDialog> dialog =
        tabColumns > 0 ? platform::fixedPitchBox(box) : platform::standardBox(box);
    dialog->show();
    QVERIFY2(dialog->width() >= platform::titleBarRoom(title),
             qPrintable(QStringLiteral("%1 px for a title that needs %2 px")
                            .arg(dialog->width())
                            .arg(platform::titleBarRoom(title))));
    dialog->hide();
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
