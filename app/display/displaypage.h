#pragma once
// DisplayPage, the "Display" page: the live values and their polling, the override set point
// and the end-of-course switch, the legend of the curve, the configuration summary and the
// statistics frame. It is the tab's page widget; the window reaches it through display().
// The curve on it is the window's (PageHost::curve()).

#include "app/pagekit/pagelinks.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>

class DeviceSession;
class PageHost;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class DisplayPage : public QWidget, public DisplayForSetRange {
public:
    explicit DisplayPage(PageHost& host);

    // The pages its live reading takes something of, wired by the window before build().
    void setSetRange(SetRangeForDisplay& page) { setRangePage = &page; }
    void setConfiguration(ConfigurationForDisplay& page) { configurationPage = &page; }

    // The page's controls in their place of the window's control order: the position frame
    // comes before the curve, which the window creates on the page, the rest after it, and the
    // page's timers after the last page.
    void buildPositionFrame();
    void build();
    void buildTimers();
    void connectHandlers();

    // ---- Controls ------------------------------------------------------------------------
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

    QTimer* TimerLecture = nullptr;  // live reading, 1000 ms
    QTimer* TimerOverRide = nullptr; // override re-send, 1000 ms

    // ---- State ---------------------------------------------------------------------------
    double Position = 0; // last live signal value, mA
    // The random set-point test (the configuration key TestRandom) and its tick count.
    bool ModeTestRandom = false;
    int CompteurTestRandom = 0;

    // ---- What the window asks of the page -------------------------------------------------
    // The statistics frame: motor commands and their durations, temperatures, end-of-course
    // counts and extra tops.
    void showCommandCounts(std::int32_t count, std::int32_t total);
    void showTemperatures(int rawMax, int rawMin, bool tenths);
    void showEndOfCourse(std::int16_t low, std::int16_t high, std::int16_t extraTops);
    // The end-of-course counts exist from firmware 1.60.
    void showEndOfCourseCounts(bool shown);
    // Empties the statistics (no device shown).
    void clearStatistics();
    // The legend of the curve's bands, shown with the curve on this page only.
    void showLegend(bool shown);
    // The captions of the input and output values, and the unit names of the position boxes.
    void captionSignals(const QString& input, const QString& output);
    void showUnitNames(const QString& first, const QString& second) override;
    // The summary's lines of this page (untranslated caption or key, value), and the summary
    // itself: blue when the values were just read from the device.
    QList<std::pair<QString, QString>> summaryLines() const;
    void showSummary(const QString& text, bool fromDevice);
    // The random set-point test on or off (at each activation); its tick count starts again.
    void setRandomTest(bool on);

    // ---- Handlers ------------------------------------------------------------------------
    // One live read: the input signal, the position output and the position in the set range
    // on this page and on the curve.
    void LitMesures();
    void LectureContinu_Click();
    void TimerLecture_Timer();
    // Clears LectureContinu, whose handler stops the polling; stops the timer itself when the
    // box was clear already.
    void stopLiveReading();
    // Stops every timer of the page that talks to the device (the live reading, the override
    // re-send) without a request: the window has been disconnected.
    void stopDeviceTimers();
    // Ends the override as the window leaves its device (a new connection, the firmware
    // update): the re-send stops at once and the box is unticked, which sends the cancel to the
    // device being left when it is connected and answered last.
    void endOverride();
    // Forgets what the page shows of the device read before (the live values, the override),
    // sending nothing: the window addresses another device already.
    void clearValues();

    void CheckOveride_Click();
    void TimerOverRide_Timer();
    void ValeurSetPoint_Change();
    void EndOfCourseOff_Click();
    void EndOfCourseOn_Click();
    // Sends the set point of ValeurSetPoint when it is a number (clamped to 0..20 mA, the box
    // showing the clamped value): whether the device answered. Nothing, with the box red, when
    // it is not a number.
    std::optional<bool> sendSetPoint();

private:
    template <class T> T* make(const QString& name, QWidget* parent);
    DeviceSession& session();
    // What the unticked box's handler does with the device: the user's untick (and the
    // timer's, whose set point stopped being a number) cancels the override there; the
    // program's untick of a tick refused for its set point has nothing to cancel; an override
    // left with its device is not sent to the next.
    enum class Untick { Cancel, Refused, Left };
    void untickOverride(Untick how);

    PageHost& host;
    SetRangeForDisplay* setRangePage = nullptr;
    ConfigurationForDisplay* configurationPage = nullptr;
    std::mt19937 randomSetPoints;
    Untick untick = Untick::Cancel;
};
