#pragma once
// MainScreen, the main window: it owns the device session (DeviceSession), whose state and
// operations it names as the behaviour does, the page state, and the controls of the pages
// that have no class of their own yet; the "Configuration" page is ConfigurationPage
// (configuration()), the "Alarms" page AlarmsPage (alarms()) and the "Maintenance" page
// MaintenancePage (maintenance()), which reach the window through PageHost. Its handlers are
// spread over files by topic.

#include "app/alarms/alarmspage.h"
#include "app/configuration/configurationpage.h"
#include "app/maintenancepage/maintenancepage.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/sharedstate.h"
#include "app/pagekit/tabletextbox.h"
#include "app/session/devicesession.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>

class ActivationTracker;
class frmDump;
class frmProduction;
class Courbe;
class QAction;
class QCheckBox;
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
    // The device and everything known of it; the names below refer into it, so it comes first.
    DeviceSession device;

public:
    explicit MainScreen(QWidget* parent = nullptr);
    ~MainScreen() override;

    DeviceSession& session() override { return device; }
    SharedState& sharedState() override { return *this; }
    ::Courbe& curve() override { return *Courbe; }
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
    bool& TimeOut = device.TimeOut;
    bool& CrcError = device.CrcError;
    double& version_numerique = device.version_numerique;
    std::uint32_t& UsbId = device.UsbId;
    bool& bUsbConnected = device.bUsbConnected;
    int& etype = device.etype;
    double Position = 0;    // last live signal value, mA
    bool PointHaut = false; // high point taught in the calibration procedure
    bool PointBas = false;  // low point taught

    // Memory primitives (DeviceSession). Each is one exchange addressed with UsbId; a failed
    // exchange shows the link's box, sets TimeOut or CrcError and gives 0. A request that cannot be
    // sent (address or value out of range, not a number) is refused with a message, nothing is
    // sent, TimeOut is set and the result is 0. ErrorSignal is accepted and has no effect.
    std::uint8_t LitEEprom(int Index, bool ErrorSignal = true) {
        return device.LitEEprom(Index, ErrorSignal);
    }
    // Copies Combien bytes from device address Index into ImageEEprom; returns Combien when
    // the block was copied, 0 otherwise (the image is then left as it was).
    std::uint8_t LitEEpromFast(int Index, bool ErrorSignal = true, int Combien = 1) {
        return device.LitEEpromFast(Index, ErrorSignal, Combien);
    }
    std::uint8_t EcritEEprom(int Index, const QVariant& Valeur) {
        return device.EcritEEprom(Index, Valeur);
    }
    std::uint8_t LitEEpromEXT(int Index, bool ErrorSignal = true) {
        return device.LitEEpromEXT(Index, ErrorSignal);
    }
    std::uint8_t EcritEEpromEXT(int Index, const QVariant& Valeur) {
        return device.EcritEEpromEXT(Index, Valeur);
    }
    std::uint8_t ForceRelectureCompteur() { return device.ForceRelectureCompteur(); }

    // The PC-and-user name of the stamps.
    QString UserComputer() const { return device.UserComputer(); }

    // Version and identity: read by the session, shown here.
    void LitVersionFast();
    void LitVersion() override;

    // ---- Read-all sequence and units (readall.cpp, units handlers in app/settings) ---------
    // Reads the device's identity and whole parameter memory into every page; stops at the
    // first exchange that fails, after its one box.
    void Lire_Click() override;
    // Fills ListeUnites and TableUnites; the caller selects an item afterwards.
    void Donne_ListeUnites();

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

    // Page 0, "Display".
    QGroupBox* Frame4 = nullptr;            // "Position": the live input and output values
    std::array<QLabel*, 4> LabelPosition{}; // captions in Frame4 (input, output, units)
    std::array<QLineEdit*, 3> ValeurPosition{};
    std::array<QLineEdit*, 2> ValeurSortie{};
    std::array<QLabel*, 2> LabelUniteSortie{};
    QCheckBox* LectureContinu = nullptr;
    QCheckBox* CheckOveride = nullptr;
    QLineEdit* ValeurSetPoint = nullptr;
    QLabel* LabelWarning = nullptr;
    QPushButton* EndOfCourseOn = nullptr;
    QPushButton* EndOfCourseOff = nullptr;
    std::array<QFrame*, 3> Shapecourbe{}; // colour swatches of the legend below the curve
    // Captions of the legend beside the swatches.
    QLabel* Labelalarmebasse = nullptr;
    QLabel* Labelhysteresis = nullptr;
    QLabel* Labelalarmehaute = nullptr;
    QPlainTextEdit* LeResume = nullptr;
    QGroupBox* Frame6 = nullptr; // "Statistics": motor commands, temperatures, ends of course
    QLabel* Label17 = nullptr;   // caption of NbCommandesMoteur
    QLabel* NbCommandesMoteur = nullptr;
    QLabel* LabelDureeCommande = nullptr; // caption of DureeTotaleCommande
    QLabel* DureeTotaleCommande = nullptr;
    QLabel* Labeldureemoyenne = nullptr; // caption of DureeMoyenne
    QLabel* DureeMoyenne = nullptr;
    QLabel* Label8 = nullptr; // caption of TempMax ("°C Max")
    QLabel* TempMax = nullptr;
    QLabel* labelTempMin = nullptr; // caption of TempMin ("°C Min")
    QLabel* TempMin = nullptr;
    QLabel* LabelFinDeCourse = nullptr; // caption of LabelNbFDC, the end-of-course counts
    QLabel* LabelNbFDC = nullptr;
    QLabel* LabelExtraTops = nullptr;

    // Page 1, "Set Range".
    QLabel* LabelMode = nullptr; // caption of ModeCalibration
    QComboBox* ModeCalibration = nullptr;
    QLabel* LabelUnites = nullptr;
    QComboBox* ListeUnites = nullptr;
    QLabel* LabelValue4 = nullptr; // caption of ValeurEtalonnageBas, the value at 4 mA
    std::array<QLineEdit*, 2> ValeurEtalonnageBas{};
    std::array<QLabel*, 2> LabelUnitePoint{}; // unit captions of the set-range boxes
    QLabel* LabelEtalonnagePointBas = nullptr;
    QLineEdit* ValeurEtalonnageTopBas = nullptr;
    QPushButton* EtalonnagePointBas = nullptr;
    QLabel* LabelValue20 = nullptr; // caption of ValeurEtalonnageHaut, the value at 20 mA
    std::array<QLineEdit*, 2> ValeurEtalonnageHaut{};
    QLabel* LabelEtalonnagePointHaut = nullptr;
    QLineEdit* ValeurEtalonnageTopHaut = nullptr;
    QPushButton* EtalonnagepointHaut = nullptr;
    QLabel* LabelValue20Reel = nullptr; // caption of ValeurEtalonnageHautReel
    std::array<QLineEdit*, 2> ValeurEtalonnageHautReel{};
    QPushButton* MoteurPlus = nullptr;
    QPushButton* MoteurMoins = nullptr;
    QPushButton* ArretMoteur = nullptr;
    QPushButton* Etalonnage = nullptr;
    QPushButton* ExitEtalonnage = nullptr;
    QPushButton* SetRange = nullptr;
    QLabel* LabelValeurPointHaut = nullptr;
    QLineEdit* ValeurPointHaut = nullptr;
    QComboBox* ListID = nullptr;
    TableTextBox* TextIdProduit = nullptr;
    QPlainTextEdit* TexteGuidance = nullptr;
    QFrame* ShapeSetRange = nullptr;
    QFrame* ShapeMoteurMoins = nullptr;
    QFrame* ShapeMoteurPlus = nullptr;
    QFrame* ShapeLabelEtalonnagePointBas = nullptr;
    QFrame* ShapeLabelEtalonnagePointHaut = nullptr;

    // Page 2, "Configuration": its controls are ConfigurationPage's (configuration()).

    // Page 3, "Alarms": its controls are AlarmsPage's (alarms()).

    // Page 4, "Maintenance": its controls are MaintenancePage's (maintenance()).

    // Timers.
    QTimer* TimerLecture = nullptr;  // live reading, 1000 ms
    QTimer* TimerOverRide = nullptr; // override re-send, 1000 ms
    QTimer* Timeur = nullptr;        // no interval, never started

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class MainScreenProbe; // tests

    // Byte splitters of 16-bit values (rounded half to even, negatives in two's complement).
    static std::uint8_t OctetHaut(double v) { return DeviceSession::OctetHaut(v); }
    static std::uint8_t OctetBas(double v) { return DeviceSession::OctetBas(v); }

    // Modification stamps (DeviceSession). A reader that fails leaves its label as it was.
    bool EcritDateModification() { return device.EcritDateModification(); }
    QString LitDateModification();
    QString LitDateModificationFast();
    QString showModificationDate(const std::optional<QString>& date);
    bool EcritTraceEXT(int Index) { return device.EcritTraceEXT(Index); }
    bool EcritNomPosteEXT(int Index) { return device.EcritNomPosteEXT(Index); }
    std::optional<QString> LitNomPosteEXT(int Index) { return device.LitNomPosteEXT(Index); }
    std::optional<QString> LitNomPosteFast(int Index) { return device.LitNomPosteFast(Index); }

    // Calibration coefficients 0-5.
    float LitCoefficientV2(int numero) { return device.LitCoefficientV2(numero); }
    float LitCoefficientV3(int numero) { return device.LitCoefficientV3(numero); }

    // ---- Read-all sequence, counters and timing, units and valve data -----------------------
    // Readers of the read-all sequence: byte reads below firmware 3.00, block reads from 3.00.
    void LitPlageReglage();
    void LitPlageReglageFast();
    void LitPointHaut();
    void LitPointHautFast();
    void AfficheCompteursV2() override;
    // True: the maintenance data only (stamps, bootloader version, CPU counters 0-7).
    // False: everything else.
    void AfficheCompteursV3(bool AvecMaintenance);
    void LitNumeroSerie();
    void LitNumeroSerieFast();
    // The dead band in mA ("0.000") of a raw value (ConfigurationPage).
    QString BrutVersBandeMorte(double Brut, bool ModeOffset) {
        return configurationPage->BrutVersBandeMorte(Brut, ModeOffset);
    }
    void ListeUnites_Click();
    // The motor variant (ConfigurationPage).
    void ListeVanne_Click() { configurationPage->ListeVanne_Click(); }
    void Brushless_Click() { configurationPage->Brushless_Click(); }

    void connectReadingHandlers();
    // The set-range boxes, the unit pair and the dead band (and the product, from blocks) of
    // the layout marker's generation; false when an exchange failed.
    bool setRangeFromBlock(std::uint8_t marker);
    bool setRangeFromBytes(std::uint8_t marker);
    bool linkFailed() const { return device.linkFailed(); }
    void clearDeviceFields();
    // The curve's two scales from the set-range boxes, then the thresholds on it.
    void showCurveScales();
    void showSetRangeBox(QLineEdit* box, int stored, int divisor, const QString& format);
    void showDeadBand(std::int16_t raw) { configurationPage->showDeadBand(raw); }
    void showCommandCounts(std::int32_t count, std::int32_t total);
    void showTemperatures(int rawMax, int rawMin, int rawCurrent, bool tenths);
    void showEndOfCourse(std::int16_t low, std::int16_t high, std::int16_t extraTops);
    bool readBytes(int address, int count, bool external, std::array<std::uint8_t, 4>& out) {
        return device.readBytes(address, count, external, out);
    }
    bool readInt(int address, int count, bool external, std::int32_t& value) {
        return device.readInt(address, count, external, value);
    }
    bool readingAll = false;
    // The device whose values the pages show.
    std::optional<std::uint32_t> pagesDevice;
    std::optional<std::uint32_t>& deadBandDevice = device.deadBandDevice;

    // ---- Private page state --------------------------------------------------------------
    int& VersionSup160 = device.VersionSup160;
    int& VersionSup197 = device.VersionSup197;
    std::array<std::uint8_t, 1025>& ImageEEprom = device.ImageEEprom;
    std::array<std::uint8_t, 33>& BlocTempsReel = device.BlocTempsReel;
    bool ModeAide = false;
    bool EtalonnageAnnule = false;
    double PenteEchelle = 0;
    double OrdonneeEchelle = 0;
    int CodeProduit = 0;
    int IndexFocus = 0;
    std::array<QString, 4> TablesGuidage{};
    QVector<QStringList> TableIdProduits;
    bool SplashAffiche = false;
    bool ModeTestRandom = false;
    int CompteurTestRandom = 0;
    bool ChangementOngletIgnore = false;

    // ---- Implementation --------------------------------------------------------------------
    void buildForm();
    void buildMenus();
    void buildHeader(QWidget* central);
    void buildDisplayPage(QWidget* page);
    void buildSetRangePage(QWidget* page);
    template <class T> T* make(const QString& name, QWidget* parent);
    void registerControl(QObject* control, const QString& name) override;

    // Shows a version record that has just been read.
    void showVersion(const VersionEquipement& v);
    void applyConfigurationLayout(bool fromVersionRequest);
    void setBrushless(bool checked) { configurationPage->setBrushless(checked); }

    QList<QObject*> controlOrder;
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

    // ---- Live reading, signal conversions, override set point and end of course ----------------
