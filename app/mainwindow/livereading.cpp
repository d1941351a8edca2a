// Live reading: the polling of the live values once a second while LectureContinu is ticked,
// the live read and its display, and the signal conversions of the main window.

#include "app/curve/courbe.h"
#include "app/link/general.h"
#include "app/link/multiusb.h"
#include "app/numbers/numbers.h"
#include "app/decoders/firmwareversion.h"
#include "app/decoders/livevalues.h"
#include "app/mainwindow/mainscreen.h"
#include "app/decoders/memorymap.h"
#include "platform/ui/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <cmath>
#include <functional>
#include <random>
#include <span>

namespace {
// Every 11th tick with the override box ticked brings a new random set point.
constexpr int RandomTestTicks = 10;
} // namespace

double MainScreen::PositionVersPression(double Max, double Min, double Position) {
    return live::PositionVersPression(Max, Min, Position);
}

QString MainScreen::PourMilleVersmA(double PourMille, bool ZeroVingt) {
    return live::PourMilleVersmA(PourMille, ZeroVingt);
}

std::int16_t MainScreen::MAVersPourMille(double Ma, bool ZeroVingt) {
    return live::MAVersPourMille(Ma, ZeroVingt);
}

void MainScreen::connectLiveHandlers() {
    // The handler follows every change of the box, by the user or by code.
    connect(LectureContinu, &QCheckBox::stateChanged, this, &MainScreen::LectureContinu_Click);
    connect(TimerLecture, &QTimer::timeout, this, &MainScreen::TimerLecture_Timer);
}

void MainScreen::stopLiveReading() {
    if (LectureContinu->checkState() != Qt::Unchecked)
        LectureContinu->setChecked(false);
    else
        TimerLecture->stop();
}

void MainScreen::LectureContinu_Click() {
    if (LectureContinu->checkState() == Qt::Checked) {
        // A click that arrives while another sequence holds the link (from the nested loop of
        // its box) leaves the reading to the first tick.
        if (!linkBusy()) {
            const LinkSequence sequence;
            const std::function<void()> byteSteps[] = {
                [this] { LitNumeroSerie(); },
                [this] {
                    // The version request shows no box of its own.
                    LitVersion();
                    if (linkFailed())
                        device.tellDeviceAbsent();
                },
                [this] { AfficheCompteursV2(); },
                [this] { LitDateModification(); },
                [this] { LitPlageReglage(); },
                [this] { LitPointHaut(); },
            };
            const std::function<void()> blockSteps[] = {
                [this] { LitNumeroSerieFast(); },      [this] { LitVersionFast(); },
                [this] { AfficheCompteursV3(false); }, [this] { LitDateModificationFast(); },
                [this] { LitPlageReglageFast(); },     [this] { LitPointHautFast(); },
            };
            // A device that does not answer is reported once: the reads stop at the first
            // failed exchange, and the first tick then finds TimeOut and stops the polling.
            const std::span<const std::function<void()>> steps =
                firmware::usesBlockReads(version_numerique) ? std::span(blockSteps)
                                                            : std::span(byteSteps);
            for (const auto& step : steps) {
                step();
                if (linkFailed())
                    break;
            }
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
    Donne_Resume(true);
}

void MainScreen::TimerLecture_Timer() {
    // One exchange at a time: a tick that comes while another exchange or sequence runs (from
    // the nested loop of its box) is skipped; the next one reads.
    if (linkBusy())
        return;
    const LinkSequence sequence;

    if (TimeOut) {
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

void MainScreen::LitMesures() {
    const bool from300 = firmware::usesBlockReads(version_numerique);
    const std::span<const std::uint8_t> block(BlocTempsReel);

    // Firmware 3.00 sends the input on 0-20 mA, older firmware on the 4-20 mA span.
    if (LitBlocTempsReel())
        ValeurPosition[0]->setText(
            PourMilleVersmA(live::perMille(block, live::CommandInput), from300));
    if (TimeOut) {
        stopLiveReading();
        return;
    }

    if (from300) {
        // After a damaged reply this is the position of the last block that arrived.
        Position = textToNumber(PourMilleVersmA(live::perMille(block, live::PositionOutput), true))
                       .value_or(0);
    } else {
        Octets raw;
        for (int k = 0; k < 4; ++k) {
            raw.append(LitEEprom(memmap::LivePosition + k));
            if (TimeOut) {
                stopLiveReading();
                return;
            }
            // A damaged byte would make a wrong position: this tick shows none.
            if (CrcError)
                return;
        }
        const QString milliamps = BrutVersBandeMorte(OctetsVersLong(raw), true);
        // Without its coefficients the raw value means nothing.
        if (TimeOut) {
            stopLiveReading();
            return;
        }
        if (CrcError)
            return;
        Position = std::fabs(textToNumber(milliamps).value_or(0));
    }
    ValeurPosition[2]->setText(formatNumber(Position, QStringLiteral("0.00")));

    // The position in both units of the pair; a set range that holds no numbers leaves its
    // box as it was.
    const int pair = setRange().ListeUnites->currentIndex();
    for (int index : {1, 0}) {
        const auto i = std::size_t(index);
        const std::optional<double> high = textToNumber(setRange().ValeurEtalonnageHaut[i]->text());
        const std::optional<double> low = textToNumber(setRange().ValeurEtalonnageBas[i]->text());
        if (!high || !low || pair < 0 || pair >= int(TableUnites.format.size()))
            continue;
        // Format column 0 is the first unit (index 1), column 1 the second (index 0).
        const QString& format = TableUnites.format[std::size_t(pair)][index == 1 ? 0 : 1];
        ValeurSortie[i]->setText(formatNumber(PositionVersPression(*high, *low, Position), format));
    }

    // The marker at the position in the second unit as shown.
    if (const std::optional<double> shown = textToNumber(ValeurSortie[0]->text()))
        Courbe->PositionnePosition(*shown);
}
