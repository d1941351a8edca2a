// The main window: its controls, the load step, the activation step and when it runs, and
// shutdown.

#include "app/curve/courbe.h"
#include "app/mainwindow/activation.h"
#include "app/mainwindow/controls.h"
#include "app/pagekit/tabletextbox.h"
#include "tests/support/screenbench.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using Window = ActivationPolicy::Window;
// Lets a list of windows be a column of a test table and be fetched again by QFETCH. The macro has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Window>)

namespace {

// The captioned controls other parts of the program reach by name.
const char* const CaptionedControls[] = {"ArretMoteur",
                                         "Brushless",
                                         "Calibration",
                                         "CheckOveride",
                                         "cmdAutotest",
                                         "CommandWriteAddress",
                                         "DateModification",
                                         "Dump",
                                         "DureeMoyenne",
                                         "DureeTotaleCommande",
                                         "EndOfCourseOff",
                                         "EndOfCourseOn",
                                         "Etalonnage",
                                         "EtalonnagePointBas",
                                         "EtalonnagepointHaut",
                                         "EtalonnerEntrees",
                                         "EtalonnerSorties",
                                         "ExitEtalonnage",
                                         "Frame1",
                                         "Frame4",
                                         "Frame6",
                                         "FrameCPUCTN",
                                         "FrameDates",
                                         "FrameEtalonnageSortie",
                                         "FrameMessage",
                                         "FrameNumeroSerie",
                                         "FramePerteDeSignal",
                                         "FramePWM",
                                         "HighPoint",
                                         "LabeAction",
                                         "Label14",
                                         "Label15",
                                         "Label17",
                                         "Label18",
                                         "Label8",
                                         "Labelalarmebasse",
                                         "Labelalarmehaute",
                                         "LabelBandeMorte",
                                         "Labelcourantmax",
                                         "Labelctn",
                                         "LabelDateActivation",
                                         "Labeldatemod",
                                         "LabelDateModification",
                                         "LabelDeadBand",
                                         "LabelDureeCommande",
                                         "Labeldureemoyenne",
                                         "LabelEtalonnagePointBas",
                                         "LabelEtalonnagePointHaut",
                                         "LabelExtraTops",
                                         "LabelFinDeCourse",
                                         "Labelhysteresis",
                                         "LabelHysteresys",
                                         "LabelModbusSlaveAddress",
                                         "LabelMode",
                                         "LabelNbFDC",
                                         "LabelOffset",
                                         "LabelOffset_o",
                                         "Labelpente",
                                         "Labelpente_o",
                                         "LabelQuelm",
                                         "LabelRangeAction",
                                         "LabelRepos",
                                         "LabelSeries",
                                         "labelTempMin",
                                         "LabelUnitePoint",
                                         "LabelUnites",
                                         "LabelUniteSortie",
                                         "Labelvaldatemod",
                                         "LabelValeurHysBas",
                                         "LabelValeurHysHaut",
                                         "LabelValeurPointHaut",
                                         "LabelValue20",
                                         "LabelValue20Reel",
                                         "LabelValue4",
                                         "LabelVersion",
                                         "LabelWarning",
                                         "LectureContinu",
                                         "Lire",
                                         "LowPoint",
                                         "Message",
                                         "MnuAide",
                                         "mnuApropos",
                                         "mnuConnect",
                                         "MnuModeAide",
                                         "MnuRapport",
                                         "MoteurMoins",
                                         "MoteurPlus",
                                         "NbCommandesMoteur",
                                         "nmuBootLoad",
                                         "nmuparametres",
                                         "NumeroSerie",
                                         "Output20",
                                         "Output4",
                                         "ProgNumeroSerie",
                                         "Programmer",
                                         "ProgrammerCourantMax",
                                         "QuelmQuickSet",
                                         "Rapport",
                                         "RazCompteurs",
                                         "RazCtn",
                                         "ReadCalibrationsValues",
                                         "SetRange",
                                         "SeuilAlarmeBasse",
                                         "SeuilAlarmeHaute",
                                         "Sortie1",
                                         "Sortie2",
                                         "Sortir",
                                         "TempMax",
                                         "TempMin",
                                         "Version"};

// Controls without a caption, with the number of elements of each array.
const std::pair<const char*, int> OtherControls[] = {{"BandeMorte", 1},
                                                     {"choice", 2},
                                                     {"ComboSeriesLabel", 1},
                                                     {"ConfigurationNotes", 2},
                                                     {"ctn_text", 10},
                                                     {"LabelPosition", 4},
                                                     {"LabelvaleurQuelm", 4},
                                                     {"LeResume", 1},
                                                     {"ListeLangues", 1},
                                                     {"ListeUnites", 1},
                                                     {"ListeVanne", 1},
                                                     {"ListID", 1},
                                                     {"ModeCalibration", 1},
                                                     {"ordonnee_o", 1},
                                                     {"Ordonnee", 1},
                                                     {"Pente", 1},
                                                     {"pente_o", 1},
                                                     {"PerteSignal", 3},
                                                     {"Shape4", 1},
                                                     {"ShapeCalibration", 1},
                                                     {"Shapecourbe", 3},
                                                     {"ShapeLabelEtalonnagePointBas", 1},
                                                     {"ShapeLabelEtalonnagePointHaut", 1},
                                                     {"ShapeMoteurMoins", 1},
                                                     {"ShapeMoteurPlus", 1},
                                                     {"ShapeProgrammer", 1},
                                                     {"ShapeSetRange", 1},
                                                     {"Tabulations", 1},
                                                     {"TextChoice2", 1},
                                                     {"texteSpring", 1},
                                                     {"TexteGuidance", 1},
                                                     {"TextIdProduit", 1},
                                                     {"TextModbusAddress", 1},
                                                     {"Timeur", 1},
                                                     {"TimerLecture", 1},
                                                     {"TimerOverRide", 1},
                                                     {"Valeur20", 1},
                                                     {"Valeur4", 1},
                                                     {"ValeurAction", 1},
                                                     {"ValeurCourantMax", 1},
                                                     {"ValeurEtalonnageBas", 2},
                                                     {"ValeurEtalonnageHaut", 2},
                                                     {"ValeurEtalonnageHautReel", 2},
                                                     {"ValeurEtalonnageTopBas", 1},
                                                     {"ValeurEtalonnageTopHaut", 1},
                                                     {"ValeurHighPoint", 1},
                                                     {"ValeurHysBas", 1},
                                                     {"ValeurHysHaut", 1},
                                                     {"ValeurLowPoint", 1},
                                                     {"ValeurNumeroSerie", 1},
                                                     {"ValeurPointHaut", 1},
                                                     {"ValeurPosition", 3},
                                                     {"ValeurRepos", 1},
                                                     {"ValeurSetPoint", 1},
                                                     {"ValeurSeuilBas", 1},
                                                     {"ValeurSeuilHaut", 1},
                                                     {"ValeurSortie", 2}};

// Counts in the window's own control list and not among all child objects, so helper objects that
// Qt creates inside a widget are not counted. Each comparison gives true or false and adds 1 or 0.
int countNamed(const MainScreen& screen, const QString& name) {
    int n = 0;
    for (const QObject* control : screen.controls())
        n += control->objectName() == name;
    return n;
}

} // namespace

