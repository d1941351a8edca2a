// Fuzzes the version texts: the version record from a reply of the version request (input
// bytes 1-4, after the echo) and from device memory bytes 32-35, its label, number and flags,
// the product name of its type and the page layout by type. No crash; the label reads
// "(type) major.minor" with the minor as the record stores it; for a record as firmware writes
// it (minor units below 10 after its tens, or the whole minor in the units byte) the number is
// major x 100 + the label's minor and the flags agree with the thresholds on that number.

#include "app/basics/devicetypes.h"
#include "app/decoders/firmwareversion.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkRecord(const VersionEquipement& v) {
    const QString label = versionLabel(v);
    const QString head = QStringLiteral("(%1) %2.").arg(v.type).arg(v.major);
    check(label.startsWith(head));
    const QString minor = label.mid(head.size());
    check(minor == (v.units >= 10 ? QString::number(v.units)
                                  : QString::number(v.tens) + QString::number(v.units)));
    check(minorNumber(v) == minor.toInt());
    const double number = versionNumber(v);
    check(number == v.major * 100 + v.tens * 10 + v.units);

    const int sup160 = versionSup160(v);
    const int sup197 = versionSup197(v);
    check((sup160 == 0 || sup160 == 1) && (sup197 == 0 || sup197 == 1));
    const bool asWritten = (v.tens <= 9 && v.units <= 9) || (v.tens == 0 && v.units >= 10);
    if (asWritten && minorNumber(v) <= 99) {
        check(number == v.major * 100 + minorNumber(v));
        check(sup197 == (number >= 197 ? 1 : 0));
        if (v.major >= 1)
            check(sup160 == (number >= 160 ? 1 : 0));
        check(!firmware::refusedUntilUpdated(number) ||
              (firmware::usesBlockReads(number) && !firmware::needsUpdate(number)));
    }

    const QString name = NomEquipement(v.type);
    check(NomEquipement(v.type, true) == name || v.type == 1 || v.type == 19 || v.type == 20);
    check(name.isEmpty() == (v.type == 14));
    const ConfigurationLayout fast = configurationLayout(v.type, false);
    const ConfigurationLayout request = configurationLayout(v.type, true);
    check(fast.textChoice2Visible.has_value() && !*fast.textChoice2Visible);
    check(request.textChoice2Visible.has_value() == (v.type != TYPE_TARVIX_34));
    check(fast.brushless == request.brushless &&
          fast.brushless == brushlessForType(v.type).value_or(false));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    // The reply: F0, major, type, units, tens.
    checkRecord(versionFromReply(data[1], data[2], data[3], data[4]));
    // Device memory from byte 32 on: type, major, tens, units.
    if (size >= 36)
        checkRecord(VersionEquipement{data[32], data[33], data[34], data[35]});
    return 0;
}