public:
    // The set-range value of a signal in mA, on the line through (4 mA, Min) and (20 mA, Max);
    // not clamped.
    double PositionVersPression(double Max, double Min, double Position);
    // A per-mille value in mA as text "0.00": of 0-20 mA with ZeroVingt, of the 4-20 mA span
    // otherwise; above 32767 it stands for PourMille - 65536.
    QString PourMilleVersmA(double PourMille, bool ZeroVingt = false);
    // The inverse, rounded half to even.
    std::int16_t MAVersPourMille(double Ma, bool ZeroVingt = false);

private:
    void connectLiveHandlers();
    bool LitBlocTempsReel() { return device.LitBlocTempsReel(); }
    // One live read: the input signal, the position output and the position in the set range
    // on the "Display" page and on the curve.
    void LitMesures();
    void LectureContinu_Click();
    void TimerLecture_Timer();
    // Clears LectureContinu, whose handler stops the polling; stops the timer itself when the
    // box was clear already.
    void stopLiveReading();
    std::mt19937 randomSetPoints;

    void connectOverrideHandlers();
    void EnvoieForcage(int n, int v) { device.EnvoieForcage(n, v); }
    void CheckOveride_Click();
    void TimerOverRide_Timer();
    void ValeurSetPoint_Change();
    void EndOfCourseOff_Click();
    void EndOfCourseOn_Click();
    // Sends the set point of ValeurSetPoint when it is a number (clamped to 0..20 mA, the box
    // showing the clamped value); false with the box red when it is not.
    bool sendSetPoint();
    // ---- end of live reading

    // ---- Calibration mode, calibration points, input calibration and motor jog -----------------
