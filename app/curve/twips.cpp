/*
 * Converts twip geometry to pixels and paints lines, shapes and labels with it. A TwipScale reads
 * the widget's logical DPI once, when it is built, so the functions here that place a widget build
 * a new one on each call. Conversions from twips pass through safePixels before any rounding or
 * drawing. Each paint function sets the pen it needs and leaves it on the painter.
 */
#include "app/curve/twips.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

constexpr double TwipsPerInch = 1440.0;
// A threshold far outside its range places its marks far off the control; pixel values are
// held within this bound so that no conversion to int or rasteriser overflows.
constexpr double PixelLimit = 1.0e6;

double safePixels(double pixels) {
    // Tested before the clamp because std::clamp would hand a NaN straight through, and rounding a
    // NaN to an integer has no defined result.
    if (!std::isfinite(pixels))
        return std::isnan(pixels) ? 0.0 : std::copysign(PixelLimit, pixels);
    return std::clamp(pixels, -PixelLimit, PixelLimit);
}

double perTwip(int dpi) {
    // At 96 DPI a twip is 1/15 pixel, so 120 twips make 8 pixels. The fallback keeps the factor
    // above zero, which twipsX and twipsY divide by.
    return (dpi > 0 ? dpi : 96) / TwipsPerInch;
}

} // namespace

TwipScale::TwipScale(const QWidget& widget)
    : perTwipX(perTwip(widget.logicalDpiX())), perTwipY(perTwip(widget.logicalDpiY())) {}

double TwipScale::x(double twips) const {
    return safePixels(twips * perTwipX);
}
double TwipScale::y(double twips) const {
    return safePixels(twips * perTwipY);
}

QRectF TwipScale::rect(double left, double top, double width, double height) const {
    // Both corners are converted, not the size, so an edge falls exactly where a line at the same
    // twip is drawn and the far edge is held within the limit too.
    return QRectF(QPointF(x(left), y(top)), QPointF(x(left + width), y(top + height)));
}

int TwipScale::pixelsX(double twips) const {
    return int(std::lround(x(twips)));
}
int TwipScale::pixelsY(double twips) const {
    return int(std::lround(y(twips)));
}

void paintLine(QPainter& painter, const TwipScale& scale, const TwipLine& line) {
    if (!line.Visible)
        return;
    QPen pen(line.BorderColor);
    // A width of 2 at 144 DPI gives 2 x 1.5 = 3 pixels; nothing is drawn thinner than one pixel.
    pen.setWidthF(std::max(1.0, line.BorderWidth * scale.penScale()));
    pen.setStyle(line.Dotted ? Qt::DotLine : Qt::SolidLine);
    // A flat cap ends exactly at the end point, while a square cap reaches half the pen width past
    // it.
    pen.setCapStyle(line.BorderWidth > 1 ? Qt::FlatCap : Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(scale.x(line.X1), scale.y(line.Y1)),
                     QPointF(scale.x(line.X2), scale.y(line.Y2)));
}

void paintShape(QPainter& painter, const TwipScale& scale, const TwipShape& shape) {
    if (!shape.Visible)
        return;
    QRectF box = scale.rect(shape.Left, shape.Top, shape.Width, shape.Height);
    // The square kinds draw the largest square centred in the shape's box.
    if (shape.Shape == Square || shape.Shape == Circle || shape.Shape == RoundedSquare) {
        // A box of 300 by 200 pixels becomes 200 by 200, with 50 left free on either side.
        const double side = std::min(box.width(), box.height());
        box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    }
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, scale.penScale()));
    painter.setPen(pen);
    painter.setBrush(shape.FillColor);
    // A pen straddles the path it follows, so the half-pixel inset keeps a one-pixel outline
    // inside the box.
    const QRectF inside = box.adjusted(0.5, 0.5, -0.5, -0.5);
    const double corner = std::min(box.width(), box.height()) / 6;
    switch (shape.Shape) {
    case Oval:
    case Circle:
        painter.drawEllipse(inside);
        break;
    case RoundedRectangle:
    case RoundedSquare:
        painter.drawRoundedRect(inside, corner, corner);
        break;
    // Takes Rectangle, Square and any value outside ShapeKind.
    default:
        painter.drawRect(inside);
        break;
    }
    // Otherwise later shapes drawn with the same painter would be filled as well.
    painter.setBrush(Qt::NoBrush);
}

void paintLabel(QPainter& painter, const TwipScale& scale, const TwipLabel& label) {
    if (!label.Visible || label.Caption.isEmpty())
        return;
    painter.setPen(label.ForeColor);
    painter.drawText(scale.rect(label.Left, label.Top, label.Width, label.Height),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label.Caption);
}

void setTwipSize(QWidget& widget, double widthTwips, double heightTwips) {
    // The DPI is read at this call only, so the size has to be set again after a move to a screen
    // of another density.
    const TwipScale scale(widget);
    widget.setFixedSize(scale.pixelsX(widthTwips), scale.pixelsY(heightTwips));
}

void moveToTwips(QWidget& widget, double leftTwips, double topTwips) {
    const TwipScale scale(widget);
    widget.move(scale.pixelsX(leftTwips), scale.pixelsY(topTwips));
}
