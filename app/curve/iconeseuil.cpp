/*
 * Draws a threshold mark as one filled shape, a stem and two arrow legs. The setters store their
 * value and call RedessineIcone, which rebuilds the twip elements and requests a repaint;
 * paintEvent then only scales and draws them. Pixel size and place come from applyPixelGeometry,
 * which runs when the size or place is set, on showing and on a screen change, so the twip values
 * stay the one source for both.
 */
#include "app/curve/iconeseuil.h"

#include <QEvent>
#include <QPainter>

namespace {
const QColor HighColour(0, 0, 255);
const QColor LowColour(0, 192, 192);
// Equal to the square's top of 120, so an upward arrow has its tip at 0, the widget's upper edge;
// a longer stem would be cut off.
constexpr double StemLength = 120;
constexpr double ArrowLeg = 60;
} // namespace

IconeSeuil::IconeSeuil(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("IconeSeuil"));

    // The design layout; the writes below replace most of it.
    elements_.Carre = {0, 120, 256, 256, Square, QColor(0, 255, 255), true};
    elements_.Line1 = {120, 0, 120, 120, Qt::black, 1, false, true};
    // RedessineIcone replaces Line2 and Line3 whole but gives Line1 only new coordinates, so the
    // stem keeps the colour and width set above.
    elements_.Line2 = {120, 0, 0, 120, Qt::black, 2, false, true};
    elements_.Line3 = {120, 0, 240, 120, Qt::black, 2, false, true};

    setNiveauHaut(true);
    setSeuilEnDessus(true);
    setGrandeTaille(true);
    RedessineIcone();
}

void IconeSeuil::setSeuilEnDessus(bool value) {
    seuilEnDessus = value;
    RedessineIcone();
}

void IconeSeuil::setNiveauHaut(bool value) {
    niveauHaut = value;
    RedessineIcone();
}

void IconeSeuil::setGrandeTaille(bool value) {
    grandeTaille = value;
    const double side = value ? 256 : 128;
    // Must be set before RedessineIcone runs, since the stem's x and its lower start are computed
    // from the square's size.
    elements_.Carre.Width = side;
    elements_.Carre.Height = side;
    // Room for the stem above or below the square, and 20 to spare.
    width_ = side;
    // For the large size this is 516: a downward tip lies at 120 + 256 + 120 = 496, which leaves
    // the 20.
    height_ = side + 260;
    applyPixelGeometry();
    RedessineIcone();
}

bool IconeSeuil::setForme(int kind) {
    if (kind < Rectangle || kind > RoundedSquare)
        return false;
    elements_.Carre.Shape = kind;
    RedessineIcone();
    return true;
}

void IconeSeuil::moveTwips(double left, double top) {
    // Kept unrounded, so a change of density converts the exact place again instead of a rounded
    // pixel.
    twipPlace = QPointF(left, top);
    applyPixelGeometry();
}

void IconeSeuil::RedessineIcone() {
    TwipShape& carre = elements_.Carre;
    const double x = carre.Left + carre.Width / 2;
    carre.Top = 120;
    TwipLine& stem = elements_.Line1;
    stem.X1 = stem.X2 = x;
    double tip = 0;
    double back = 0; // the arrow legs run from the tip back along the stem
    if (seuilEnDessus) {
        stem.Y1 = carre.Top;
        stem.Y2 = carre.Top - StemLength;
        tip = stem.Y2;
        // Y grows downward, so the legs of an upward arrow end at a larger Y: in the large size
        // they run from (128, 0) to (188, 60) and (68, 60).
        back = ArrowLeg;
        elements_.Line2 = {x, tip, x + ArrowLeg, tip + back, Qt::black, 2, false, true};
        elements_.Line3 = {x, tip, x - ArrowLeg, tip + back, Qt::black, 2, false, true};
    } else {
        stem.Y1 = carre.Top + carre.Height;
        stem.Y2 = stem.Y1 + StemLength;
        tip = stem.Y2;
        back = -ArrowLeg;
        elements_.Line2 = {x, tip, x - ArrowLeg, tip + back, Qt::black, 2, false, true};
        elements_.Line3 = {x, tip, x + ArrowLeg, tip + back, Qt::black, 2, false, true};
    }
    carre.FillColor = niveauHaut ? HighColour : LowColour;
    update();
}

void IconeSeuil::applyPixelGeometry() {
    const TwipScale scale(*this);
    setFixedSize(scale.pixelsX(width_), scale.pixelsY(height_));
    if (twipPlace)
        move(scale.pixelsX(twipPlace->x()), scale.pixelsY(twipPlace->y()));
}

QSize IconeSeuil::sizeHint() const {
    const TwipScale scale(*this);
    return QSize(scale.pixelsX(width_), scale.pixelsY(height_));
}

void IconeSeuil::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TwipScale scale(*this);
    // The square is painted first so that the lines lie over its outline where they meet.
    paintShape(painter, scale, elements_.Carre);
    paintLine(painter, scale, elements_.Line1);
    paintLine(painter, scale, elements_.Line2);
    paintLine(painter, scale, elements_.Line3);
}

bool IconeSeuil::event(QEvent* event) {
    // A move to a screen of another density keeps the twip geometry.
    if (event->type() == QEvent::ScreenChangeInternal)
        applyPixelGeometry();
    return QWidget::event(event);
}

void IconeSeuil::showEvent(QShowEvent* event) {
    applyPixelGeometry();
    QWidget::showEvent(event);
}