public:
    // Enters calibration mode, or leaves it when it is on (ModeEtalonnage is inverted first;
    // callers that want a given branch set it to the opposite value before the call). True
    // when the device entered, or left and took the set range (or the cancel) and was read
    // back; false when it was declined, refused or an exchange failed (after its one box).
    bool Etalonnage_Click();
    // Cancels the calibration: leaves calibration mode without sending the turns or writing
    // the set range.
    void ExitEtalonnage_Click();
    // Fills the calibration-mode list ("Static Calibration", "Dynamic Calibration") and
    // selects the first.
    void Donne_ListeCalibration();

private:
    void connectCalibrationHandlers();
    void ModeCalibration_Click();
    // Sends the numbers of turns to the low and high points (static calibration).
    void EcritToursPoints();
    // True when both set-range boxes of the second unit hold numbers.
    bool VerifiePointsEtalonnage();
    // The calibration controls as they stand outside calibration mode, or in it.
    void showCalibrationButtons(bool inCalibration);
    bool calibrationRunning = false; // Etalonnage_Click is under way
    // Etalonnage_Click; stampSetRange: the set-range write's calibration stamp goes with it
    // (after an entry, or after the set range and before the read-back of a leave).
    bool calibrationStep(bool stampSetRange);

    // Teaching the points, motor jog and input calibration.
    void EtalonnagePointBas_Click();
    void EtalonnagepointHaut_Click();
    void MoteurPlus_Click();
    void MoteurMoins_Click();
    void ArretMoteur_Click();
    // The input calibration (MaintenancePage).
    void LowPoint_Click() { maintenancePage->LowPoint_Click(); }
    void HighPoint_Click() { maintenancePage->HighPoint_Click(); }
    void EtalonnerEntrees_Click() { maintenancePage->EtalonnerEntrees_Click(); }
    void connectCalibrationPointHandlers();
    // The signal byte of a teach request for a set-range value, through the set-range scale
    // (PenteEchelle, OrdonneeEchelle, computed here); end: the signal end value used when the
    // set range or the value does not hold a number (4 or 20 mA).
    int teachSignal(const QString& value, int end);
    // Starts the motor in one direction; the stop button covers the button pressed.
    void jog(int direction, QPushButton* pressed);
    // ---- end of calibration mode

    // ---- Set Range page and product table ------------------------------------------------------