// Each slot starts from a new bench, so no settings key, device state or recorded message box
// passes from one test to the next. Slots ending in _data fill the table for the slot of the same
// name.
class TestMainScreen : public QObject {
    Q_OBJECT
private slots:
    void controlsByName();
    void pages();
    void loadStep_data();
    void loadStep();
    void activationStep_data();
    void activationStep();
    void curveDefaultsAfterATimeOut();
    void splashOnce_data();
    void splashOnce();
    void activationPolicy_data();
    void activationPolicy();
    void activationFromProgramWindows();
    void activationWaitsForOpenBox();
    void shutdown();
    void tabOrder_data();
    void tabOrder();
};

void TestMainScreen::controlsByName() {
    ScreenBench b;
    for (const char* name : CaptionedControls) {
        // For an array, findChild returns one of the elements that share the name. That is enough
        // to prove that the name exists; the number of elements is checked separately.
        QObject* control = b.screen.findChild<QObject*>(QString::fromLatin1(name));
        QVERIFY2(control, name);
        QVERIFY2(hasCaption(control), name);
        // Some of these names belong to arrays, so the count is only required to be at least 1. It
        // still proves that the control was entered in the window's list, which findChild does
        // not.
        QVERIFY2(countNamed(b.screen, QString::fromLatin1(name)) >= 1, name);
    }
    // Here the count is exact: an array with an element too many or too few fails, as does a
    // single control entered twice.
    for (const auto& [name, count] : OtherControls) {
        QVERIFY2(b.screen.findChild<QObject*>(QString::fromLatin1(name)), name);
        QCOMPARE(countNamed(b.screen, QString::fromLatin1(name)), count);
    }
    // Elements of an array share one name and keep their indices.
    QCOMPARE(b.screen.configuration().PerteSignal[2]->objectName(), QStringLiteral("PerteSignal"));
    QCOMPARE(b.screen.setRange().ValeurEtalonnageBas[0]->objectName(),
             QStringLiteral("ValeurEtalonnageBas"));
    // Equal names could also come from the same widget stored twice; this shows that the two
    // elements are separate controls.
    QVERIFY(b.screen.setRange().ValeurEtalonnageBas[0] !=
            b.screen.setRange().ValeurEtalonnageBas[1]);
    QCOMPARE(countNamed(b.screen, QStringLiteral("Labelctn")), 10);
    QCOMPARE(countNamed(b.screen, QStringLiteral("Labeldatemod")), 5);
    QCOMPARE(countNamed(b.screen, QStringLiteral("LabelRangeAction")), 3);
    QCOMPARE(b.screen.configuration().ListeVanne->count(), 9);
    QCOMPARE(b.screen.configuration().ListeVanne->itemText(8), QStringLiteral("Saldane KQ 400"));
    QCOMPARE(b.screen.display().TimerLecture->interval(), 1000);
    // No Form_Load() has run here, so building the window alone must not start either timer.
    QVERIFY(!b.screen.display().TimerLecture->isActive() &&
            !b.screen.display().TimerOverRide->isActive());
}

