// The "Display" page: its controls, the live reading (the polling once a second while
// LectureContinu is ticked and the live read), the override set point re-sent every second
// while it is active, the end-of-course detection switch, the curve's legend, the summary and
// the statistics frame.

#include "app/display/displaypage.h"

#include "app/basics/bytepacking.h"
#include "app/curve/courbe.h"
#include "app/decoders/firmwareversion.h"
#include "app/decoders/livevalues.h"
#include "app/decoders/memorymap.h"
#include "app/decoders/readingfields.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagecontrols.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/sharedstate.h"
#include "app/protocol/protocol.h"
#include "app/session/devicesession.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/busypointer.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <span>

using pagekit::place;

namespace {
// Every 11th tick with the override box ticked brings a new random set point.
constexpr int RandomTestTicks = 10;

constexpr double SetPointMin = 0;  // mA, the widest set point sent
constexpr double SetPointMax = 20; // mA
constexpr double SetPointAdvisedMin = 4;
constexpr int CancelSetPoint = -1;

void swatch(QFrame* shape, const QColor& colour) {
    shape->setFrameShape(QFrame::Box);
    shape->setAutoFillBackground(true);
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, colour);
    shape->setPalette(palette);
}

// Runs handler once after every change of box's state, however it came. stateChanged alone
// misses a change that a handler makes while the box is being clicked (a handler that unticks
// its own box): the box raises stateChanged neither for it nor for the user's next tick,
// which would be lost. toggled alone misses the grayed state.
void onStateChange(QCheckBox* box, QObject* context, const std::function<void()>& handler) {
    const auto handled = std::make_shared<Qt::CheckState>(box->checkState());
    const auto changed = [box, handled, handler] {
        if (box->checkState() == *handled)
            return;
        *handled = box->checkState();
        handler();
    };
    QObject::connect(box, &QCheckBox::stateChanged, context, changed);
    QObject::connect(box, &QCheckBox::toggled, context, changed);
}

} // namespace

DisplayPage::DisplayPage(PageHost& host) : host(host) {}

DeviceSession& DisplayPage::session() {
    return host.session();
}

template <class T> T* DisplayPage::make(const QString& name, QWidget* parent) {
    return pagekit::make<T>(host, name, parent);
}

void DisplayPage::buildPositionFrame() {
    Frame4 = place(make<QGroupBox>(QStringLiteral("Frame4"), this), 10, 2, 548, 68);
    Frame4->setTitle(QStringLiteral("Position"));
    const int positionX[4] = {8, 0, 76, 140};
    const char* positionCaption[4] = {"Input (mA)", "", "Output ", "mA"};
    for (int i = 0; i < 4; ++i) {
        LabelPosition[i] = make<QLabel>(QStringLiteral("LabelPosition"), Frame4);
        LabelPosition[i]->setText(QString::fromLatin1(positionCaption[i]));
        place(LabelPosition[i], positionX[i], i == 3 ? 44 : 20, i == 3 ? 24 : 66, 18);
    }
    const int valueX[3] = {8, 0, 76};
    for (int i = 0; i < 3; ++i)
        ValeurPosition[i] =
            place(make<QLineEdit>(QStringLiteral("ValeurPosition"), Frame4), valueX[i], 40, 60, 22);
    // They show what the device measured: never typed over.
    for (QLineEdit* box : ValeurPosition)
        box->setReadOnly(true);
    // Index 1 of the position arrays has no role.
    LabelPosition[1]->hide();
    ValeurPosition[1]->hide();
    for (int i : {1, 0}) {
        const int x = i == 1 ? 200 : 350;
        ValeurSortie[i] =
            place(make<QLineEdit>(QStringLiteral("ValeurSortie"), Frame4), x, 40, 80, 22);
        ValeurSortie[i]->setReadOnly(true);
        LabelUniteSortie[i] =
            place(make<QLabel>(QStringLiteral("LabelUniteSortie"), Frame4), x + 84, 44, 60, 18);
    }
}

