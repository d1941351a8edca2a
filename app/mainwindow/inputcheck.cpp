#include "app/mainwindow/inputcheck.h"

#include "app/configxml/configxml.h"
#include "app/mainwindow/mainscreen.h"
#include "app/numbers/numbers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>
#include <cmath>

void MainScreen::showMessage(const QString& text) {
    Message->setText(text);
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