void TestMainScreen::pages() {
    ScreenBench b;
    // The page captions are compared after the load, which is the step that looks them up.
    b.screen.Form_Load();
    QCOMPARE(b.screen.Tabulations->count(), 5);
    const QStringList captions{"Display", "Set Range", "Configuration", "Alarms", "Maintenance"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(b.screen.Tabulations->tabText(i), captions[i]);
    // The controls of each page live on it.
    QVERIFY(b.screen.pages[0]->isAncestorOf(b.screen.display().LeResume));
    QVERIFY(b.screen.pages[1]->isAncestorOf(b.screen.setRange().ValeurEtalonnageHaut[1]));
    QVERIFY(b.screen.pages[2]->isAncestorOf(b.screen.configuration().PerteSignal[0]));
    QVERIFY(b.screen.pages[3]->isAncestorOf(b.screen.alarms().ValeurSeuilHaut));
    QVERIFY(b.screen.pages[4]->isAncestorOf(b.screen.maintenance().ctn_text[9]));
    // A page with a class of its own is the tab's page widget itself.
    QCOMPARE(b.screen.pages[1], static_cast<QWidget*>(&b.screen.setRange()));
    QCOMPARE(b.screen.pages[2], static_cast<QWidget*>(&b.screen.configuration()));
    QCOMPARE(b.screen.pages[3], static_cast<QWidget*>(&b.screen.alarms()));
    QCOMPARE(b.screen.pages[4], static_cast<QWidget*>(&b.screen.maintenance()));
    // In the window's control order, which captions, tooltips and tests follow, each page's
    // controls come page after page, whichever class builds them.
    int lastPage = -1;
    // Remembers where the last control lying on a page stands in the list. The timers are checked
    // against this position further down.
    qsizetype lastPageControl = -1;
    const QList<QObject*>& order = b.screen.controls();
    for (QObject* control : order) {
        // Timers are not widgets, so the cast gives null for them, the inner loop is skipped and
        // the page stays -1. Widgets outside the tabs also end with -1, and both are passed over.
        const auto* widget = qobject_cast<QWidget*>(control);
        int page = -1;
        for (int i = 0; widget && i < 5; ++i)
            if (b.screen.pages[std::size_t(i)]->isAncestorOf(widget))
                page = i;
        if (page < 0)
            continue;
        // The page number may stay the same or grow, but never go back: 0, 0, 1, 2 passes, while
        // 0, 1, 0 fails at the third control.
        QVERIFY2(page >= lastPage, qPrintable(control->objectName()));
        lastPage = page;
        lastPageControl = order.indexOf(control);
    }
    // Without this the loop would also pass if no control of the later pages were in the list at
    // all.
    QCOMPARE(lastPage, 4);
    // The window's curve lies on the "Display" page between the page's position frame and its
    // legend; the page's timers come after the last page's controls, before the window's.
    const DisplayPage& display = b.screen.display();
    QCOMPARE(b.screen.pages[0], &display);
    // The curve belongs to the window and the controls around it to the page, so its place between
    // them depends on when it is entered in the list. The positions are exact neighbours: one
    // after the unit label, one before the legend.
    QCOMPARE(order.indexOf(b.screen.Courbe), order.indexOf(display.LabelUniteSortie[0]) + 1);
    QCOMPARE(order.indexOf(display.Shapecourbe[0]), order.indexOf(b.screen.Courbe) + 1);
    QCOMPARE(order.indexOf(display.TimerLecture), lastPageControl + 1);
    QCOMPARE(order.indexOf(display.TimerOverRide), lastPageControl + 2);
    // The three timers directly follow the last control on a page, at +1, +2 and +3. A control
    // added between them or before them shifts these positions.
    QCOMPARE(order.indexOf(b.screen.Timeur), lastPageControl + 3);
    QCOMPARE(b.screen.setRange().SetRange->text(), QStringLiteral("Write Set Range"));
    QCOMPARE(b.screen.setRange().Etalonnage->text(), QStringLiteral("Enter Calibration mode"));
    QCOMPARE(b.screen.setRange().ExitEtalonnage->text(), QStringLiteral("Cancel Calibration"));
}

// Only the key "Rapport" changes from row to row. The value 150 goes with the brushless motor; the
// other values, and a missing key, do not.
void TestMainScreen::loadStep_data() {
    QTest::addColumn<QString>("rapport"); // empty: no key
    QTest::addColumn<bool>("brushless");
    QTest::newRow("150") << "150" << true;
    QTest::newRow("272") << "272" << false;
    QTest::newRow("864") << "864" << false;
    QTest::newRow("missing") << "" << false;
}

void TestMainScreen::loadStep() {
    QFETCH(QString, rapport);
    QFETCH(bool, brushless);
    QMap<QString, QString> keys;
    if (!rapport.isEmpty())
        keys.insert(QStringLiteral("Rapport"), rapport);
    ScreenBench b({emu::DeviceConfig{}}, keys);
    // Two values that must not survive the load are planted, so that the checks on UsbId and etype
    // below cannot pass on the values the window was built with.
    b.screen.UsbId = 99;
    b.screen.etype = 8;
    b.screen.Form_Load();
    QCOMPARE(b.screen.configuration().Brushless->isChecked(), brushless);
    for (int i = 0; i < 4; ++i) {
        // The window is never shown in this test, and isVisible() would be false for every
        // control. isHidden() tells only whether the control itself was hidden, so it can be used
        // before the window appears.
        QCOMPARE(!b.screen.configuration().LabelQuelm[i]->isHidden(), brushless);
        QCOMPARE(!b.screen.configuration().LabelvaleurQuelm[i]->isHidden(), brushless);
    }
    QCOMPARE(!b.screen.configuration().ListeVanne->isHidden(), brushless);
    QCOMPARE(b.screen.configuration().ListeVanne->currentIndex(), 0);
    // The connection dialog (left as it is: Cancel) puts UsbId back and leaves etype as its
    // probe of the bench's Tarvix-34 found it.
    QCOMPARE(b.screen.UsbId, 1u);
    QCOMPARE(b.screen.etype, 24);
    QVERIFY(!b.screen.bUsbConnected);
    // Both are neither 0 nor 1 after a cancelled connection, even though the dialog has already
    // asked the device for its version.
    QCOMPARE(b.probe.versionSup160(), -1);
    QCOMPARE(b.probe.versionSup197(), -1);
    QVERIFY(b.screen.MessagesMasques);
    QVERIFY(!b.probe.modeAide() && !b.screen.MnuModeAide->isChecked());
    QCOMPARE(b.screen.Tabulations->currentIndex(), 0);
    QCOMPARE(b.screen.configuration().PerteSignal[0]->text(),
             QStringLiteral("Retour position 4 mA"));
    // The three captions are the fixed keys themselves, shown as they are because no catalogue
    // entry replaces them in this bench.
    QCOMPARE(b.screen.configuration().PerteSignal[1]->text(), QStringLiteral("Reste en position"));
    QCOMPARE(b.screen.configuration().PerteSignal[2]->text(),
             QStringLiteral("Retour position 20 mA"));
    // The middle option is the one selected after loading. Selecting it also has an effect on the
    // summary, which is built by its click handler.
    QVERIFY(b.screen.configuration().PerteSignal[1]->isChecked());
    QCOMPARE(b.screen.configuration().ValeurAction->text(), QStringLiteral("0"));
    QCOMPARE(b.screen.configuration().ValeurRepos->text(), QStringLiteral("0"));
    // The load step reads nothing of the device; the connection dialog only asks for its
    // version and serial number (bytes 64-67).
    for (const QString& r : b.takeRequests())
        QVERIFY2(r.startsWith(QLatin1String("f0")) || r.startsWith(QLatin1String("fe4")),
                 qPrintable(r));
    // The load has to finish without a message even though the connection was cancelled.
    QVERIFY(b.desktop().boxes.isEmpty());
}

// The rows settle which spellings switch a mode on: "True", "true", "TRUE" and "1" do, while
// "False", "0", "yes" and a missing key do not. The two keys vary independently, so a mix-up of
// the two modes shows in the rows where they differ.
void TestMainScreen::activationStep_data() {
    QTest::addColumn<QString>("maintenance"); // empty: no key
    QTest::addColumn<QString>("testRandom");
    QTest::addColumn<bool>("maintenanceMode");
    QTest::addColumn<bool>("randomTest");
    QTest::newRow("maintenance True") << "True"
                                      << "1" << true << true;
    QTest::newRow("maintenance true, random test false") << "true"
                                                         << "False" << true << false;
    QTest::newRow("maintenance False") << "False"
                                       << "TRUE" << false << true;
    QTest::newRow("keys missing") << ""
                                  << "" << false << false;
    QTest::newRow("maintenance 0") << "0"
                                   << "yes" << false << false;
}

void TestMainScreen::activationStep() {
    QFETCH(QString, maintenance);
    QFETCH(QString, testRandom);
    QFETCH(bool, maintenanceMode);
    QFETCH(bool, randomTest);
    // The splash is switched off by its key, so that it does not appear during the activations.
    QMap<QString, QString> keys{{QStringLiteral("Splash"), QStringLiteral("False")}};
    if (!maintenance.isEmpty())
        keys.insert(QStringLiteral("Maintenance"), maintenance);
    if (!testRandom.isEmpty())
        keys.insert(QStringLiteral("TestRandom"), testRandom);
    // Firmware below 3.00: the read-all of each activation does not read the type back.
    ScreenBench b({EmulatedDevice().type(6).firmware(2, 70)}, keys);
    b.screen.Form_Load();
    // The connection dialog would leave the chosen device; each activation reads it.
    b.screen.UsbId = b.bench.id();
    // Two rounds show that the step does the same work each time and not only at the first
    // activation.
    for (int activation = 1; activation <= 2; ++activation) {
        // These values are set again in each round, because the activation before has already
        // replaced them. etype starts at 24, which is not what the chosen device gives, so the 0
        // checked below must come from reading it.
        b.screen.etype = 24;
        b.screen.ModeEtalonnage = true;
        b.screen.MessagesMasques = true;
        b.screen.display().CompteurTestRandom = 7;
        b.screen.Form_Activate();
        QCOMPARE(b.screen.etype, 0);
        // A device held in calibration mode stays so: the program keeps its state.
        QVERIFY(b.screen.ModeEtalonnage);
        QVERIFY(!b.screen.MessagesMasques);
        // Activation leaves the input checks switched on and, as checked above, messages no longer
        // suppressed, whatever the load or the line before the call had set.
        QVERIFY(b.screen.ControleSaisie);
        QCOMPARE(b.screen.display().CompteurTestRandom, 0);
        QCOMPARE(b.screen.display().ModeTestRandom, randomTest);
        QCOMPARE(!b.screen.maintenance().FrameNumeroSerie->isHidden(), maintenanceMode);
        // The page is hidden as a tab and not removed: its index stays 4, so the other pages keep
        // theirs.
        QCOMPARE(b.screen.Tabulations->isTabVisible(4), maintenanceMode);
        QCOMPARE(b.screen.ComboSeriesLabel->currentIndex(), 0);
        // The "maintenance" box comes at every activation in maintenance mode.
        QCOMPARE(b.desktop().boxes.size(), maintenanceMode ? activation : 0);
    }
    if (maintenanceMode) {
        const platform::MessageBox& box = b.desktop().boxes[0];
        // The plain text: not looked up, so neither turned into the page caption
        // "Maintenance" nor learned by the catalogue.
        QCOMPARE(box.text, QStringLiteral("maintenance"));
        QCOMPARE(box.buttons, platform::Buttons::Ok);
        QCOMPARE(box.title, platform::applicationTitle());
    }
}

void TestMainScreen::curveDefaultsAfterATimeOut() {
    ScreenBench b({emu::DeviceConfig{}}, {{QStringLiteral("Splash"), QStringLiteral("False")}});
    b.screen.Form_Load();
    QCOMPARE(b.screen.Courbe->parentWidget(), b.screen.pages[0]);
    // Positions are given in twips and converted with the scale of the curve widget itself, so the
    // expected point follows the screen's resolution and is not a fixed number of pixels.
    const TwipScale scale(*b.screen.Courbe);
    QCOMPARE(b.screen.Courbe->pos(), QPoint(scale.pixelsX(270), scale.pixelsY(1100)));
    QVERIFY(!b.screen.Courbe->isHidden());
    // The connection was cancelled: nothing is read, the curve gets its default thresholds,
    // 90 % with the alarm above and 10 % with the alarm below, hysteresis 2 %. The unit list
    // filled by the activation put 0 in both ends of the set range, and the boxes gave the
    // curve that empty scale: both thresholds lie on 4 mA, the low one's band above it.
    b.screen.TimeOut = true;
    b.takeRequests(); // the connection dialog's probes
    b.screen.Form_Activate();
    QVERIFY(b.takeRequests().isEmpty());
    const ::Courbe& curve = *b.screen.Courbe;
    QCOMPARE(curve.Min, 0.0);
    QCOMPARE(curve.Max, 0.0);
    // The range runs from 0 to 0, so a percentage has no width to be placed in, and both the 90 %
    // and the 10 % threshold end at the start of the current scale, 4 mA. The test pins down that
    // this empty scale gives 4 and not an undefined number.
    QVERIFY(qFuzzyCompare(curve.mAHaut, 4));
    QVERIFY(qFuzzyCompare(curve.mABas, 4));
    // The 4 to 20 mA scale is 16 mA wide, so a hysteresis of 2 % is 0.32 mA, and the band of the
    // low threshold ends at 4.32 mA.
    QVERIFY(qFuzzyCompare(curve.mAHysbas, 4 + 16 * 0.02));
    QVERIFY(curve.IconeSeuilHaut()->SeuilEnDessus());
    QVERIFY(!curve.IconeSeuilBas()->SeuilEnDessus());
    // Both threshold lines are switched on although they lie on the same spot.
    QVERIFY(curve.elements().LineVHaut.Visible && curve.elements().LineVBas.Visible);
}

void TestMainScreen::splashOnce_data() {
    QTest::addColumn<QString>("splash"); // empty: no key
    QTest::addColumn<bool>("shown");
    // A missing key counts as "show it"; only the row with "False" keeps the splash away.
    QTest::newRow("missing") << "" << true;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("False") << "False" << false;
}

void TestMainScreen::splashOnce() {
    QFETCH(QString, splash);
    QFETCH(bool, shown);
    QMap<QString, QString> keys;
    if (!splash.isEmpty())
        keys.insert(QStringLiteral("Splash"), splash);
    ScreenBench b({emu::DeviceConfig{}}, keys);
    // Checked before the activation as well, so that the flag is known to be set by the activation
    // and not while the window is being built.
    QVERIFY(!b.probe.splashAffiche());
    b.screen.Form_Activate();
    QCOMPARE(b.probe.splashAffiche(), shown);
}

// Each row is a sequence of windows receiving the focus, with the number of activation steps it
// must cause. The first arrival at the main window counts, and so does each return to it after a
// window of the program.
void TestMainScreen::activationPolicy_data() {
    QTest::addColumn<QList<Window>>("windows");
    QTest::addColumn<int>("activations");
    using W = Window;
    QTest::newRow("first activation") << QList<W>{W::Main} << 1;
    // The dialog comes before the main window has had the focus at all. Its return and the first
    // activation fall together and give one run, not two.
    QTest::newRow("after the connection dialog") << QList<W>{W::Program, W::Main} << 1;
    QTest::newRow("back from a dialog") << QList<W>{W::Main, W::Program, W::Main} << 2;
    // Losing the focus to another application leaves nothing to catch up on: of the three arrivals
    // at the main window only the first one counts.
    QTest::newRow("back from another application")
        << QList<W>{W::Main, W::None, W::Main, W::None, W::Main} << 1;
    QTest::newRow("a message box closes") << QList<W>{W::Main, W::Ignored, W::Main} << 1;
    // The first Main gives one run. The dialog is then remembered across the other application, so
    // the return to the main window gives the second.
    QTest::newRow("dialog, another application, main window")
        << QList<W>{W::Main, W::Program, W::None, W::Main} << 2;
    QTest::newRow("dialog, another application, dialog again")
        << QList<W>{W::Main, W::Program, W::None, W::Program, W::Main} << 2;
    // The ignored box neither cancels the visit to the dialog nor counts as one of its own, and
    // the total stays at 2.
    QTest::newRow("box over a dialog")
        << QList<W>{W::Main, W::Program, W::Ignored, W::Program, W::Main} << 2;
    QTest::newRow("two dialogs") << QList<W>{W::Main, W::Program, W::Main, W::Program, W::Main}
                                 << 3;
    // Neither value is the main window, so nothing may run before it has received the focus once.
    QTest::newRow("no window yet") << QList<W>{W::None, W::Ignored} << 0;
}

void TestMainScreen::activationPolicy() {
    QFETCH(QList<Window>, windows);
    QFETCH(int, activations);
    // The policy remembers what had the focus before, so each row needs a new object.
    ActivationPolicy policy;
    int runs = 0;
    for (Window w : windows)
        runs += policy.focusChanged(w);
    QCOMPARE(runs, activations);
}

void TestMainScreen::activationFromProgramWindows() {
    ScreenBench b({emu::DeviceConfig{}}, {{QStringLiteral("Maintenance"), QStringLiteral("True")},
                                          {QStringLiteral("Splash"), QStringLiteral("False")}});
    ActivationTracker* tracker = b.screen.activationTracker();
    QDialog dialog;
    QMessageBox box;
    QCOMPARE(tracker->classify(nullptr), Window::None);
    // The windows are shown first because windowHandle() gives a null pointer until the native
    // window exists, and a null pointer would be classified as no window.
    b.screen.show();
    dialog.show();
    box.show();
    QCOMPARE(tracker->classify(b.screen.windowHandle()), Window::Main);
    QCOMPARE(tracker->classify(dialog.windowHandle()), Window::Program);
    // A message box is a QDialog too, yet it must be told apart from the dialog above: closing it
    // may not count as a return from a program window.
    QCOMPARE(tracker->classify(box.windowHandle()), Window::Ignored);
    QDialog quiet;
    // A plain dialog can be excluded by marking it. The same kind of window without the mark was
    // classified as a program window a few lines earlier.
    ActivationTracker::ignoreWindow(&quiet);
    quiet.show();
    QCOMPARE(tracker->classify(quiet.windowHandle()), Window::Ignored);
    quiet.hide();
    box.hide();

    // Focus changes as the window system reports them; each activation shows the
    // "maintenance" box (maintenance mode), from the event loop.
    const auto boxesAfter = [&](QWindow* window) {
        tracker->focusWindowChanged(window);
        // The activation waits a moment for a click that may have come with the focus.
        QTest::qWait(400);
        return b.desktop().boxes.size();
    };
    QCOMPARE(boxesAfter(b.screen.windowHandle()), 1);
    // Going to the dialog causes nothing by itself; it is the return in the next line that raises
    // the count from 1 to 2.
    QCOMPARE(boxesAfter(dialog.windowHandle()), 1);
    QCOMPARE(boxesAfter(b.screen.windowHandle()), 2);
    QCOMPARE(boxesAfter(nullptr), 2);
    // The focus went to no window and came back, as it does when the user switches to another
    // application, and the count stays at 2.
    QCOMPARE(boxesAfter(b.screen.windowHandle()), 2);

    // The same through the application's own focus tracking.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.close();
    b.screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b.screen));
    // The delayed activation needs the event loop, so the comparison is repeated until it holds.
    // The second comparison, after the remaining events have run, makes sure that it does not go
    // on to 4.
    QTRY_COMPARE(b.desktop().boxes.size(), 3);
    QCoreApplication::processEvents();
    QCOMPARE(b.desktop().boxes.size(), 3);
}