public:
    // "Write Set Range": the chosen product's code to the device, the calibration button's
    // action, then the calibration stamp.
    void SetRange_Click();
    // The paired set-range boxes (index 1 first unit, index 0 second unit). Each acts only
    // for the box whose index is IndexFocus, so that the program's own writes into the
    // partner box start no conversion back.
    void ValeurEtalonnageBas_Change(int Index);
    void ValeurEtalonnageHaut_Change(int Index);
    void ValeurEtalonnageHautReel_Change(int Index);
    void ValeurEtalonnageBas_GotFocus(int Index);
    void ValeurEtalonnageHaut_GotFocus(int Index);
    void ValeurEtalonnageHautReel_GotFocus(int Index);
    // The turns boxes (0 to 100 turns, shown "0.00").
    void ValeurEtalonnageTopBas_Change();
    void ValeurEtalonnageTopBas_KeyPress(int KeyAscii);
    // Cancel: the box refused its value and keeps the focus.
    void ValeurEtalonnageTopBas_Validate(bool& Cancel);
    void ValeurEtalonnageTopHaut_Change();
    void ValeurEtalonnageTopHaut_KeyPress(int KeyAscii);
    void ValeurEtalonnageTopHaut_Validate(bool& Cancel);
    // The product list's choice: description, unit pair and set-range ends of the product.
    void ListID_Click();
    void choice_Click(int Index);

