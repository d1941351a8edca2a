// Calibration coefficients 0-5 and the device float layouts.

#include "app/decoders/devicefloat.h"
#include "app/decoders/firmwareversion.h"
#include "app/decoders/memorymap.h"
#include "app/session/devicesession.h"

namespace {

float coefficientValue(memmap::Bytes bytes, int width, bool ieeeLayout) {
    if (width == 2)
        return float(memmap::i16(bytes, 0));
    return deviceFloat({bytes[0], bytes[1], bytes[2], bytes[3]}, ieeeLayout);
}

} // namespace

float DeviceSession::LitCoefficientV3(int numero) {
    const auto field = memmap::coefficientField(numero);
    if (!field)
        return 0;
    if (LitEEpromFast(field->address, true, field->width) != field->width)
        return 0;
    return coefficientValue(memmap::Bytes(ImageEEprom).subspan(std::size_t(field->address)),
                            field->width, firmware::coefficientsInIeee(VersionSup160));
}

float DeviceSession::LitCoefficientV2(int numero) {
    const auto field = memmap::coefficientField(numero);
    if (!field)
        return 0;
    std::array<std::uint8_t, 4> bytes{};
    // A byte that did not arrive makes no coefficient.
    if (!readBytes(field->address, field->width, false, bytes))
        return 0;
    return coefficientValue(bytes, field->width, firmware::coefficientsInIeee(VersionSup160));
}