void DisplayPage::build() {
    // The legend of the curve's bands lies below it.
    const QColor legend[3] = {QColor(0, 192, 192), QColor(255, 128, 0), QColor(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        Shapecourbe[i] =
            place(make<QFrame>(QStringLiteral("Shapecourbe"), this), 20 + 175 * i, 395, 16, 12);
        swatch(Shapecourbe[i], legend[i]);
    }
    Labelalarmebasse =
        place(make<QLabel>(QStringLiteral("Labelalarmebasse"), this), 40, 392, 150, 18);
    Labelalarmebasse->setText(QStringLiteral("Low alarm span"));
    Labelhysteresis =
        place(make<QLabel>(QStringLiteral("Labelhysteresis"), this), 215, 392, 150, 18);
    Labelhysteresis->setText(QStringLiteral("Hysteresys"));
    Labelalarmehaute =
        place(make<QLabel>(QStringLiteral("Labelalarmehaute"), this), 390, 392, 160, 18);
    Labelalarmehaute->setText(QStringLiteral("High alarm span"));

    LeResume = place(make<QPlainTextEdit>(QStringLiteral("LeResume"), this), 10, 416, 548, 165);
    LeResume->setReadOnly(true);

    LectureContinu =
        place(make<QCheckBox>(QStringLiteral("LectureContinu"), this), 575, 8, 250, 22);
    LectureContinu->setText(QStringLiteral("Lecture en continu"));
    CheckOveride = place(make<QCheckBox>(QStringLiteral("CheckOveride"), this), 575, 36, 280, 22);
    CheckOveride->setText(QStringLiteral("Override Setpoint Activated (mA)"));
    ValeurSetPoint =
        place(make<QLineEdit>(QStringLiteral("ValeurSetPoint"), this), 860, 36, 70, 22);
    LabelWarning = place(make<QLabel>(QStringLiteral("LabelWarning"), this), 575, 62, 440, 36);
    LabelWarning->setWordWrap(true);
    LabelWarning->setText(
        QStringLiteral("Warning: the override set point replaces the command signal."));
    EndOfCourseOn =
        place(make<QPushButton>(QStringLiteral("EndOfCourseOn"), this), 575, 102, 205, 28);
    EndOfCourseOn->setText(QStringLiteral("End of Course Enabled"));
    EndOfCourseOff =
        place(make<QPushButton>(QStringLiteral("EndOfCourseOff"), this), 790, 102, 205, 28);
    EndOfCourseOff->setText(QStringLiteral("End of Course Disabled"));

    Frame6 = place(make<QGroupBox>(QStringLiteral("Frame6"), this), 575, 140, 440, 182);
    Frame6->setTitle(QStringLiteral("Statistics"));
    const auto row = [this](QLabel*& caption, const QString& captionName, const QString& text,
                            QLabel*& value, const QString& valueName, int y) {
        caption = place(make<QLabel>(captionName, Frame6), 10, y, 225, 18);
        caption->setText(text);
        value = place(make<QLabel>(valueName, Frame6), 240, y, 190, 18);
        value->setText(QStringLiteral("0"));
    };
    row(Label17, QStringLiteral("Label17"), QStringLiteral("Nbr de commande moteur"),
        NbCommandesMoteur, QStringLiteral("NbCommandesMoteur"), 22);
    row(LabelDureeCommande, QStringLiteral("LabelDureeCommande"),
        QStringLiteral("Durée totale de commande"), DureeTotaleCommande,
        QStringLiteral("DureeTotaleCommande"), 44);
    row(Labeldureemoyenne, QStringLiteral("Labeldureemoyenne"),
        QStringLiteral("Durée moyenne de commande"), DureeMoyenne, QStringLiteral("DureeMoyenne"),
        66);
    row(Label8, QStringLiteral("Label8"), QStringLiteral("°C Max"), TempMax,
        QStringLiteral("TempMax"), 88);
    row(labelTempMin, QStringLiteral("labelTempMin"), QStringLiteral("°C Min"), TempMin,
        QStringLiteral("TempMin"), 110);
    row(LabelFinDeCourse, QStringLiteral("LabelFinDeCourse"), QStringLiteral("Nb. EoC (L/H)"),
        LabelNbFDC, QStringLiteral("LabelNbFDC"), 132);
    LabelNbFDC->setText(QStringLiteral("0 / 0"));
    LabelExtraTops =
        place(make<QLabel>(QStringLiteral("LabelExtraTops"), Frame6), 10, 154, 420, 18);
    LabelExtraTops->setText(QStringLiteral("extra tops = 0"));
}

void DisplayPage::buildTimers() {
    TimerLecture = new QTimer(this);
    host.registerControl(TimerLecture, QStringLiteral("TimerLecture"));
    TimerLecture->setInterval(1000);
    TimerOverRide = new QTimer(this);
    host.registerControl(TimerOverRide, QStringLiteral("TimerOverRide"));
    TimerOverRide->setInterval(1000);
}

void DisplayPage::connectHandlers() {
    // The handler follows every change of the box, by the user or by code.
    onStateChange(LectureContinu, this, [this] { LectureContinu_Click(); });
    connect(TimerLecture, &QTimer::timeout, this, &DisplayPage::TimerLecture_Timer);
    onStateChange(CheckOveride, this, [this] { CheckOveride_Click(); });
    connect(TimerOverRide, &QTimer::timeout, this, &DisplayPage::TimerOverRide_Timer);
    connect(ValeurSetPoint, &QLineEdit::textChanged, this, &DisplayPage::ValeurSetPoint_Change);
    connect(EndOfCourseOn, &QPushButton::clicked, this, &DisplayPage::EndOfCourseOn_Click);
    connect(EndOfCourseOff, &QPushButton::clicked, this, &DisplayPage::EndOfCourseOff_Click);
}

// ---- What the window asks of the page ------------------------------------------------------

void DisplayPage::showCommandCounts(std::int32_t count, std::int32_t total) {
    NbCommandesMoteur->setText(QString::number(count));
    DureeTotaleCommande->setText(QString::number(total));
    DureeMoyenne->setText(reading::meanDurationText(count, total));
}

void DisplayPage::showTemperatures(int rawMax, int rawMin, bool tenths) {
    TempMax->setText(reading::temperatureText(reading::temperatureCelsius(rawMax, tenths)));
    TempMin->setText(reading::temperatureText(reading::temperatureCelsius(rawMin, tenths)));
}

void DisplayPage::showEndOfCourse(std::int16_t low, std::int16_t high, std::int16_t extraTops) {
    LabelNbFDC->setText(reading::endOfCourseText(low, high));
    LabelExtraTops->setText(reading::extraTopsText(extraTops));
}

void DisplayPage::showEndOfCourseCounts(bool shown) {
    LabelNbFDC->setVisible(shown);
}

void DisplayPage::clearStatistics() {
    for (QLabel* label : {NbCommandesMoteur, DureeTotaleCommande, DureeMoyenne, TempMax, TempMin,
                          LabelNbFDC, LabelExtraTops})
        label->clear();
}

void DisplayPage::showLegend(bool shown) {
    for (QFrame* shape : Shapecourbe)
        shape->setVisible(shown);
    Labelalarmebasse->setVisible(shown);
    Labelalarmehaute->setVisible(shown);
    Labelhysteresis->setVisible(shown);
}

void DisplayPage::captionSignals(const QString& input, const QString& output) {
    LabelPosition[0]->setText(input);
    LabelPosition[2]->setText(output);
}

void DisplayPage::showUnitNames(const QString& first, const QString& second) {
    LabelUniteSortie[0]->setText(second);
    LabelUniteSortie[1]->setText(first);
}

QList<std::pair<QString, QString>> DisplayPage::summaryLines() const {
    const auto yesNo = [this](bool yes) {
        return host.translated(yes ? QStringLiteral("Yes") : QStringLiteral("No"));
    };
    QList<std::pair<QString, QString>> lines{
        {LectureContinu->text(), yesNo(LectureContinu->checkState() != Qt::Unchecked)}};
    const bool forced = CheckOveride->checkState() == Qt::Checked;
    lines.append({CheckOveride->text(), yesNo(forced)});
    if (forced)
        lines.append({QStringLiteral("Override Setpoint (mA)"), ValeurSetPoint->text()});
    return lines;
}

void DisplayPage::showSummary(const QString& text, bool fromDevice) {
    QPalette palette = LeResume->palette();
    palette.setColor(QPalette::Text, fromDevice ? QColor(0, 0, 255) : QColor(0, 0, 0));
    LeResume->setPalette(palette);
    LeResume->setPlainText(text);
}

void DisplayPage::setRandomTest(bool on) {
    ModeTestRandom = on;
    CompteurTestRandom = 0;
}

// ---- Live reading --------------------------------------------------------------------------

void DisplayPage::stopLiveReading() {
    if (LectureContinu->checkState() != Qt::Unchecked)
        LectureContinu->setChecked(false);
    else
        TimerLecture->stop();
}

void DisplayPage::stopDeviceTimers() {
    stopLiveReading();
    TimerOverRide->stop();
}

void DisplayPage::LectureContinu_Click() {
    if (LectureContinu->checkState() == Qt::Checked) {
        // A click that arrives while another sequence holds the session (from the nested loop of
        // its box) leaves the reading to the first tick.
        if (!session().busy()) {
            const DeviceSession::Sequence sequence(session());
            // A device that does not answer is reported once: the reads stop at the first
            // failed exchange, and the first tick then finds no reply and stops the polling.
            host.readPages(false);
        }
        // A read above may have cleared the box (the high point that did not arrive); its own
        // run of this handler has stopped the timer then.
        if (LectureContinu->checkState() == Qt::Checked) {
            TimerLecture->start();
            if (ModeTestRandom)
                randomSetPoints.seed(std::uint32_t(platform::desktop().now().toMSecsSinceEpoch()) ^
                                     std::uint32_t(platform::desktop().monotonicMs()));
        }
    } else {
        TimerLecture->stop();
    }
    host.Donne_Resume(true);
}

void DisplayPage::TimerLecture_Timer() {
    // One exchange at a time: a tick that comes while another exchange or sequence runs (from
    // the nested loop of its box) is skipped; the next one reads.
    if (session().busy())
        return;
    const DeviceSession::Sequence sequence(session());

    if (session().noReply()) {
        stopLiveReading();
        return;
    }

    if (ModeTestRandom && CheckOveride->checkState() != Qt::Unchecked) {
        ++CompteurTestRandom;
        if (CompteurTestRandom > RandomTestTicks) {
            CompteurTestRandom = 0;
            const double r = std::uniform_real_distribution<double>(0, 1)(randomSetPoints);
            ValeurSetPoint->setText(QString::number(live::randomSetPoint(r)));
        }
    }

    LitMesures();
}

void DisplayPage::LitMesures() {
    const bool from300 = firmware::usesBlockReads(session().version_numerique);
    const std::span<const std::uint8_t> block(session().BlocTempsReel);

    // Firmware 3.00 sends the input on 0-20 mA, older firmware on the 4-20 mA span.
    if (session().LitBlocTempsReel())
        ValeurPosition[0]->setText(
            live::PourMilleVersmA(live::perMille(block, live::CommandInput), from300));
    if (session().noReply()) {
        stopLiveReading();
        return;
    }

    if (from300) {
        // After a damaged reply this is the position of the last block that arrived; before
        // any block of this device arrived there is none, and nothing new is shown.
        if (session().liveBlockDevice != session().UsbId)
            return;
        Position =
            textToNumber(live::PourMilleVersmA(live::perMille(block, live::PositionOutput), true))
                .value_or(0);
    } else {
        Octets raw;
        // A device that does not answer stops the reading; a damaged byte would make a wrong
        // position: this tick shows none.
        const auto failed = [this] {
            if (session().noReply())
                stopLiveReading();
        };
        for (int k = 0; k < 4; ++k) {
            const std::optional<std::uint8_t> byte = session().LitEEprom(memmap::LivePosition + k);
            if (!byte)
                return failed();
            raw.append(*byte);
        }
        // Without its coefficients the raw value means nothing.
        const std::optional<QString> milliamps =
            configurationPage->BrutVersBandeMorte(OctetsVersLong(raw), true);
        if (!milliamps)
            return failed();
        Position = std::fabs(textToNumber(*milliamps).value_or(0));
    }
    ValeurPosition[2]->setText(formatNumber(Position, QStringLiteral("0.00")));

    // The position in both units of the pair; a set range that holds no numbers leaves its
    // box as it was.
    for (int index : {1, 0}) {
        if (const std::optional<SetRangeShown> range = setRangePage->shownInUnit(index))
            ValeurSortie[std::size_t(index)]->setText(formatNumber(
                live::PositionVersPression(range->high, range->low, Position), range->format));
    }

    // The marker at the position in the second unit as shown.
    if (const std::optional<double> shown = textToNumber(ValeurSortie[0]->text()))
        host.curve().PositionnePosition(*shown);
}

// ---- Override set point and end of course --------------------------------------------------

std::optional<bool> DisplayPage::sendSetPoint() {
    const std::optional<double> value = textToNumber(ValeurSetPoint->text());
    if (!value) {
        setEntryBackground(*ValeurSetPoint, SaisieRefusee);
        host.showMessage(host.translated(QStringLiteral("La saisie n'est pas numérique")));
        return std::nullopt;
    }
    setEntryBackground(*ValeurSetPoint, SaisieAcceptee);
    host.showMessage(QString());
    double milliamps = *value;
    // The box shows what is sent; its change handler reports a value outside 4..20 mA.
    if (milliamps > SetPointMax) {
        milliamps = SetPointMax;
        ValeurSetPoint->setText(QStringLiteral("20"));
    } else if (milliamps < SetPointMin) {
        milliamps = SetPointMin;
        ValeurSetPoint->setText(QStringLiteral("0"));
    }
    return session().EnvoieForcage(FORCAGE_CONSIGNE, live::MAVersPourMille(milliamps, true));
}

void DisplayPage::CheckOveride_Click() {
    // The forcing request and its stamp: some thirty exchanges.
    const BusyPointer busy;
    bool stamp = false;
    if (CheckOveride->checkState() == Qt::Checked) {
        const std::optional<bool> setPoint = sendSetPoint();
        if (!setPoint) {
            // A ticked box with nothing sent would say an override runs. Unticking runs this
            // handler again, which rebuilds the summary and stamps.
            untickOverride(Untick::Refused);
            return;
        }
        stamp = *setPoint;
        // A device that did not answer gets no re-send; the box stays ticked.
        if (*setPoint || !session().noReply())
            TimerOverRide->start();
    } else if (untick == Untick::Cancel) {
        stamp = session().EnvoieForcage(FORCAGE_CONSIGNE, CancelSetPoint);
        TimerOverRide->stop();
    } else if (untick == Untick::Refused) {
        // Nothing was forced, so nothing is cancelled; the timer stays as it was.
        stamp = true;
    } else {
        TimerOverRide->stop();
    }
    host.Donne_Resume(false);
    // A forcing request that failed (no reply, or a damaged one on every attempt) is not
    // stamped: its one box tells the user.
    // The stamp is the handler's last exchange: a failure has nothing left to stop.
    if (stamp)
        static_cast<void>(session().EcritTraceEXT(memmap::StampOverride));
}

void DisplayPage::untickOverride(Untick how) {
    if (CheckOveride->checkState() == Qt::Unchecked)
        return;
    const QScopedValueRollback running(untick, how);
    CheckOveride->setChecked(false);
}

void DisplayPage::endOverride() {
    // Stopped first: no tick may send the set point while the window changes device.
    TimerOverRide->stop();
    untickOverride(session().bUsbConnected && !session().noReply() ? Untick::Cancel : Untick::Left);
}

void DisplayPage::clearValues() {
    for (QLineEdit* box : ValeurPosition)
        box->clear();
    for (QLineEdit* box : ValeurSortie)
        box->clear();
    Position = 0;
    untickOverride(Untick::Left);
}

void DisplayPage::TimerOverRide_Timer() {
    // One exchange at a time: a tick that comes while another exchange runs is skipped.
    if (session().busy())
        return;
    const DeviceSession::Sequence sequence(session());
    // Another exchange has found the device silent since the last tick.
    if (session().noReply()) {
        TimerOverRide->stop();
        return;
    }
    const std::optional<bool> sent = sendSetPoint();
    if (!sent) {
        // The box runs CheckOveride_Click, which cancels the override.
        if (CheckOveride->checkState() != Qt::Unchecked)
            CheckOveride->setChecked(false);
        else
            TimerOverRide->stop();
    } else if (!*sent && session().noReply()) {
        // A device that did not answer gets no more re-sends; the box stays ticked. A damaged
        // reply does not stop them.
        TimerOverRide->stop();
    }
}

void DisplayPage::ValeurSetPoint_Change() {
    if (host.ValideSaisie(ValeurSetPoint, SetPointAdvisedMin, SetPointMax))
        host.Donne_Resume(false);
}

void DisplayPage::EndOfCourseOff_Click() {
    session().endOfCourse(false);
}

void DisplayPage::EndOfCourseOn_Click() {
    session().endOfCourse(true);
}
