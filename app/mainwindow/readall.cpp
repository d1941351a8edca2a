// The read-all sequence: the device's identity and whole parameter memory into every page,
// with the set-range and high-point readers of both firmware generations.

#include "app/curve/courbe.h"
#include "app/decoders/firmwareversion.h"
#include "app/decoders/memorymap.h"
#include "app/decoders/readingfields.h"
#include "app/link/multiusb.h"
#include "app/mainwindow/mainscreen.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagehost.h"
#include "app/setrange/units.h"
#include "platform/ui/busypointer.h"
#include "platform/ui/desktop.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <functional>
#include <span>

void MainScreen::connectReadingHandlers() {
    connect(Lire, &QPushButton::clicked, this, &MainScreen::Lire_Click);
    for (int i : {0, 1})
        connect(configuration().choice[std::size_t(i)], &QRadioButton::toggled, this,
                [this, i](bool on) {
                    if (on)
                        choice_Click(i);
                });
}

bool MainScreen::Lire_Click() {
    // An error box runs a nested event loop; a second read-all from there would interleave
    // its exchanges with this one.
    if (readingAll)
        return false;
    const QScopedValueRollback running(readingAll, true);
    const LinkSequence sequence;
    const BusyPointer busy;

    // Values of another device must not stay beside this one's.
    if (pagesDevice != UsbId) {
        clearDeviceFields();
        pagesDevice = UsbId;
    }

    const bool read = readPages(true);
    // Whatever page is shown, the "Maintenance" page offers what this firmware takes.
    maintenancePage->showOutputCalibrationEntries(firmware::usesBlockReads(version_numerique));

    Donne_Resume(true);
    return read;
}

bool MainScreen::readPages(bool withCoefficient) {
    const std::function<void()> byteSteps[] = {
        [this] { LitNumeroSerie(); },
        [this] { LitCoefficientV2(0); },
        [this] { pagekit::readVersionOrTell(*this); },
        [this] { AfficheCompteursV2(); },
        [this] { LitDateModification(); },
        [this] { LitPlageReglage(); },
        [this] { LitPointHaut(); },
    };
    const std::function<void()> blockSteps[] = {
        [this] { LitNumeroSerieFast(); },      [this] { LitCoefficientV3(0); },
        [this] { LitVersionFast(); },          [this] { AfficheCompteursV3(false); },
        [this] { LitDateModificationFast(); }, [this] { LitPlageReglageFast(); },
        [this] { LitPointHautFast(); },
    };
    // The coefficient read is the second step of either list.
    constexpr std::size_t CoefficientStep = 1;
    // A device that stops answering ends the sequence at its first failed exchange: one
    // box, and no field takes a value that did not come from the device. A step that shows
    // nothing of a block whose reply came without its echo is no failed exchange (the link
    // took the reply, and no box was shown): the sequence goes on, so it asks the link.
    const std::span<const std::function<void()>> steps =
        firmware::usesBlockReads(version_numerique) ? std::span(blockSteps) : std::span(byteSteps);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (k == CoefficientStep && !withCoefficient)
            continue;
        steps[k]();
        if (device.linkFailed())
            return false;
    }
    return true;
}

void MainScreen::clearDeviceFields() {
    for (QLabel* label : {Version, NumeroSerie, DateModification})
        label->clear();
    display().clearStatistics();
    maintenancePage->clearValues();
    configurationPage->clearValues();
    alarmsPage->clearValues();
    setRange().clearValues();
    configurationPage->showLossOfSignal(memmap::withLossOfSignalAction(0, memmap::NoAction));
}

// Both set-range readers mask the curve's messages while they run (its scales pass through
// intermediate values), read the layout marker first and end with the curve.
void MainScreen::LitPlageReglageFast() {
    MessagesMasques = true;
    const auto unmask = qScopeGuard([this] { MessagesMasques = false; });
    const std::optional<std::uint8_t> marker = LitEEprom(memmap::SetRangeLayoutMarker);
    if (marker && setRangeFromBlock(*marker))
        setRange().showCurveScales();
}

void MainScreen::LitPlageReglage() {
    MessagesMasques = true;
    const auto unmask = qScopeGuard([this] { MessagesMasques = false; });
    const std::optional<std::uint8_t> marker = LitEEprom(memmap::SetRangeLayoutMarker);
    if (marker && setRangeFromBytes(*marker))
        setRange().showCurveScales();
}

