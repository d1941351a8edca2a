// The set range and the turns to the high point as the read-all sequence reads them: byte
// reads below firmware 3.00, block reads from 3.00, each layout by its marker.

#include "app/setrange/setrangepage.h"

#include "app/decoders/firmwareversion.h"
#include "app/decoders/memorymap.h"
#include "app/decoders/readingfields.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/sharedstate.h"
#include "app/session/devicesession.h"

#include <QScopeGuard>

#include <array>

bool SetRangePage::LitPlageReglageFast() {
    return readSetRange(true);
}

bool SetRangePage::LitPlageReglage() {
    return readSetRange(false);
}

// Both set-range readers mask the curve's messages while they run (its scales pass through
// intermediate values), read the layout marker first and end with the curve.
bool SetRangePage::readSetRange(bool fromBlock) {
    shared().MessagesMasques = true;
    const auto unmask = qScopeGuard([this] { shared().MessagesMasques = false; });
    const std::optional<std::uint8_t> marker = session().LitEEprom(memmap::SetRangeLayoutMarker);
    if (!marker || !(fromBlock ? setRangeFromBlock(*marker) : setRangeFromBytes(*marker)))
        return false;
    showCurveScales();
    return true;
}

bool SetRangePage::setRangeFromBlock(std::uint8_t marker) {
    using namespace memmap;
    if (session().LitEEpromFast(64, true, 20) != DeviceSession::BlockRead::Copied)
        return false;
    const auto& image = session().ImageEEprom;
    selectUnitPair(image[SetRangeUnitPair]);
    const int u = unitPair();
    // Without a pair no factor applies and the boxes keep their texts.
    if (const auto f = setRangeFactors(setRangeLayout(marker, true), u)) {
        const auto& format = shared().TableUnites.format[std::size_t(u)];
        showSetRangeValue(true, 0, i16(image, SetRangeHighA), f->a, format[1]);
        showSetRangeValue(false, 0, i16(image, SetRangeLowA), f->a, format[1]);
        showSetRangeValue(true, 1, i16(image, SetRangeHighB), f->b, format[0]);
        showSetRangeValue(false, 1, i16(image, SetRangeLowB), f->b, format[0]);
    }

    // Bytes 0-1 come from the counter page's block read of this device.
    if (session().deadBandDevice == session().UsbId &&
        !configurationPage->showDeadBand(i16(image, DeadBand)))
        return false;

    std::int32_t product = 0;
    if (!session().readInt(ProductCode, 2, false, product))
        return false;
    showProduct(product);
    host.AdapteChoixProduit();
    return true;
}

bool SetRangePage::setRangeFromBytes(std::uint8_t marker) {
    using namespace memmap;
    // Selecting a unit pair writes 0 into the four boxes: every value is read before a pair
    // is selected, so that a device that stops answering leaves no zero it never sent.
    std::int32_t code = 0;
    if (!session().readInt(SetRangeUnitPair, 1, false, code))
        return false;
    // A code the list does not have leaves the selection as it is.
    const int selected = code >= 0 && code < unitPairCount() ? int(code) : unitPair();
    const SetRangeLayout layout = setRangeLayout(marker, false);
    const auto& formats = shared().TableUnites.format;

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
            if (!session().readInt(fields[k].address, 2, false, stored[k]))
                return false;
        selectUnitPair(code);
        const int u = unitPair();
        if (const auto f = setRangeFactors(layout, u))
            for (std::size_t k = 0; k < stored.size(); ++k)
                showSetRangeValue(fields[k].high, fields[k].secondUnit ? 0 : 1, stored[k],
                                  fields[k].secondUnit ? f->a : f->b,
                                  formats[std::size_t(u)][fields[k].secondUnit ? 1 : 0]);
        std::int32_t deadBand = 0;
        return session().readInt(DeadBand, 2, false, deadBand) &&
               configurationPage->showDeadBand(std::int16_t(deadBand));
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
        selectUnitPair(code);
        return true;
    }
    std::int32_t high = 0, low = 0;
    if (!session().readInt(SetRangeHighA, 2, false, high) ||
        !session().readInt(SetRangeLowA, 2, false, low))
        return false;
    selectUnitPair(code);
    selectUnitPair(pair);
    const QString& format = formats[std::size_t(pair)][filled == 0 ? 1 : 0];
    showSetRangeValue(true, filled, high, 10, format);
    showSetRangeValue(false, filled, low, 10, format);
    // The filled boxes convert into the other unit.
    IndexFocus = filled;
    ValeurEtalonnageHaut_Change(filled);
    ValeurEtalonnageBas_Change(filled);
    return true;
}

bool SetRangePage::LitPointHautFast() {
    if (session().LitEEpromFast(memmap::HighPointCount, true, 4) !=
        DeviceSession::BlockRead::Copied)
        return false;
    const std::int32_t count = memmap::i32(session().ImageEEprom, memmap::HighPointCount);
    const bool brushless = configurationPage->isBrushless();
    showHighPointTurns(reading::highPointTurns(
        count, reading::gearRatio(brushless, firmware::usesBlockReads(session().version_numerique)),
        !brushless));
    return true;
}

bool SetRangePage::LitPointHaut() {
    std::int32_t count = 0;
    if (!session().readInt(memmap::HighPointCount, 4, false, count))
        return false;
    showHighPointTurns(reading::highPointTurns(
        count, reading::gearRatio(configurationPage->isBrushless(), false), false));
    return true;
}
