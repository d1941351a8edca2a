#pragma once
// IconeSeuil: the mark of an alarm threshold, a coloured square with a stem and an arrow
// head above it (alarm above the threshold) or below it (alarm below). Blue for the high
// threshold, teal for the low one; large (256-twip square) or small (128).
//
// Geometry is kept in twips of the icon's own space; the widget paints it scaled to the
// screen. Its placement in its container is kept in twips too (twipLeft, twipTop), so that
// the curve can place it on its own twip geometry.

#include "app/curve/twips.h"

#include <QWidget>
#include <optional>

class IconeSeuil : public QWidget {
    Q_OBJECT

public:
    struct Elements {
        TwipShape Carre;
        TwipLine Line1; // the stem
        TwipLine Line2; // arrow head legs
        TwipLine Line3;
    };

    explicit IconeSeuil(QWidget* parent = nullptr);

    bool SeuilEnDessus() const { return seuilEnDessus; }
    void setSeuilEnDessus(bool value);
    bool NiveauHaut() const { return niveauHaut; }
    void setNiveauHaut(bool value);
    bool GrandeTaille() const { return grandeTaille; }
    void setGrandeTaille(bool value);
    // Shape kind of the square (ShapeKind 0..5); false and no change for another value.
    int Forme() const { return elements_.Carre.Shape; }
    bool setForme(int kind);

    const Elements& elements() const { return elements_; }

    // The control's own size and its place in its container, in twips.
    double twipWidth() const { return width_; }
    double twipHeight() const { return height_; }
    double twipLeft() const { return twipPlace ? twipPlace->x() : 0; }
    double twipTop() const { return twipPlace ? twipPlace->y() : 0; }
    void moveTwips(double left, double top);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RedessineIcone();
    void applyPixelGeometry();

    Elements elements_;
    bool seuilEnDessus = false;
    bool niveauHaut = false;
    bool grandeTaille = false;
    double width_ = 285;
    double height_ = 645;
    std::optional<QPointF> twipPlace; // set by moveTwips
};