// An activation that comes while a box of the program waits for the user (one it did not
// open itself) runs once the box is answered, never inside the box's event loop.
void TestMainScreen::activationWaitsForOpenBox() {
    ScreenBench b({emu::DeviceConfig{}}, {{QStringLiteral("Maintenance"), QStringLiteral("True")},
                                          {QStringLiteral("Splash"), QStringLiteral("False")}});
    ActivationTracker* tracker = b.screen.activationTracker();
    // The window is told that it is connected and not timed out, so that each activation does its
    // read-all. Without requests to look for, the emptiness check while the box is open would
    // prove nothing.
    b.screen.bUsbConnected = true;
    b.screen.TimeOut = false;
    b.showWindow();
    tracker->focusWindowChanged(b.screen.windowHandle()); // the first activation
    // The first activation has to be finished before the box is opened; its requests are dropped
    // next, so that later ones belong to the second activation.
    QTRY_COMPARE(b.desktop().boxes.size(), 1);
    b.takeRequests();

    // A program window must receive the focus in between. Going straight back to the main window
    // would not count as an activation, and there would be nothing to hold back.
    QDialog form;
    form.show();
    tracker->focusWindowChanged(form.windowHandle());
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tarvix"), QStringLiteral("open"),
                    QMessageBox::Ok, &b.screen);
    // Starts at -1, so the comparison below fails if the function run inside the box was never
    // called.
    int boxesWhileOpen = -1;
    QStringList requestsWhileOpen;
    // exec() returns only when the box closes, so the steps for the open box are queued
    // beforehand; the timer fires from the box's own event loop.
    QTimer::singleShot(0, &box, [&] {
        // The user comes back to the main window while the box is open.
        tracker->focusWindowChanged(b.screen.windowHandle());
        // This is longer than the 400 ms that are enough for an activation elsewhere in these
        // tests, so an activation that did not wait for the box would have run by now.
        QTest::qWait(600);
        boxesWhileOpen = int(b.desktop().boxes.size());
        requestsWhileOpen = b.takeRequests();
        // The click ends exec() below. Without it the test would hang there.
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    box.exec();
    // The 1 is the box of the first activation: the second one has been asked for, but has not
    // shown its own yet.
    QCOMPARE(boxesWhileOpen, 1);
    QVERIFY2(requestsWhileOpen.isEmpty(), qPrintable(requestsWhileOpen.join(QLatin1Char(' '))));
    // Then it runs, once: its "maintenance" box and its read-all.
    QTRY_COMPARE(b.desktop().boxes.size(), 2);
    // A second run would come late as well, so the test waits once more before it compares the
    // number again.
    QTest::qWait(400);
    QCOMPARE(b.desktop().boxes.size(), 2);
    QVERIFY(!b.takeRequests().isEmpty());
}

void TestMainScreen::shutdown() {
    ScreenBench b;
    b.screen.show();
    // This read opens the link, so that the exit has something to close.
    QVERIFY(b.screen.session().LitEEprom(26));
    b.screen.Sortir_Click();
    QVERIFY(!b.screen.isVisible());
    b.screen.Form_Unload(); // closing the link again does no harm
    b.screen.Form_Unload();
    // The link opens again for the next exchange.
    QCOMPARE(b.screen.session().LitEEprom(26), std::optional<std::uint8_t>(90));
}

// Tab runs through the header, the tabs and the page shown in the order they are built and
// read; read-only boxes are no stop (the product description, the summary, the boxes that show
// what the device counted or measured) and pass Tab on; typing in them changes nothing.
void TestMainScreen::tabOrder_data() {
    QTest::addColumn<int>("page");
    // One row for each tab, because Tab only reaches the controls of the page that is shown.
    for (int page = 0; page < 5; ++page)
        QTest::newRow(qPrintable(QStringLiteral("page %1").arg(page))) << page;
}

void TestMainScreen::tabOrder() {
    QFETCH(int, page);
    ScreenBench b;
    MainScreen& s = b.screen;
    // No load step or connection runs here, so the tabs and each page are enabled by hand; a
    // disabled page would take no focus and the walk would skip it.
    s.Tabulations->setEnabled(true);
    for (int i = 0; i < 5; ++i)
        s.Tabulations->setTabEnabled(i, true);
    s.Tabulations->setCurrentIndex(page);
    // Entries that pass their checks: a refused one keeps the focus.
    for (QLineEdit* box : s.Tabulations->widget(page)->findChildren<QLineEdit*>())
        if (box->text().isEmpty())
            box->setText(QStringLiteral("1"));
    s.show();
    // Keyboard focus exists only in the active window. Without this, focusWidget() could be null
    // at the first key press.
    QApplication::setActiveWindow(&s);
    // The walk starts at this list and is complete when Tab comes back to it.
    s.ComboSeriesLabel->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // The limit of 80 stops a walk that never returns, for example when two controls pass the
    // focus to each other. A complete round leaves the loop early with fewer than 80 names, and
    // the check after the loop tells the two cases apart.
    for (int i = 0; i < 80; ++i) {
        // The key goes to whichever widget has the focus at that moment, so each step continues
        // from where the last one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        if (now == s.ComboSeriesLabel)
            break;
        visited << now->objectName();
    }
    QVERIFY2(visited.size() < 80, qPrintable(visited.mid(0, 30).join(QLatin1Char(' '))));
    // The order of the window's building, header first; nothing read-only on the way.
    QStringList order;
    for (const QObject* control : s.controls())
        order << control->objectName();
    int last = -1;
    for (const QString& name : std::as_const(visited)) {
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue; // the tab bar
        const int at = int(order.indexOf(name));
        // indexOf finds the first control of a name, so all elements of an array have the same
        // position and an equal value must be allowed. A name missing from the list gives -1 and
        // fails as soon as any earlier control has been found.
        QVERIFY2(at >= last, qPrintable(visited.join(QLatin1Char(' '))));
        last = at;
        // The elements of an array share a name, so this may be another element than the one
        // visited; the type check still holds, since it only asks what kind of widget the name
        // stands for.
        auto* widget = s.findChild<QWidget*>(name);
        QVERIFY2(!qobject_cast<QPlainTextEdit*>(widget) && !qobject_cast<QTextEdit*>(widget),
                 qPrintable(name));
        QVERIFY2(name != QLatin1String("ctn_text") && name != QLatin1String("ValeurPosition") &&
                     name != QLatin1String("ValeurSortie"),
                 qPrintable(name));
    }
    // A read-only box clicked into passes Tab on.
    const QList<QWidget*> readOnly{s.setRange().TextIdProduit, s.display().LeResume};
    for (QWidget* box : readOnly) {
        // Boxes on the other pages cannot take the focus; each row checks those on its own page.
        if (!box->isVisible())
            continue;
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != box);
    }
    // So does a box showing what the device counted or measured, which keeps its text.
    QList<QLineEdit*> shown{s.display().ValeurPosition[0], s.display().ValeurPosition[2],
                            s.display().ValeurSortie[0], s.display().ValeurSortie[1]};
    for (QLineEdit* box : s.maintenance().ctn_text)
        shown << box;
    for (QLineEdit* box : shown) {
        if (!box->isVisible())
            continue;
        // A known text is set first. If the box accepted the typed 9, the text would become
        // something like "429" and the comparison would fail.
        box->setText(QStringLiteral("42"));
        // A real click is used, as it is the way a user gets into a box that Tab does not stop at.
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, QStringLiteral("9"));
        QCOMPARE(box->text(), QStringLiteral("42"));
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != box);
    }
}

// Runs the slots with an application object that has a screen and keyboard focus, which the tests
// with shown windows and key presses depend on.
QTEST_MAIN(TestMainScreen)
#include "tst_mainscreen.moc"
