#pragma once
// SetRangePage, the "Set Range" page: the calibration mode and its procedure, the unit pair,
// the set range in both units with the numbers of turns or the taught points, the motor jog,
// the product list with its description and the guidance text. It is the tab's page widget;
// the window reaches it through setRange().

#include "app/pagekit/pagehost.h"
#include "app/pagekit/pagelinks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>

class DeviceSession;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TableTextBox;
struct SharedState;

// The numbers of turns of the static calibration as the turns request sends them, each
// multiplied by the gear ratio of the motor, which config.xml keeps once they are sent.
struct TurnsToSend {
    double low = 0;
    double high = 0;
    int ratio = 0;
};

// The set-range block's byte writes (address, value) and the times that follow it.
struct SetRangeToWrite {
    QList<std::pair<int, int>> bytes;
    TimesToWrite times;
};

// What leaving calibration mode sends, planned and checked whole before its first byte goes.
struct LeavePlan {
    // The turns of the static calibration.
    std::optional<TurnsToSend> turns;
    // None for a cancel, which sends neither the turns nor the set range.
    std::optional<SetRangeToWrite> setRange;
};

class SetRangePage : public QWidget, public SetRangeForDisplay, public SetRangeForConfiguration {
public:
    explicit SetRangePage(PageHost& host);

    // The pages it takes something of, wired by the window before build().
    void setConfiguration(ConfigurationForSetRange& page) { configurationPage = &page; }
    void setDisplay(DisplayForSetRange& page) { displayPage = &page; }
    void setAlarms(AlarmsForSetRange& page) { alarmsPage = &page; }

    // Creates the page's controls, in their place of the window's control order.
    void build();
    // Connects the handlers of the page's controls.
    void connectHandlers();

    // ---- Controls ------------------------------------------------------------------------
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

    // ---- What the window asks of the page -------------------------------------------------
    // The captions of the calibration buttons, and the frames of the calibration steps.
    void showButtonCaptions();
    void placeFrameShapes();
    // The second-unit boxes show 0 in the format of the chosen pair (none chosen: as they are).
    void showZeroInSecondUnit();
    // Fills the unit-pair and calibration-mode lists again (a new language): the chosen pair
    // stays chosen without its handler, which would clear the set range, and so does the
    // calibration mode (refillCalibrationList); a list with no pair yet takes pair 1 with its
    // handler.
    void refillLists();
    // Selects a unit pair as the program does (its handler runs); a code the list does not
    // have leaves the selection as it is.
    void selectUnitPair(int code);
    int unitPair() const;
    int unitPairCount() const;
    // A set-range value as read from the device: stored / divisor in format; high: the value
    // at 20 mA, index: the unit (1 first, 0 second).
    void showSetRangeValue(bool high, int index, int stored, int divisor, const QString& format);
    // The text of the value at 20 mA in one unit.
    QString highEndText(int index) const;
    // The curve's two scales from the set-range boxes, then the thresholds on it.
    void showCurveScales();
    // The device's product code; choosing it in the list runs the product choice (an unknown
    // code leaves the list as it is).
    void showProduct(int code);
    // The turns to the high point as read.
    void showHighPointTurns(const QString& turns);
    // The read-all sequence's readers of the set range (the unit pair, the four values, the
    // dead band on the "Configuration" page, from blocks the product too, then the curve's
    // scales) and of the turns to the high point: byte reads below firmware 3.00, block
    // reads from 3.00. False when an exchange failed (after its one box) or a block did not
    // arrive; what was not read keeps what it showed.
    bool LitPlageReglage();
    bool LitPlageReglageFast();
    bool LitPointHaut();
    bool LitPointHautFast();
    // Empties the set-range boxes and the turns to the high point (no device shown); the
    // boxes' handlers do not see it.
    void clearValues();
    // The product list (and the product's description) shows for the Tarvix-34 only.
    void showProductList(bool shown);
    // The cancel button (calibration mode holds the user on the page).
    void showCancelButton();
    // The set range again as the "Display" page opens: the scale from the second unit's ends,
    // and each box's change handler once more. Nothing when an end is not a number; false when
    // the high end is below the low end (nothing done).
    std::optional<bool> applySetRangeScale();
    // The summary's lines of this page: untranslated caption, value; ValeurTarvix: the values
    // were just read (the calibration lines left out).
    QList<std::pair<QString, QString>> summaryLines(bool ValeurTarvix) const;
    // Shows or hides the guidance text (the valve guidance option of the "Configuration" page
    // hides it).
    void showGuidance(bool visible) override;
    // The guidance table block of the chosen product (row 0 when nothing is chosen);
    // nothing without a product table or when the product names none.
    std::optional<int> chosenGuidanceBlock() const;

    // ---- Calibration mode ------------------------------------------------------------------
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
    // The quick set's static calibration and unit pair 1; each selection runs its handler
    // also when the list shows it already (the unit pair's clears the set range on the page).
    void selectQuickSetModes();
    // The quick set's set range (20 to 200 in the first unit, which the second follows) and
    // one turn to each point, typed into the boxes in calibration mode.
    void showQuickSetCalibration();
    // Fills the calibration-mode list again (a new language): the mode chosen stays chosen
    // without its handler, and only the texts of its steps follow the language, so that a
    // calibration under way keeps everything it shows; a list with no mode yet takes the
    // first through Donne_ListeCalibration.
    void refillCalibrationList();
    void ModeCalibration_Click();
    // The numbers of turns x gear ratio of the static calibration, low then high; nothing,
    // with one box saying why, when a turns box holds no number the device takes or the set
    // range is not in order.
    std::optional<TurnsToSend> turnsToSend();
    // Keeps the gear ratio in config.xml and sends the numbers of turns to the low and high
    // points (static calibration). False when the request failed.
    bool EcritToursPoints(const TurnsToSend& turns);
    // True when both set-range boxes of the second unit hold numbers.
    bool VerifiePointsEtalonnage();

