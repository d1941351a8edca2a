#pragma once
// Input checks of the entry boxes and the frame shapes of the calibration steps: the colours
// a checked box takes and where a frame shape goes around a control.

#include <QColor>
#include <QRectF>

class QWidget;

// Background of an entry box that holds a refused value, and of an accepted one.
inline const QColor SaisieRefusee = QColor(250, 100, 100);
inline const QColor SaisieAcceptee = QColor(255, 255, 255);

// Sets and reads the background of an entry box (its base colour).
void setEntryBackground(QWidget& box, const QColor& colour);
QColor entryBackground(const QWidget& box);

// The frame around a control, in twips of their container: 100 twips out on every side, so
// 200 twips wider and taller than the control.
QRectF encadrementTwips(const QRectF& control);
// Places shape around control; both lie in one container.
void placeFrameShape(QWidget& shape, const QWidget& control);
