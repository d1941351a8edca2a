#pragma once
// MainScreen, the main window: it owns the device session (DeviceSession), whose state and
// operations it names as the behaviour does, the page state, the header, the menus, the tabs
// and the curve. Each page is a class of its own that reaches the window through PageHost:
// the "Display" page is DisplayPage (display()), the "Set Range" page SetRangePage
// (setRange()), the "Configuration" page ConfigurationPage (configuration()), the "Alarms"
// page AlarmsPage (alarms()) and the "Maintenance" page MaintenancePage (maintenance()).
// Its handlers are spread over files by topic.

#include "app/alarms/alarmspage.h"
#include "app/configuration/configurationpage.h"
#include "app/display/displaypage.h"
#include "app/maintenancepage/maintenancepage.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/sharedstate.h"
#include "app/session/devicesession.h"
#include "app/setrange/setrangepage.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class ActivationTracker;
class frmProduction;
class Courbe;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
struct VersionEquipement;

// The shared page state is a base, so that the window's code names it unqualified; the pages
// reach it, and the window, through PageHost.
class MainScreen : public QMainWindow, public SharedState, public PageHost {
    Q_OBJECT
    // The device and everything known of it (session()); the names below refer into it, so it
    // comes first.
    DeviceSession deviceSession;

public:
    explicit MainScreen(QWidget* parent = nullptr);
    ~MainScreen() override;

    DeviceSession& session() override { return deviceSession; }
    SharedState& sharedState() override { return *this; }
    ::Courbe& curve() override { return *Courbe; }
    // The "Display" page (page 0).
    DisplayPage& display() { return *displayPage; }
    const DisplayPage& display() const { return *displayPage; }
    // The "Set Range" page (page 1).
    SetRangePage& setRange() { return *setRangePage; }
    const SetRangePage& setRange() const { return *setRangePage; }
    // The "Configuration" page (page 2).
    ConfigurationPage& configuration() { return *configurationPage; }
    const ConfigurationPage& configuration() const { return *configurationPage; }
    // The "Alarms" page (page 3).
    AlarmsPage& alarms() { return *alarmsPage; }
    const AlarmsPage& alarms() const { return *alarmsPage; }
    // The "Maintenance" page (page 4).
    MaintenancePage& maintenance() { return *maintenancePage; }
    const MaintenancePage& maintenance() const { return *maintenancePage; }

    // ---- Public members ------------------------------------------------------------------
    // The device's state under the names the behaviour gives it (DeviceSession).
    bool& TimeOut = deviceSession.TimeOut;
    bool& CrcError = deviceSession.CrcError;
    double& version_numerique = deviceSession.version_numerique;
    std::uint32_t& UsbId = deviceSession.UsbId;
    bool& bUsbConnected = deviceSession.bUsbConnected;
    int& etype = deviceSession.etype;

    // The PC-and-user name of the stamps.
    QString UserComputer() const { return deviceSession.UserComputer(); }

    // Version and identity: read by the session, shown here; whether the version arrived.
    bool LitVersionFast();
    bool LitVersion() override;

    // ---- Read-all sequence and units (readall.cpp; the unit list is SetRangePage's) --------
    // Reads the device's identity and whole parameter memory into every page; stops at the
    // first exchange that fails, after its one box.
    bool Lire_Click() override;
    // Fills ListeUnites and TableUnites; the caller selects an item afterwards (SetRangePage).
    void Donne_ListeUnites() { setRange().Donne_ListeUnites(); }

    // ---- Steps of the window -------------------------------------------------------------
    // Runs once at start; returns after the connection dialog has closed.
    void Form_Load();
    // Runs when the main window takes the activation back from another window of the
    // program (ActivationTracker), and the first time it becomes active.
    void Form_Activate();
    void Form_Unload();
    void Sortir_Click();
    void mnuConnect_Click(); // frmconnect.cpp
    void mnuApropos_Click(); // frmabout.cpp

    // The current language: the text of ListeLangues.
    QString currentLanguage() const;
    // text through the catalogue in the current language, with an empty default.
    QString translated(const QString& text) const override;

    // Every control of the window in creation order (the window's control order).
    const QList<QObject*>& controls() const { return controlOrder; }
    ActivationTracker* activationTracker() const { return activation; }

    // ---- Controls ------------------------------------------------------------------------
    // Menus.
    QMenu* nmuparametres = nullptr;
    QAction* mnuConnect = nullptr;
    QAction* nmuBootLoad = nullptr;
    QAction* MnuRapport = nullptr;
    QMenu* MnuAide = nullptr;
    QAction* MnuModeAide = nullptr;
    QAction* mnuApropos = nullptr;

