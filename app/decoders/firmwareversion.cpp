/*
 * Builds a version record from reply bytes and derives its label, comparable numbers, flags and
 * the page settings for a device type. The flags go through minorText, so they agree with the
 * label.
 */
#include "app/decoders/firmwareversion.h"

#include "app/basics/devicetypes.h"

VersionEquipement versionFromReply(std::uint8_t major, std::uint8_t type, std::uint8_t units,
                                   std::uint8_t tens) {
    // The reply has units before tens but the record has tens first; all are integers, so a swap
    // would compile unnoticed.
    return {type, major, tens, units};
}

namespace {

QString minorText(const VersionEquipement& v) {
    // Units of 10 or more already hold the whole minor: 70 gives "70", while tens 1 and units 1
    // give "11".
    if (v.units >= 10)
        return QString::number(v.units);
    return QString::number(v.tens) + QString::number(v.units);
}

} // namespace

QString versionLabel(const VersionEquipement& v) {
    return QStringLiteral("(%1) %2.%3").arg(v.type).arg(v.major).arg(minorText(v));
}

double versionNumber(const VersionEquipement& v) {
    return v.major * 100.0 + v.tens * 10.0 + v.units;
}

int minorNumber(const VersionEquipement& v) {
    return minorText(v).toInt();
}

int versionSup160(const VersionEquipement& v) {
    return v.major > 1 || minorNumber(v) >= 60 ? 1 : 0;
}

int versionSup197(const VersionEquipement& v) {
    // Version 1.97 gives exactly 197 and passes; 2.70 gives 270.
    return v.major * 100 + minorNumber(v) >= 197 ? 1 : 0;
}

ConfigurationLayout configurationLayout(int etype, bool fromVersionRequest) {
    ConfigurationLayout layout;
    layout.textChoice2Visible = false;
    if (etype == TYPE_QUELM || etype == TYPE_QUELM_PB) {
        layout.brushless = true;
        layout.listeVanneVisible = true;
    } else if (etype == TYPE_TARVIX_34) {
        // An empty value tells the page to leave the control alone; other callers get false for
        // this type.
        if (fromVersionRequest)
            layout.textChoice2Visible.reset();
    } else {
        layout.texteSpringVisible = true;
    }
    return layout;
}

std::optional<bool> brushlessForType(int type) {
    if (type == TYPE_TARVIX || type == TYPE_TARVIX_PB)
        return false;
    if (type == TYPE_QUELM || type == TYPE_QUELM_PB)
        return true;
    return std::nullopt;
}
