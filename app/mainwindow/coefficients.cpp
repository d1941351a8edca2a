// Calibration coefficients 0-5 and the device float layouts.

#include "app/mainwindow/devicefloat.h"
#include "app/mainwindow/firmwareversion.h"
#include "app/mainwindow/mainscreen.h"
#include "app/mainwindow/memorymap.h"

namespace {

// A width of 2 is a signed 16-bit integer; any other width takes four bytes in the device's float
// layout, so bytes must then hold at least four.
float coefficientValue(memmap::Bytes bytes, int width, bool ieeeLayout) {
    if (width == 2)
        return float(memmap::i16(bytes, 0));
    return deviceFloat({bytes[0], bytes[1], bytes[2], bytes[3]}, ieeeLayout);
}

} // namespace

float MainScreen::LitCoefficientV3(int numero) {
    const auto field = memmap::coefficientField(numero);
    if (!field)
        return 0;
    // The block read puts the field into ImageEEprom at its own address, where it is decoded
    // below; a short read gives 0, which a caller cannot tell from a coefficient of 0.
    if (LitEEpromFast(field->address, true, field->width) != field->width)
        return 0;
    return coefficientValue(memmap::Bytes(ImageEEprom).subspan(std::size_t(field->address)),
                            field->width, firmware::coefficientsInIeee(VersionSup160));
}

float MainScreen::LitCoefficientV2(int numero) {
    const auto field = memmap::coefficientField(numero);
    if (!field)
        return 0;
    // Four bytes fit the widest layout; with a width of 2 the last two stay 0 and are not decoded.
    std::array<std::uint8_t, 4> bytes{};
    for (int i = 0; i < field->width; ++i) {
        bytes[std::size_t(i)] = LitEEprom(field->address + i);
        // A byte that did not arrive makes no coefficient.
        if (TimeOut || CrcError)
            return 0;
    }
    return coefficientValue(bytes, field->width, firmware::coefficientsInIeee(VersionSup160));
}
