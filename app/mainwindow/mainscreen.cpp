#include "app/mainwindow/mainscreen.h"

#include "app/configxml/configxml.h"
#include "app/curve/courbe.h"
#include "app/mainwindow/activation.h"
#include "app/mainwindow/frmconnect.h"
#include "app/mainwindow/frmsplash.h"
#include "app/numbers/numbers.h"
#include "app/setrange/units.h"
#include "platform/ui/desktop.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>

namespace {
constexpr int DisplayPageIndex = 0;
}

MainScreen::MainScreen(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainScreen"));
    session().setTranslator([this](const QString& text) { return translated(text); });
    buildForm();
    connectLanguageAndTabs();
    activation = new ActivationTracker(this, [this] { Form_Activate(); });
    connect(Sortir, &QPushButton::clicked, this, &MainScreen::Sortir_Click);
    connect(mnuConnect, &QAction::triggered, this, &MainScreen::mnuConnect_Click);
    connect(mnuApropos, &QAction::triggered, this, &MainScreen::mnuApropos_Click);
    connectReadingHandlers();
    configuration().connectHandlers();
    setRange().connectHandlers();
    display().connectHandlers();
    connectReportHandlers();
    connectFirmwareUpdateHandlers();
    connectQuickSetHandlers();
}

MainScreen::~MainScreen() = default;

void MainScreen::PositionneSeuil() {
    alarms().PositionneSeuil();
}

int MainScreen::CalculEquations() {
    if (VersionSup160 != 1)
        return 0;
    const int result = recomputeScale(*Courbe, MessagesMasques,
                                      [this](const QString& text) { return translated(text); });
    if (result != 0 && !MessagesMasques) {
        // The "Display" page recomputes the curve as it opens: the user has been told once.
        const QScopedValueRollback told(MessagesMasques, true);
        Tabulations->setCurrentIndex(DisplayPageIndex);
    }
    return 0;
}

QString MainScreen::currentLanguage() const {
    return ListeLangues->currentText();
}

QString MainScreen::translated(const QString& text) const {
    return Traduit(currentLanguage(), text, QString());
}

void MainScreen::Form_Load() {
    // 1. Initial state.
    etype = 0;
    MessagesMasques = true;
    UsbId = 1;
    bUsbConnected = false;
    ReglageRapideEnCours = false;
    VersionSup160 = -1;
    VersionSup197 = -1;

    // 2. Motor type from the gear ratio of the last session.
    setBrushless(false);
    setBrushless(LitConfig(QStringLiteral("Rapport")).toString() == QLatin1String("150"));

    // 3. Language: fills ListeLangues, selects "English" (running ListeLangues_Click) and
    //    translates every caption.
    AppliqueLangue(QStringLiteral("English"), true);

    // 4. Valve sizes show with the brushless motor only.
    configuration().showValveSizes(configuration().isBrushless());

    // 5-6. First page and fixed captions.
    Tabulations->setCurrentIndex(0);
    captionPages();
    setRange().showButtonCaptions();

    // 7. Frames of the calibration steps.
    setRange().placeFrameShapes();
    alarms().placeFrameShapes();
    configuration().placeFrameShapes();

    // 8. Help mode off, tooltips cleared.
    ModeAide = false;
    MnuModeAide->setChecked(false);
    AppliqueInfoBulles(currentLanguage(), ModeAide);

    // 9-10. Loss-of-signal options, action and rest times.
    configuration().captionLossOfSignal();
    configuration().showStartValues();

    // 11. The second-unit set-range boxes show 0 in the format of the selected unit pair.
    setRange().showZeroInSecondUnit();

    // 12-13.
    alarms().resetRelayTests();
    Tabulations->setCurrentIndex(0);

    // 14. The curve on the first page.
    Courbe->setParent(pages[0]);
    Courbe->show();
    Courbe->moveTwips(270, 1100);

    // 15. First valve size.
    configuration().selectValveSize(0);

    // 16. The product table.
    ChargeTableIdProduits();
    // 17. Valve guidance tables.
    TablesGuidage = units::guidanceTables();
    // 18. The connection dialog, modally; it leaves UsbId, bUsbConnected, etype,
    //     version_numerique and TimeOut behind.
    showConnectionDialog(*this);
}

void MainScreen::Form_Activate() {
    // A modal box of a running activation runs a nested event loop; an activation arriving
    // meanwhile would overlap its device exchanges.
    if (activationRunning)
        return;
    // Coming back to the main window while a sequence of exchanges or a box is under way: the
    // activation waits for it to end, so that its box and its read-all come after, never
    // inside the box's event loop.
    if (session().busy() || QApplication::activeModalWidget()) {
        activation->postpone();
        return;
    }
    activationRunning = true;

    // 1. Splash, once, unless the configuration turns it off.
    if (LitSplash() && !SplashAffiche) {
        showSplash(this);
        SplashAffiche = true;
    }

    // 2-4. A device held in calibration mode stays in it whatever window was active
    // before: the program keeps the mode, and the static or dynamic calibration chosen, until
    // the calibration is written or cancelled, so that its state stays the device's.
    const bool calibrating = ModeEtalonnage;
    // A window disconnected from the device it shows (the firmware update, a connection
    // dialog left without a choice) keeps showing it as it was read: the unit pair chosen again
    // would empty its set range, and the curve's defaults would mix with its other values.
    const bool showsLastDevice = !bUsbConnected && pagesDevice.has_value();
    if (!showsLastDevice)
        Donne_ListeUnites();
    if (!calibrating)
        Donne_ListeCalibration();
    if (!showsLastDevice)
        setRange().selectUnitPair(1);

    // 5-6.
    display().setRandomTest(configBoolean(LitConfig(QStringLiteral("TestRandom")), false));

    // 7. Maintenance mode: the factory frame and the "Maintenance" page.
    const bool maintenanceMode = LitMaintenance();
    maintenance().showFactorySettings(maintenanceMode);
    Tabulations->setTabVisible(4, maintenanceMode);

    // 8-10.
    etype = 0;
    if (ComboSeriesLabel->count() > 0)
        ComboSeriesLabel->setCurrentIndex(0);
    // A fixed text, not a catalogue key: a lookup would find the page caption "Maintenance".
    if (maintenance().factorySettingsShown())
        platform::messageBox(QStringLiteral("maintenance"));

    // 11-12. A window that is not connected (the firmware update has been launched, the
    // loader holds the device) reads nothing.
    MessagesMasques = false;
    if (!TimeOut) {
        if (bUsbConnected)
            Lire_Click();
    } else if (!showsLastDevice) {
        // Nothing is read: the curve shows its defaults. A step the curve refuses (a box that
        // holds no number) changes nothing there.
        const int index = Courbe->IndexUnite();
        if (index == 0 || index == 1)
            Courbe->setValeurMax(setRange().highEndText(index));
        Courbe->CalculEquations();
        Courbe->PositionneSeuil(90, 10, true, false, 2, 2);
        Courbe->AfficheSeuil(true, true, true);
    }

    // 13.
    ControleSaisie = true;
    activationRunning = false;
}

void MainScreen::Form_Unload() {
    session().closeLink();
}

void MainScreen::Sortir_Click() {
    session().closeLink();
    close();
}

void MainScreen::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}