    // Above the pages.
    QComboBox* ListeLangues = nullptr;
    QPushButton* Lire = nullptr;
    QPushButton* Rapport = nullptr;
    QPushButton* Sortir = nullptr;
    QLabel* LabelVersion = nullptr; // caption of Version
    QLabel* Version = nullptr;
    QLabel* LabelDateActivation = nullptr; // caption of the serial number
    QLabel* NumeroSerie = nullptr;
    QLabel* LabelDateModification = nullptr;
    QLabel* DateModification = nullptr;
    QLabel* LabelSeries = nullptr; // caption of ComboSeriesLabel
    QComboBox* ComboSeriesLabel = nullptr;
    QGroupBox* FrameMessage = nullptr;
    QLabel* Message = nullptr;
    QTabWidget* Tabulations = nullptr;
    std::array<QWidget*, 5> pages{};

    // The curve, at Left 270, Top 1100 twips of the "Display" and "Alarms" pages in turn.
    ::Courbe* Courbe = nullptr;

    // Page 0, "Display": its controls are DisplayPage's (display()).

    // Page 1, "Set Range": its controls are SetRangePage's (setRange()).

    // Page 2, "Configuration": its controls are ConfigurationPage's (configuration()).

    // Page 3, "Alarms": its controls are AlarmsPage's (alarms()).

    // Page 4, "Maintenance": its controls are MaintenancePage's (maintenance()).

    // Timers (the live reading's and the override's are DisplayPage's).
    QTimer* Timeur = nullptr; // no interval, never started

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class MainScreenProbe; // tests

    // Modification stamps (DeviceSession). A reader that fails leaves its label as it was and
    // gives nothing.
    bool EcritDateModification() { return deviceSession.EcritDateModification(); }
    std::optional<QString> LitDateModification();
    std::optional<QString> LitDateModificationFast();
    std::optional<QString> showModificationDate(const std::optional<QString>& date);

    // ---- Read-all sequence, counters and timing, units and valve data -----------------------
    // Readers of the read-all sequence: byte reads below firmware 3.00, block reads from 3.00.
    // Each gives false at its first failed exchange (its box shown), true when every exchange
    // it made got through.
    // The turns to the high point (SetRangePage), by blocks or byte by byte; a device that does
    // not answer stops the live reading.
    bool readHighPoint(bool fromBlock);
    bool AfficheCompteursV2() override;
    // True: the maintenance data only (stamps, bootloader version, CPU counters 0-7).
    // False: everything else.
    bool AfficheCompteursV3(bool AvecMaintenance);
    bool LitNumeroSerie();
    bool LitNumeroSerieFast();
    void showSerialNumber(std::int32_t serial) override;
    // The motor variant (ConfigurationPage).
    void Brushless_Click() { configuration().Brushless_Click(); }

    void connectReadingHandlers();
    void clearDeviceFields();
    // The temperatures (DisplayPage) and the maximum motor current (ConfigurationPage).
    void showTemperatures(int rawMax, int rawMin, int rawCurrent, bool tenths);
    bool readingAll = false;
    // The device whose values the pages show.
    std::optional<std::uint32_t> pagesDevice;
    std::optional<std::uint32_t>& deadBandDevice = deviceSession.deadBandDevice;

    // ---- Private page state --------------------------------------------------------------
    int& VersionSup160 = deviceSession.VersionSup160;
    int& VersionSup197 = deviceSession.VersionSup197;
    std::array<std::uint8_t, 1025>& ImageEEprom = deviceSession.ImageEEprom;
    std::array<std::uint8_t, 33>& BlocTempsReel = deviceSession.BlocTempsReel;
    bool ModeAide = false;
    std::array<QString, 4> TablesGuidage{};
    bool SplashAffiche = false;
    bool ChangementOngletIgnore = false;

    // ---- Implementation --------------------------------------------------------------------
    void buildForm();
    void arrangeTabOrder();
    // The window's smallest size: the one that shows every control of the central widget.
    void keepDesignedSize(QWidget& central);
    void buildMenus();
    void buildHeader(QWidget* central);
    template <class T> T* make(const QString& name, QWidget* parent);
    void registerControl(QObject* control, const QString& name) override;

    // Shows a version record that has just been read.
    void showVersion(const VersionEquipement& v);
    void applyConfigurationLayout(bool fromVersionRequest);
    void setBrushless(bool checked) { configuration().setBrushless(checked); }

    QList<QObject*> controlOrder;
    DisplayPage* displayPage = nullptr;             // pages[0]
    SetRangePage* setRangePage = nullptr;           // pages[1]
    ConfigurationPage* configurationPage = nullptr; // pages[2]
    AlarmsPage* alarmsPage = nullptr;               // pages[3]
    MaintenancePage* maintenancePage = nullptr;     // pages[4]
    ActivationTracker* activation = nullptr;
    bool activationRunning = false;

