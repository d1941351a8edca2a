#pragma once
// Drawing primitives of the curve and threshold-icon controls. Each control keeps its
// lines, shapes and labels in twips (1/1440 inch) of its own space, origin top left, Y
// downward, and paints them scaled by the screen's logical DPI.

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

// Shape kinds of a shape element, as the form runtime numbers them.
enum ShapeKind {
    Rectangle = 0,
    Square = 1,
    Oval = 2,
    Circle = 3,
    RoundedRectangle = 4,
    RoundedSquare = 5,
};

struct TwipLine {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    QColor BorderColor = Qt::black;
    int BorderWidth = 1; // pixels at 96 DPI
    bool Dotted = false;
    bool Visible = true;
};

struct TwipShape {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    int Shape = Rectangle;
    QColor FillColor = Qt::white;
    bool Visible = true;
};

struct TwipLabel {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    QString Caption;
    QColor ForeColor = Qt::black;
    bool Visible = true;
    // The designed width; Width grows beyond it where the caption needs more room.
    double DesignWidth = 0;
};

// Twips to pixels for one widget, from its screen's logical DPI.
class TwipScale {
public:
    explicit TwipScale(const QWidget& widget);
    double x(double twips) const;
    double y(double twips) const;
    QRectF rect(double left, double top, double width, double height) const;
    // Whole pixels for placing and sizing child widgets.
    int pixelsX(double twips) const;
    int pixelsY(double twips) const;
    double penScale() const { return perTwipX * 1440.0 / 96.0; }
    // Pixels back to twips.
    double twipsX(double pixels) const { return pixels / perTwipX; }
    double twipsY(double pixels) const { return pixels / perTwipY; }

private:
    double perTwipX;
    double perTwipY;
};

void paintLine(QPainter& painter, const TwipScale& scale, const TwipLine& line);
void paintShape(QPainter& painter, const TwipScale& scale, const TwipShape& shape);
void paintLabel(QPainter& painter, const TwipScale& scale, const TwipLabel& label);

// Pixel size of a control designed at widthTwips x heightTwips on its screen.
void setTwipSize(QWidget& widget, double widthTwips, double heightTwips);
// Places a child at left, top twips of its container.
void moveToTwips(QWidget& widget, double leftTwips, double topTwips);
