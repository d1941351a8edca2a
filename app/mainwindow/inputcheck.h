#pragma once
// Input checks of the entry boxes: the colours a checked box takes. Where a frame shape goes
// around a control is the page kit's (pagecontrols.h).

#include "app/pagekit/pagecontrols.h"

#include <QColor>

class QWidget;

// Background of an entry box that holds a refused value, and of an accepted one.
inline const QColor SaisieRefusee = QColor(250, 100, 100);
inline const QColor SaisieAcceptee = QColor(255, 255, 255);

// Sets and reads the background of an entry box (its base colour).
void setEntryBackground(QWidget& box, const QColor& colour);
QColor entryBackground(const QWidget& box);
