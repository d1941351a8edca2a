#pragma once
// Firmware version and identity: the version record VersionEquipement, its label and
// number, the version flags, the configuration-page layout by device type, and every
// version threshold of the program as one named predicate.

#include <QString>
#include <cstdint>
#include <optional>

struct VersionEquipement {
    int type = 0; // device type code (etype)
    int major = 0;
    int tens = 0;  // minor tens
    int units = 0; // minor units, or the whole minor when it is 10 or more
};

// The record from the reply of the version request: F0, major, type, units, tens.
VersionEquipement versionFromReply(std::uint8_t major, std::uint8_t type, std::uint8_t units,
                                   std::uint8_t tens);

// "(24) 3.11", "(6) 2.70": the caption of the label Version.
QString versionLabel(const VersionEquipement& v);
// version_numerique: major x 100 + tens x 10 + units (311, 270).
double versionNumber(const VersionEquipement& v);
// The value of the minor text of the label (11 for 3.11, 70 for 2.70, 5 for 3.05).
int minorNumber(const VersionEquipement& v);
// VersionSup160 and VersionSup197 after a successful read (1 or 0); -1 stands for a
// failed read.
int versionSup160(const VersionEquipement& v);
int versionSup197(const VersionEquipement& v);
constexpr int VersionUnknown = -1;

// Thresholds on VersionSup160 / VersionSup197.
namespace firmware {

// Calibration coefficients arrive as IEEE singles (Microchip layout below 1.60 and while
// the version is unknown).
constexpr bool coefficientsInIeee(int sup160) {
    return sup160 == 1;
}
// The Alarms page can be opened; the counter page reads blocks 0-19 and 21-30.
constexpr bool alarmsAvailable(int sup160) {
    return sup160 == 1;
}
// The configuration write needs a version read that succeeded.
constexpr bool versionKnown(int sup160) {
    return sup160 != VersionUnknown;
}
// Teach-point signal values travel in 0.1 mA instead of mA.
constexpr bool signalInTenthsOfMilliamp(int sup197) {
    return sup197 == 1;
}

// Thresholds on version_numerique.
// Below 2.70 the device needs a firmware update and answers only the old probe.
constexpr bool needsUpdate(double v) {
    return v < 270;
}
// From 3.00: block reads, LitVersionFast, live-values request, tenths for temperature and
// current, gear ratio 272, dead-band factor 177 and the other encodings of that generation.
constexpr bool usesBlockReads(double v) {
    return v >= 300;
}
// 3.00 to 3.10: refused by the connection dialog (update to 3.11 first).
constexpr bool refusedUntilUpdated(double v) {
    return v >= 300 && v < 311;
}
// From 3.01: action and rest times in the new encoding and range.
constexpr bool newTimeEncoding(double v) {
    return v >= 301;
}
// Firmware files for device type 24 must be 3.11 or later; for the others 2.70 or later.
constexpr double minimumFirmwareFile(int type) {
    return type == 24 ? 311 : 270;
}

} // namespace firmware

// What the configuration page shows for a device type.
struct ConfigurationLayout {
    bool brushless = false;
    bool texteSpringVisible = false;
    // nullopt: left as it is.
    std::optional<bool> textChoice2Visible;
    bool choiceVisible = false;
    bool listeVanneVisible = false;
};
// fromVersionRequest: the layout step of LitVersion, which leaves TextChoice2 as it is for
// type 24.
ConfigurationLayout configurationLayout(int etype, bool fromVersionRequest);

// Motor type from the type byte of a version reply: 6, 7 uncheck Brushless; 8, 9 check it;
// other types leave it.
std::optional<bool> brushlessForType(int type);