    // ---- Teaching the points and motor jog ---------------------------------------------------
    void EtalonnagePointBas_Click();
    void EtalonnagepointHaut_Click();
    void MoteurPlus_Click();
    void MoteurMoins_Click();
    void ArretMoteur_Click();

    // ---- Set range ---------------------------------------------------------------------------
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
    // The set-range block and the times from the page; nothing, with one box saying why, when
    // an entry cannot go to the device.
    std::optional<SetRangeToWrite> setRangeToWrite();
    // Writes the set-range block, the times and the dead band. False when the dead band cannot
    // be converted or an exchange failed (after its one box).
    bool EcritPlageReglage(const SetRangeToWrite& setRange);

    // ---- Units and product table -------------------------------------------------------------
    // Fills ListeUnites and TableUnites; the caller selects an item afterwards.
    void Donne_ListeUnites();
    void ListeUnites_Click();
    // Loads the product table file beside the program into TableIdProduits and ListID.
    void ChargeTableIdProduits();
    // The ListID index of the first product whose code is Code.
    std::optional<int> IndexIdProduit(int Code) const;
    // The product list's choice: description, unit pair and set-range ends of the product.
    void ListID_Click();

    // The set range in one unit of the chosen pair (index 1 the first unit, 0 the second), with
    // that unit's display format; nothing when a box holds no number or no pair is chosen.
    std::optional<SetRangeShown> shownInUnit(int index) override;

    // ---- The page's state ----------------------------------------------------------------------
    bool PointHaut = false; // high point taught in the calibration procedure
    bool PointBas = false;  // low point taught
    bool EtalonnageAnnule = false;
    // The set-range scale: mA = PenteEchelle x value + OrdonneeEchelle.
    double PenteEchelle = 0;
    double OrdonneeEchelle = 0;
    int CodeProduit = 0;
    int IndexFocus = 0;
    QVector<QStringList> TableIdProduits;

private:
    template <class T> T* make(const QString& name, QWidget* parent);
    DeviceSession& session();
    bool readSetRange(bool fromBlock);
    // The set-range boxes, the unit pair and the dead band (and the product, from blocks) of
    // the layout marker's generation; false when an exchange failed.
    bool setRangeFromBlock(std::uint8_t marker);
    bool setRangeFromBytes(std::uint8_t marker);
    SharedState& shared();
    void connectCalibrationHandlers();

    // The calibration controls as they stand outside calibration mode, or in it.
    void showCalibrationButtons(bool inCalibration);
    // The calibration-mode list's two entries, without its handler.
    void fillCalibrationList();
    // The captions of the two point steps and the guidance text of the mode, translated.
    void captionCalibrationSteps(bool dynamic);
    // The captions of the two point steps sized to the mode's controls beside them, with
    // their frames.
    void placeCalibrationSteps(bool dynamic);
    // Etalonnage_Click; stampSetRange: the set-range write's calibration stamp goes with it
    // (after an entry, or after the set range and before the read-back of a leave); planned:
    // what a leave sends, when the caller has planned it (otherwise the leave plans it).
    bool calibrationStep(bool stampSetRange, const std::optional<LeavePlan>& planned);
    bool calibrationRunning = false; // Etalonnage_Click is under way

    // PenteEchelle and OrdonneeEchelle of the set range low..high (4..20 mA).
    void computeScale(double low, double high);
    // The signal byte of a teach request for a set-range value, through the set-range scale
    // (PenteEchelle, OrdonneeEchelle, computed here); end: the signal end value used when the
    // set range or the value does not hold a number (4 or 20 mA).
    int teachSignal(const QString& value, int end);
    // Starts the motor in one direction; the stop button covers the button pressed.
    void jog(int direction, QPushButton* pressed);

    // Checks the edited box of a pair and converts its value into the partner box.
    void VerifieSaisie(int Index, const std::array<QLineEdit*, 2>& Boites);
    // The byte writes of the set-range block (bytes 72-81) from the page; nullopt, with a box
    // saying why, when a value is not a number, does not fit or no unit pair is selected.
    std::optional<QList<std::pair<int, int>>> setRangeWrites();
    // What leaving calibration mode sends: the turns of the static calibration, the set range
    // and the times; nothing when one of them cannot go to the device (one box says why).
    std::optional<LeavePlan> planLeave();
    bool turnsBoxAccepts(QLineEdit* box);
    void turnsBoxChange(QLineEdit* box);
    void markRefused(QLineEdit* box, const QString& why);
    void markAccepted(QLineEdit* box);
    // The table row the product list shows (row 0, the titles, when nothing is chosen).
    int chosenProductRow() const;

    PageHost& host;
    ConfigurationForSetRange* configurationPage = nullptr;
    DisplayForSetRange* displayPage = nullptr;
    AlarmsForSetRange* alarmsPage = nullptr;
};
