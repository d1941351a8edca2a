// The main window's signal conversions, and what the live reading of the "Display" page asks
// of the window: the set range of the "Set Range" page and the message line.

#include "app/decoders/livevalues.h"
#include "app/mainwindow/mainscreen.h"
#include "app/numbers/numbers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

double MainScreen::PositionVersPression(double Max, double Min, double Position) {
    return live::PositionVersPression(Max, Min, Position);
}

QString MainScreen::PourMilleVersmA(double PourMille, bool ZeroVingt) {
    return live::PourMilleVersmA(PourMille, ZeroVingt);
}

std::int16_t MainScreen::MAVersPourMille(double Ma, bool ZeroVingt) {
    return live::MAVersPourMille(Ma, ZeroVingt);
}

std::optional<PageHost::SetRangeShown> MainScreen::setRangeShown(int index) {
    const auto i = std::size_t(index);
    const std::optional<double> high = textToNumber(ValeurEtalonnageHaut[i]->text());
    const std::optional<double> low = textToNumber(ValeurEtalonnageBas[i]->text());
    const int pair = ListeUnites->currentIndex();
    if (!high || !low || pair < 0 || pair >= int(TableUnites.format.size()))
        return std::nullopt;
    // Format column 0 is the first unit (index 1), column 1 the second (index 0).
    return SetRangeShown{*low, *high, TableUnites.format[std::size_t(pair)][index == 1 ? 0 : 1]};
}

void MainScreen::showMessage(const QString& text) {
    Message->setText(text);
}