private:
    void connectSetRangeHandlers();
    // Checks the edited box of a pair and converts its value into the partner box.
    void VerifieSaisie(int Index, const std::array<QLineEdit*, 2>& Boites);
    // The byte writes of the set-range block (bytes 72-81) from the page; nullopt, with a box
    // saying why, when a value is not a number, does not fit or no unit pair is selected.
    std::optional<QList<std::pair<int, int>>> setRangeWrites();
    // Every entry of the set-range write can go to the device (a box says why not).
    bool setRangeCanBeWritten();
    // Writes the set-range block, the times and the dead band; nothing when a value is
    // refused. False when refused or an exchange failed (after its one box).
    bool EcritPlageReglage();
    bool turnsBoxAccepts(QLineEdit* box);
    void turnsBoxChange(QLineEdit* box);
    // Loads the product table file beside the program into TableIdProduits and ListID.
    void ChargeTableIdProduits();
    // The ListID index of the first product whose code is Code.
    std::optional<int> IndexIdProduit(int Code) const;
    // Arranges the product-dependent controls by etype.
    void AdapteChoixProduit() override;
    void hideSetRangeGuidance() override;
    // The table row the product list shows (row 0, the titles, when nothing is chosen).
    int chosenProductRow() const;
    // ---- end of set range page and product table

    // ---- Configuration write and Alarms page ---------------------------------------------------
