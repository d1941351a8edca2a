/*
 * Sets choices on controls so that their handlers run even when the value stays the same, and
 * frames or colours controls. A frame is computed in twips: placeFrameShape converts the control's
 * pixel rectangle, encadrementTwips widens it, and the result goes back to pixels.
 */
#include "app/pagekit/pagecontrols.h"

#include "app/curve/twips.h"

#include <QComboBox>
#include <QFrame>
#include <QPalette>
#include <QRadioButton>
#include <QWidget>

namespace {
constexpr double FrameMarginTwips = 100;
}

namespace pagekit {

// setCurrentIndex sends no signal for the index already current, so that case emits it by hand. An
// index outside the list, -1 included, changes nothing and gives false.
bool assignListIndex(QComboBox* list, int index) {
    if (index < 0 || index >= list->count())
        return false;
    if (list->currentIndex() == index)
        emit list->currentIndexChanged(index);
    else
        list->setCurrentIndex(index);
    return true;
}

// As with the list, setChecked is silent on a button already checked.
void assignOption(QRadioButton* option) {
    if (option->isChecked())
        emit option->toggled(true);
    else
        option->setChecked(true);
}

void styleShape(QFrame* shape) {
    shape->setFrameShape(QFrame::Box);
    shape->setLineWidth(2);
    shape->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    // Clicks within the frame reach the widgets beneath it.
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void surround(QFrame* shape, const QWidget* control) {
    placeFrameShape(*shape, *control);
    // Behind its siblings, so that it does not cover the control it surrounds.
    shape->lower();
}

} // namespace pagekit

// A control at (500, 400) of 1000 x 300 gives (400, 300) and 1200 x 500.
QRectF encadrementTwips(const QRectF& control) {
    // Width and height first, then the position, as the shape is moved.
    const double width = control.width() + 2 * FrameMarginTwips;
    const double height = control.height() + 2 * FrameMarginTwips;
    return QRectF(control.left() - FrameMarginTwips, control.top() - FrameMarginTwips, width,
                  height);
}

// The geometry is relative to the control's parent, so the shape must have the same parent to land
// around it.
void placeFrameShape(QWidget& shape, const QWidget& control) {
    const TwipScale scale(control);
    const double perTwipX = scale.x(1);
    const double perTwipY = scale.y(1);
    const QRect g = control.geometry();
    const QRectF frame = encadrementTwips(
        QRectF(g.x() / perTwipX, g.y() / perTwipY, g.width() / perTwipX, g.height() / perTwipY));
    const QPoint topLeft(scale.pixelsX(frame.left()), scale.pixelsY(frame.top()));
    // The far corner is converted as a position and the size taken as the difference, so rounding
    // cannot shift the right and bottom edges.
    const QPoint end(scale.pixelsX(frame.left() + frame.width()),
                     scale.pixelsY(frame.top() + frame.height()));
    shape.setGeometry(QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())));
}

// Changes only the Base colour in a copy of the palette, so the box keeps its other colours.
void setEntryBackground(QWidget& box, const QColor& colour) {
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, colour);
    box.setPalette(palette);
}

QColor entryBackground(const QWidget& box) {
    return box.palette().color(QPalette::Base);
}
