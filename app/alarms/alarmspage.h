#pragma once
// AlarmsPage, the "Alarms" page: the high and low thresholds with their hysteresis and
// directions, their write to the device, their marks on the curve and the legend icons, and
// the relay output tests. It is the tab's page widget; the window reaches it through alarms().

#include "app/pagekit/pagelinks.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <utility>

class IconeSeuil;
class DeviceSession;
class PageHost;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class AlarmsPage : public QWidget, public AlarmsForSetRange {
public:
    explicit AlarmsPage(PageHost& host);

    // Creates the page's controls, in their place of the window's control order, and
    // connects their handlers.
    void build();

    // ---- Controls ------------------------------------------------------------------------
    QLabel* Label14 = nullptr; // "High threshold (%)"
    QLineEdit* ValeurSeuilHaut = nullptr;
    QLabel* LabelValeurHysHaut = nullptr;
    QLineEdit* ValeurHysHaut = nullptr;
    QCheckBox* SeuilAlarmeHaute = nullptr;
    QLabel* Label15 = nullptr; // "Low threshold (%)"
    QLineEdit* ValeurSeuilBas = nullptr;
    QLabel* LabelValeurHysBas = nullptr;
    QLineEdit* ValeurHysBas = nullptr;
    QCheckBox* SeuilAlarmeBasse = nullptr;
    QLabel* LabelHysteresys = nullptr;
    IconeSeuil* IconeSeuilHaut = nullptr; // legend icons (the curve has its own)
    IconeSeuil* IconeSeuilBas = nullptr;
    QPushButton* Calibration = nullptr;
    QFrame* ShapeCalibration = nullptr;
    QLabel* Label18 = nullptr; // "Relay outputs 1 and 2"
    QPushButton* Sortie1 = nullptr;
    QPushButton* Sortie2 = nullptr;

    // ---- What the window asks of the page -------------------------------------------------
    // The alarm bytes 26-30 as read: high and low thresholds, direction bits, high and low
    // hysteresis.
    void showAlarms(const std::array<std::uint8_t, 5>& bytes26to30);
    // The quick set's alarm values, shown on the page only.
    void showQuickSetAlarms();
    // Empties the threshold and hysteresis boxes (no device shown).
    void clearValues();
    // The summary's lines of this page: untranslated caption, value.
    QList<std::pair<QString, QString>> summaryLines() const;
    // Places the write button's frame shape of the calibration steps.
    void placeFrameShapes();
    // Both relay outputs taken as off (the window's start).
    void resetRelayTests();

    // ---- Handlers ------------------------------------------------------------------------
    // The thresholds, their directions and hysteresis on the curve and the legend icons. A
    // threshold box that holds no per-cent value (0-100) is emptied and nothing is drawn.
    void PositionneSeuil() override;
    // Writes the alarm bytes; a value outside its entry range stops it before any write.
    void Calibration_Click();
    // One relay output test each: flips its state and sends it.
    void Sortie1_Click();
    void Sortie2_Click();
    void SeuilAlarmeHaute_Click();
    void SeuilAlarmeBasse_Click();
    void ValeurSeuilHaut_Change();
    void ValeurSeuilBas_Change();
    void ValeurHysHaut_Change();
    void ValeurHysBas_Change();
    void ValeurSeuilHaut_Validate(bool& Cancel);
    void ValeurSeuilBas_Validate(bool& Cancel);
    void ValeurHysHaut_Validate(bool& Cancel);
    void ValeurHysBas_Validate(bool& Cancel);

    bool EtatSortie1 = false;
    bool EtatSortie2 = false;

private:
    template <class T> T* make(const QString& name, QWidget* parent);
    DeviceSession& session();
    void connectHandlers();
    // The entry check of a threshold or hysteresis box; on success the curve follows, a
    // typed value out of range puts it back at the values last accepted.
    void alarmEntryChanged(QLineEdit* box, double max);
    void validateEntry(QLineEdit* box, double max, bool& Cancel);
    void showAcceptedThresholds();
    // The caption of a threshold or hysteresis box, as shown.
    QString captionOf(const QLineEdit* box) const;
    void toggleRelayTest(bool& state, int output);

    PageHost& host;
    // The text each threshold and hysteresis box last held as an accepted whole: put there
    // by the program, or typed and left within its range.
    std::map<const QLineEdit*, QString> acceptedText;
};