    // ---- Language, captions and help; summary; tab change; input checks -------------------
public:
    // Rebuilds the configuration summary LeResume from the pages as they stand. ValeurTarvix:
    // the values were just read from the device (blue text, calibration lines left out).
    void Donne_Resume(bool ValeurTarvix = false) override;
    // True when the box holds a number with Min <= value <= Max. Otherwise the box turns
    // red, the label Message and the box's tooltip say why, and the box takes the focus back;
    // an accepted box turns white and clears both. The box keeps its text.
    bool ValideSaisie(QLineEdit* Valeur, double Min, double Max) override;
    // Places a frame shape around a control, 100 twips out on every side.
    void encadrement(QWidget* objet, QWidget* shape) override;

private:
    void connectLanguageAndTabs();
    // Translates every caption into langue; remplit: fill the language list first and select
    // langue there (which runs ListeLangues_Click).
    void AppliqueLangue(const QString& langue, bool remplit);
    void ListeLangues_Click();
    void captionPages();
    // Clears the tooltips: of the entry controls in help mode, of every control otherwise.
    void AppliqueInfoBulles(const QString& langue, bool modeAide);
    void MnuModeAide_Click();
    // Runs after every change of the current tab, with the tab current before.
    void Tabulations_Click(int PreviousTab);
    void placeCurveOnPage(int page);
    int ongletPrecedent = 0; // the current tab, for the next change

    // ---- What the pages ask of the window ---------------------------------------------------
    // Reads into every page: the read-all sequence and the start of the live reading.
    bool readPages(bool withCoefficient) override;
    // The message line above the pages (inputcheck.cpp).
    void showMessage(const QString& text) override;
    // ---- end of what the pages ask

    // ---- Calibration mode, calibration points and motor jog (SetRangePage) ----------------------
public:
    // Enters calibration mode, or leaves it when it is on (SetRangePage::Etalonnage_Click).
    bool Etalonnage_Click() { return setRange().Etalonnage_Click(); }
    // Cancels the calibration.
    void ExitEtalonnage_Click() { setRange().ExitEtalonnage_Click(); }
    // Fills the calibration-mode list and selects the first.
    void Donne_ListeCalibration() { setRange().Donne_ListeCalibration(); }
    // ---- end of calibration mode

    // ---- Set Range page and product table (SetRangePage) ----------------------------------------
public:
    // Arranges the product-dependent controls of the pages by etype.
    void AdapteChoixProduit() override;
    // The guidance option of the "Configuration" page.
    void choice_Click(int Index);

private:
    void ChargeTableIdProduits() { setRange().ChargeTableIdProduits(); }
    // ---- end of set range page and product table

    // ---- Configuration write and Alarms page ---------------------------------------------------
public:
    // The alarm thresholds on the curve and the legend icons (AlarmsPage::PositionneSeuil).
    void PositionneSeuil();
    // The curve's equations again (firmware 1.60 and later). An invalid scale is reported
    // unless messages are masked, and the "Display" page comes back. Always 0.
    int CalculEquations() override;

private:
    // The configuration write (ConfigurationPage), which the quick set calls.
    bool Programmer_Click() { return configuration().Programmer_Click(); }
    // ---- end of configuration write and alarms page

    // ---- Production report ----------------------------------------------------------------------
public:
    // The production report window, shown modally; created on first use, then kept.
    void MnuRapport_Click();
    void Rapport_Click();
    frmProduction* productionWindow() const { return productionForm; }

private:
    void connectReportHandlers();
    frmProduction* productionForm = nullptr;
    // ---- end of production report

    // ---- Quick set and firmware update launch ---------------------------------------------------
public:
    // The firmware-update launch: disconnects the window, asks first when Question, checks
    // the chosen HEX file against etype and starts the loader for deviceId (none: UsbId).
    // deviceType is the type the connection dialog's probe read for deviceId; without
    // deviceId the type read for the device connected stands. When etype has to be chosen
    // by hand, the choice opens on that type.
    void UpdateFirmware(bool Question = true, std::optional<std::uint32_t> deviceId = {},
                        int deviceType = 0);
    void nmuBootLoad_Click();

    // The factory setting of the Quelm variant: AppliqueReglageRapide.
    void QuelmQuickSet_Click();

private:
    void connectFirmwareUpdateHandlers();
    void connectQuickSetHandlers();
    // Calibration with fixed values, fixed configuration and alarm page, one box at the end.
    void AppliqueReglageRapide();
    // ---- end of quick set and firmware update launch
};