public:
    // The alarm thresholds on the curve and the legend icons (AlarmsPage::PositionneSeuil).
    void PositionneSeuil() override;
    // The curve's equations again (firmware 1.60 and later). An invalid scale is reported
    // unless messages are masked, and the "Display" page comes back. Always 0.
    int CalculEquations() override;

private:
    // The configuration write and its parts (ConfigurationPage), which the quick set and the
    // set-range write call.
    bool Programmer_Click() { return configurationPage->Programmer_Click(); }
    bool EcritTempsActionRepos() { return configurationPage->EcritTempsActionRepos(); }
    std::optional<std::int16_t> BandeMorteVersBrut(const QString& texte) {
        return configurationPage->BandeMorteVersBrut(texte);
    }

    // ---- end of configuration write and alarms page

    // ---- Maintenance commands, memory dump and production report -------------------------------
public:
    // The "Maintenance" page's handlers (MaintenancePage).
    void RazCompteurs_Click() { maintenancePage->RazCompteurs_Click(); }
    void CommandWriteAddress_Click() { maintenancePage->CommandWriteAddress_Click(); }
    void cmdAutotest_Click() { maintenancePage->cmdAutotest_Click(); }
    void cmdAutotest_KeyUp(int& KeyCode, int Shift) {
        maintenancePage->cmdAutotest_KeyUp(KeyCode, Shift);
    }
    void ProgNumeroSerie_Click() { maintenancePage->ProgNumeroSerie_Click(); }
    void RazCtn_Click() { maintenancePage->RazCtn_Click(); }
    // The dump window (MaintenancePage).
    void Dump_Click() { maintenancePage->Dump_Click(); }
    frmDump* dumpWindow() const { return maintenancePage->dumpWindow(); }
    // The production report window, shown modally; created on first use, then kept.
    void MnuRapport_Click();
    void Rapport_Click();
    frmProduction* productionWindow() const { return productionForm; }

private:
    void connectReportHandlers();
    frmProduction* productionForm = nullptr;
    // ---- end of maintenance commands

    // ---- Output calibration, quick set and firmware update launch ------------------------------
public:
    // The output calibration (MaintenancePage).
    void Output4_Click() { maintenancePage->Output4_Click(); }
    void Output20_Click() { maintenancePage->Output20_Click(); }
    void EtalonnerSorties_Click() { maintenancePage->EtalonnerSorties_Click(); }
    void ReadCalibrationsValues_Click() { maintenancePage->ReadCalibrationsValues_Click(); }

    // The firmware-update launch: disconnects the window, asks first when Question, checks
    // the chosen HEX file against etype and starts the loader for deviceId (none: UsbId).
    void UpdateFirmware(bool Question = true, std::optional<std::uint32_t> deviceId = {});
    void nmuBootLoad_Click();

    // The factory setting of the Quelm variant: AppliqueReglageRapide.
    void QuelmQuickSet_Click();

private:
    void connectFirmwareUpdateHandlers();
    void connectQuickSetHandlers();
    // Calibration with fixed values, fixed configuration and alarm page, one box at the end.
    void AppliqueReglageRapide();
    std::uint8_t EtalonnageSortie() { return maintenancePage->EtalonnageSortie(); }
    // ---- end of output calibration
};
