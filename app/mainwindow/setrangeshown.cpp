// What the live reading of the "Display" page asks of the window: the set range of the
// "Set Range" page.

#include "app/mainwindow/mainscreen.h"

std::optional<PageHost::SetRangeShown> MainScreen::setRangeShown(int index) {
    return setRangePage->shownInUnit(index);
}
