#pragma once
// Units and guidance of the "Set Range" and "Configuration" pages: the five unit pairs with
// their factors and display formats, the four valve guidance tables and the designed guidance
// texts.

#include "app/numbers/numbers.h"

#include <QString>
#include <array>

class QComboBox;
class QRadioButton;

namespace units {

// A unit pair: first unit = second unit x factor. Format 0 shows the first unit, format 1
// the second.
struct UnitPair {
    const char* text; // list text "first-second"
    double factor;
    const char* firstFormat;
    const char* secondFormat;
};
inline constexpr std::array<UnitPair, 5> UnitPairs = {{
    {"GPM-L/s", 15.85, "0", "0.0"},
    {"PSI-bar", 14.5037738, "0.0", "0.00"},
    {"PSI-mhd", 1.42156862, "0.0", "0.0"},
    {"Feet-Meter", 3.28, "0.0", "0.00"},
    {"%-%", 1.0, "000.0", "000.0"},
}};

// The two units of a list text split at "-": first, then second.
struct UnitNames {
    QString first;
    QString second;
};
UnitNames unitNames(const QString& pairText);

// The four valve guidance tables (TablesGuidage): metric small and large valves, imperial
// small and large valves; cells separated by TAB, lines by CR LF.
std::array<QString, 4> guidanceTables();

// Designed contents of the guidance text boxes, lines ended by CR LF: the pilot spring
// guidance (texteSpring) and the configuration notes of the brushless variant
// (ConfigurationNotes 1) and of the TQV33 variant (ConfigurationNotes 0).
QString springGuidanceText();
QString configurationNotesBrushless();
QString configurationNotesTqv33();

// The text rule every page uses (app/numbers).
using ::linesWithCrLf;

} // namespace units
