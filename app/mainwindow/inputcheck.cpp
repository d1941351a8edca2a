#include "app/mainwindow/inputcheck.h"

#include "app/curve/twips.h"
#include "app/numbers/numbers.h"
#include "app/link/xml.h"
#include "app/mainwindow/mainscreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>
#include <cmath>

namespace {
constexpr double FrameMarginTwips = 100;
}

void setEntryBackground(QWidget& box, const QColor& colour) {
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, colour);
    box.setPalette(palette);
}

QColor entryBackground(const QWidget& box) {
    return box.palette().color(QPalette::Base);
}

QRectF encadrementTwips(const QRectF& control) {
    // Width and height first, then the position, as the shape is moved.
    const double width = control.width() + 2 * FrameMarginTwips;
    const double height = control.height() + 2 * FrameMarginTwips;
    return QRectF(control.left() - FrameMarginTwips, control.top() - FrameMarginTwips, width,
                  height);
}

void placeFrameShape(QWidget& shape, const QWidget& control) {
    const TwipScale scale(control);
    const double perTwipX = scale.x(1);
    const double perTwipY = scale.y(1);
    const QRect g = control.geometry();
    const QRectF frame = encadrementTwips(
        QRectF(g.x() / perTwipX, g.y() / perTwipY, g.width() / perTwipX, g.height() / perTwipY));
    const QPoint topLeft(scale.pixelsX(frame.left()), scale.pixelsY(frame.top()));
    const QPoint end(scale.pixelsX(frame.left() + frame.width()),
                     scale.pixelsY(frame.top() + frame.height()));
    shape.setGeometry(QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())));
}

void MainScreen::encadrement(QWidget* objet, QWidget* shape) {
    if (objet && shape)
        placeFrameShape(*shape, *objet);
}

bool MainScreen::ValideSaisie(QLineEdit* Valeur, double Min, double Max) {
    if (!Valeur)
        return false;
    const auto refuse = [&](const QString& why) {
        setEntryBackground(*Valeur, SaisieRefusee);
        Message->setText(why);
        Valeur->setToolTip(why);
        // Only a box the user can reach takes the focus: one on a page not shown, or in a
        // disabled frame, would take the keys typed next out of sight.
        if (Valeur->isVisible() && Valeur->isEnabled())
            Valeur->setFocus();
        return false;
    };

    const std::optional<double> v = textToNumber(Valeur->text());
    if (!v)
        return refuse(translated(QStringLiteral("La saisie n'est pas numérique")));
    if (Min <= *v && *v <= Max) {
        setEntryBackground(*Valeur, SaisieAcceptee);
        Message->setText(QString());
        Valeur->setToolTip(QString());
        return true;
    }
    return refuse(translated(QStringLiteral("La saisie doit être comprise entre ")) +
                  QLatin1Char(' ') + numberText(Min) + QLatin1Char(' ') +
                  translated(QStringLiteral(" et ")) + QLatin1Char(' ') + numberText(Max));
}
