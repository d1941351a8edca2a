#pragma once
// ConfigurationPage, the "Configuration" page: the loss-of-signal action, the motor's action
// and rest times, the dead band, the maximum motor current and their writes to the device, the
// brushless motor and its valve sizes, and the guidance texts and notes of the product. It is
// the tab's page widget; the window reaches it through configuration().

#include "app/pagekit/pagelinks.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

class PageHost;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class DeviceSession;
class TableTextBox;
struct ConfigurationLayout;

// Fixed catalogue keys, which are also the design captions of the valve data.
inline constexpr std::array<const char*, 4> QuelmKeys{"Lift mm", "Number of turn", "RPM or t/min",
                                                      "Stroke time"};
inline constexpr std::array<const char*, 3> LossOfSignalKeys{
    "Retour position 4 mA", "Reste en position", "Retour position 20 mA"};
inline constexpr std::array<const char*, 3> RangeActionKeys{"0-3600 secs", "0-3600 secs",
                                                            "(0.1-20 mA)"};

class ConfigurationPage : public QWidget,
                          public ConfigurationForSetRange,
                          public ConfigurationForDisplay {
public:
    explicit ConfigurationPage(PageHost& host);

    // The page it takes something of, wired by the window before build().
    void setSetRange(SetRangeForConfiguration& page) { setRangePage = &page; }

    // Creates the page's controls, in their place of the window's control order.
    void build();
    // Connects the handlers of the page's controls.
    void connectHandlers();
    // The designed guidance texts, until the catalogue's translations replace them.
    void showDesignedTexts(const QString& spring, const QString& notesTqv33,
                           const QString& notesBrushless);

    // ---- Controls ------------------------------------------------------------------------
    QGroupBox* FramePerteDeSignal = nullptr;
    std::array<QRadioButton*, 3> PerteSignal{};
    QGroupBox* FramePWM = nullptr; // "Motor": the action and rest times
    QLabel* LabeAction = nullptr;  // caption of ValeurAction, the action time
    QLineEdit* ValeurAction = nullptr;
    QLabel* LabelRepos = nullptr;
    QLineEdit* ValeurRepos = nullptr;
    std::array<QLabel*, 3> LabelRangeAction{}; // allowed ranges of the times and the dead band
    QLabel* LabelBandeMorte = nullptr;
    QLineEdit* BandeMorte = nullptr;
    QLabel* LabelDeadBand = nullptr;   // the dead band as read, in mA
    QLabel* Labelcourantmax = nullptr; // caption of ValeurCourantMax
    QLineEdit* ValeurCourantMax = nullptr;
    QPushButton* ProgrammerCourantMax = nullptr;
    QPushButton* Programmer = nullptr;
    QFrame* ShapeProgrammer = nullptr;
    QCheckBox* Brushless = nullptr;
    QComboBox* ListeVanne = nullptr;
    std::array<QLabel*, 4> LabelQuelm{}; // captions of the Quelm valve data (lift, turns, ...)
    std::array<QLabel*, 4> LabelvaleurQuelm{}; // the valve data of the ListeVanne choice
    QFrame* Shape4 = nullptr;                  // placeholder whose place texteSpring takes
    QPlainTextEdit* texteSpring = nullptr;
    TableTextBox* TextChoice2 = nullptr; // valve guidance table
    std::array<QRadioButton*, 2> choice{};
    std::array<QPlainTextEdit*, 2> ConfigurationNotes{};

    // ---- Handlers ------------------------------------------------------------------------
    // Writes the loss-of-signal action, the action and rest times and the dead band, stamps
    // the device and reads it back. A time its box refuses, or a gain that cannot convert
    // the dead band, stops it before anything is sent; the first exchange that fails ends it
    // after its one box. True once everything was written (and, outside the quick set, read
    // back).
    bool Programmer_Click();
    void ProgrammerCourantMax_Click();
    // Writes the action and rest times as planned by timesToWrite, after correcting the boxes
    // to them; false when a write failed.
    bool EcritTempsActionRepos(const TimesToWrite& times);
    // The raw dead band of a text in mA, with the device's gain and the minimum of the motor;
    // a replaced value is told unless the quick set runs. nullopt when an exchange failed or
    // the gain is not a number (told).
    std::optional<std::int16_t> BandeMorteVersBrut(const QString& texte);
    // The dead band in mA ("0.000") of a raw value; reads coefficients 0 and 1.
    std::optional<QString> BrutVersBandeMorte(double Brut, bool ModeOffset) override;
    // A raw dead band to bytes 0-1; false when an exchange failed.
    bool writeDeadBandBytes(std::int16_t raw);
    // The times of the boxes in the encoding of the firmware; a time that the encoding cannot
    // hold is told, and nothing is returned then.
    std::optional<TimesToWrite> timesToWrite() override;
    void ValeurAction_Change();
    void ValeurRepos_Change();
    void BandeMorte_Validate(bool& Cancel);
    void PerteSignal_Click(int Index);
    // The brushless motor: its valve data or the product's guidance, its configuration
    // notes; the choice is kept for the next start.
    void Brushless_Click();
    // The valve data of the chosen valve size.
    void ListeVanne_Click();
    // Selects a valve size as the program does: ListeVanne_Click runs, also when it was the
    // one selected.
    void selectValveSize(int index);
    // Checks or clears the brushless box; Brushless_Click follows a change.
    void setBrushless(bool checked);

    // ---- What the window and the device's readers show here ------------------------------
    bool isBrushless() const override;
    QString brushlessCaption() const;
    void showBrushlessChoice() override;
    // The first loss-of-signal option chosen, 3 when none is.
    int lossOfSignalAction() const override;
    // The dead band of its box as the device takes it; nothing (told) when it cannot be
    // converted or an exchange failed.
    std::optional<std::int16_t> deadBandToWrite() override;
    // Writes the times, then the dead band (the set-range write's end); false when a write
    // failed.
    bool writeTimesAndDeadBand(const TimesToWrite& times, std::int16_t deadBand) override;
    void showMaxCurrent(double milliamps);
    // The allowed ranges of the two times, of the encoding from firmware 3.01 or before it.
    void showTimeCaptions(bool newEncoding);
    // Times in plain seconds, with the captions of that encoding.
    void showPlainTimes(std::int32_t action, std::int32_t repos);
    // The times as stored, by the firmware's encoding and the encoding marker (byte 82): a
    // device that still holds plain seconds has them converted once; a conversion cut short
    // leaves the boxes empty and says so. False when a write of the conversion failed.
    bool showTimes(std::int16_t rawAction, std::int16_t rawRepos, std::uint8_t marker);
    // The loss-of-signal action of byte 23; both bits set select no option.
    void showLossOfSignal(std::uint8_t byte23);
    // A raw dead band in mA ("0.00"), also in the label of the value read; nothing when the
    // coefficients could not be read (false then).
    bool showDeadBand(std::int16_t raw) override;
    // Empties what the device gave the page.
    void clearValues();
    // The controls that depend on the device type.
    void applyLayout(const ConfigurationLayout& layout);
    // The valve data and the valve size list, shown or hidden.
    void showValveSizes(bool shown);
    // The guidance controls by product: the spring text for neither variant, the valve size
    // list for the Quelm variant; the guidance options hidden, the valve guidance table too
    // except on the Tarvix-34.
    void showProductLayout(bool quelm, bool tarvix34);
    // The Tarvix-34's valve guidance table for the chosen product, its option chosen again
    // (which runs its click); none: the table hidden. The spring text is hidden either way.
    void showGuidanceTable(const std::optional<QString>& table);
    // The guidance option Index chosen: the valve guidance table (1) or the spring text.
    void showGuidanceChoice(int Index);
    // The texts from the catalogue in the current language.
    void applyLanguage();
    void captionLossOfSignal();
    void placeFrameShapes();
    // The loss-of-signal action and the times the window starts with.
    void showStartValues();
    // The quick set's configuration: no action or rest time, 1 mA of dead band, stay in
    // position on loss of signal (its click runs also when it was chosen already).
    void showQuickSetConfiguration();
    // The page's lines of the configuration summary, with translated captions.
    QList<std::pair<QString, QString>> summaryLines() const;

private:
    void connectMotorVariantHandlers();
    bool migrateTimes(std::int16_t rawAction, std::int16_t rawRepos);
    // The entry check of a time box (ValideSaisie: a refused box shows why); least: the
    // shortest time other than 0 from firmware 3.01, which applies while an action time is set.
    bool timeBoxAccepted(QLineEdit* box, double least);
    // Both time boxes pass their entry checks; the first that does not is told in one box
    // that names it.
    bool timeBoxesAccepted();
    DeviceSession& session();
    template <class T> T* make(const QString& name, QWidget* parent);

    PageHost& host;
    SetRangeForConfiguration* setRangePage = nullptr;
    // The time captions show the ranges of firmware 3.01 and later (as the last read gave).
    bool timeCaptionsOfNewEncoding = false;
};
