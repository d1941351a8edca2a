// The main window's signal conversions.

#include "app/decoders/livevalues.h"
#include "app/mainwindow/mainscreen.h"

// This and the two conversions below pass their arguments on unchanged; the formulas are in live,
// so a change of rule belongs there.
double MainScreen::PositionVersPression(double Max, double Min, double Position) {
    return live::PositionVersPression(Max, Min, Position);
}

QString MainScreen::PourMilleVersmA(double PourMille, bool ZeroVingt) {
    return live::PourMilleVersmA(PourMille, ZeroVingt);
}

std::int16_t MainScreen::MAVersPourMille(double Ma, bool ZeroVingt) {
    return live::MAVersPourMille(Ma, ZeroVingt);
}