bool MainScreen::setRangeFromBlock(std::uint8_t marker) {
    using namespace memmap;
    if (!LitEEpromFast(64, true, 20))
        return false;
    setRange().selectUnitPair(ImageEEprom[SetRangeUnitPair]);
    const int u = setRange().unitPair();
    // Without a pair no factor applies and the boxes keep their texts.
    if (const auto f = setRangeFactors(setRangeLayout(marker, true), u)) {
        const auto& format = TableUnites.format[std::size_t(u)];
        setRange().showSetRangeValue(true, 0, i16(ImageEEprom, SetRangeHighA), f->a, format[1]);
        setRange().showSetRangeValue(false, 0, i16(ImageEEprom, SetRangeLowA), f->a, format[1]);
        setRange().showSetRangeValue(true, 1, i16(ImageEEprom, SetRangeHighB), f->b, format[0]);
        setRange().showSetRangeValue(false, 1, i16(ImageEEprom, SetRangeLowB), f->b, format[0]);
    }

    // Bytes 0-1 come from the counter page's block read of this device.
    if (deadBandDevice == UsbId && !showDeadBand(i16(ImageEEprom, DeadBand)))
        return false;

    std::int32_t product = 0;
    if (!readInt(ProductCode, 2, false, product))
        return false;
    setRange().showProduct(product);
    AdapteChoixProduit();
    return true;
}

bool MainScreen::setRangeFromBytes(std::uint8_t marker) {
    using namespace memmap;
    // Selecting a unit pair writes 0 into the four boxes: every value is read before a pair
    // is selected, so that a device that stops answering leaves no zero it never sent.
    std::int32_t code = 0;
    if (!readInt(SetRangeUnitPair, 1, false, code))
        return false;
    // A code the list does not have leaves the selection as it is.
    const int selected =
        code >= 0 && code < setRange().unitPairCount() ? int(code) : setRange().unitPair();
    const SetRangeLayout layout = setRangeLayout(marker, false);

    if (layout != SetRangeLayout::Legacy) {
        const struct {
            bool high;
            int address;
            bool secondUnit;
        } fields[4] = {{true, SetRangeHighA, true},
                       {false, SetRangeLowA, true},
                       {true, SetRangeHighB, false},
                       {false, SetRangeLowB, false}};
        std::array<std::int32_t, 4> stored{};
        for (std::size_t k = 0; k < stored.size(); ++k)
            if (!readInt(fields[k].address, 2, false, stored[k]))
                return false;
        setRange().selectUnitPair(code);
        const int u = setRange().unitPair();
        if (const auto f = setRangeFactors(layout, u))
            for (std::size_t k = 0; k < stored.size(); ++k)
                setRange().showSetRangeValue(
                    fields[k].high, fields[k].secondUnit ? 0 : 1, stored[k],
                    fields[k].secondUnit ? f->a : f->b,
                    TableUnites.format[std::size_t(u)][fields[k].secondUnit ? 1 : 0]);
        std::int32_t deadBand = 0;
        return readInt(DeadBand, 2, false, deadBand) && showDeadBand(std::int16_t(deadBand));
    }

    // Legacy layout: one value pair in tenths, in the unit the legacy code names: 0 bar, 1
    // PSI (pair 1), 2 GPM (pair 0); 3 and 4 name pairs with nothing to fill.
    int pair = -1;
    int filled = -1;
    switch (selected) {
    case 0:
        pair = 1;
        filled = 0;
        break;
    case 1:
        pair = 1;
        filled = 1;
        break;
    case 2:
        pair = 0;
        filled = 1;
        break;
    default:
        setRange().selectUnitPair(code);
        return true;
    }
    std::int32_t high = 0, low = 0;
    if (!readInt(SetRangeHighA, 2, false, high) || !readInt(SetRangeLowA, 2, false, low))
        return false;
    setRange().selectUnitPair(code);
    setRange().selectUnitPair(pair);
    const QString& format = TableUnites.format[std::size_t(pair)][filled == 0 ? 1 : 0];
    setRange().showSetRangeValue(true, filled, high, 10, format);
    setRange().showSetRangeValue(false, filled, low, 10, format);
    // The filled boxes convert into the other unit.
    setRange().IndexFocus = filled;
    setRange().ValeurEtalonnageHaut_Change(filled);
    setRange().ValeurEtalonnageBas_Change(filled);
    return true;
}

void MainScreen::LitPointHautFast() {
    if (!LitEEpromFast(memmap::HighPointCount, true, 4)) {
        // Only a device that does not answer stops the live reading; a damaged reply does
        // not, here as in every earlier read.
        if (device.noReply())
            display().stopLiveReading();
        return;
    }
    const std::int32_t count = memmap::i32(ImageEEprom, memmap::HighPointCount);
    const bool brushless = configurationPage->isBrushless();
    setRange().showHighPointTurns(reading::highPointTurns(
        count, reading::gearRatio(brushless, firmware::usesBlockReads(version_numerique)),
        !brushless));
}

void MainScreen::LitPointHaut() {
    std::int32_t count = 0;
    if (!readInt(memmap::HighPointCount, 4, false, count)) {
        if (device.noReply())
            display().stopLiveReading();
        return;
    }
    setRange().showHighPointTurns(reading::highPointTurns(
        count, reading::gearRatio(configurationPage->isBrushless(), false), false));
}
