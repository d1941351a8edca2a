// The tab change: the calibration lock, the curve on the pages that show it, calibration
// mode on the "Set Range" page, live reading stopped on the pages that write settings, and
// the set range checked when the user leaves the "Display" page.

#include "app/curve/courbe.h"
#include "app/mainwindow/activation.h"
#include "app/mainwindow/mainscreen.h"
#include "app/numbers/numbers.h"
#include "platform/ui/desktop.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {
constexpr int DisplayPage = 0;
constexpr int SetRangePage = 1;
constexpr int ConfigurationPageIndex = 2;
constexpr int AlarmsPageIndex = 3;
constexpr int MaintenancePageIndex = 4;
} // namespace

void MainScreen::placeCurveOnPage(int page) {
    if (Courbe->parentWidget() != pages[std::size_t(page)])
        Courbe->setParent(pages[std::size_t(page)]);
    Courbe->moveTwips(270, 1100);
}

void MainScreen::Tabulations_Click(int PreviousTab) {
    // A click on a tab that brings the user back from another window of the program comes
    // with an activation: it runs first, so that its box and read-all are over before the
    // page change asks anything (entering calibration mode, above all).
    activation->runPending();
    const int p = PreviousTab;
    const int t = Tabulations->currentIndex();

    if (ChangementOngletIgnore) {
        ChangementOngletIgnore = false;
        return;
    }

    if (t != p && ModeEtalonnage) {
        // Back to the calibration page; the change this causes is ignored. The flag is
        // cleared afterwards too, so that a switch back that changes nothing cannot leave it
        // set to swallow the user's next change.
        ChangementOngletIgnore = true;
        Tabulations->setCurrentIndex(p);
        ChangementOngletIgnore = false;
        ExitEtalonnage->setVisible(true);
        platform::messageBox(
            translated(QStringLiteral("You must complete or cancel the calibration")));
        return;
    }

    Courbe->hide();
    for (QFrame* swatch : Shapecourbe)
        swatch->hide();
    Labelalarmebasse->hide();
    Labelalarmehaute->hide();
    Labelhysteresis->hide();

    const auto captionCurrentTab = [this](const char* key) {
        Tabulations->setTabText(Tabulations->currentIndex(), translated(QString::fromLatin1(key)));
    };

    switch (t) {
    case DisplayPage:
        captionCurrentTab("Display");
        placeCurveOnPage(DisplayPage);
        for (QFrame* swatch : Shapecourbe)
            swatch->show();
        Labelalarmebasse->show();
        Labelalarmehaute->show();
        Labelhysteresis->show();
        CalculEquations();
        PositionneSeuil();
        Courbe->show();
        break;
    case SetRangePage:
        AdapteChoixProduit();
        // Asks the user and enters calibration mode.
        Etalonnage_Click();
        if (ModeEtalonnage) {
            captionCurrentTab("Set Range");
            LectureContinu->setChecked(false);
        } else {
            Tabulations->setCurrentIndex(p);
        }
        break;
    case ConfigurationPageIndex:
        captionCurrentTab("Configuration");
        LectureContinu->setChecked(false);
        return;
    case AlarmsPageIndex:
        captionCurrentTab("Alarms");
        placeCurveOnPage(AlarmsPageIndex);
        Courbe->show();
        LectureContinu->setChecked(false);
        break;
    case MaintenancePageIndex: {
        const bool v3 = version_numerique >= 300;
        if (v3)
            AfficheCompteursV3(true);
        maintenancePage->showOutputCalibrationEntries(v3);
        break;
    }
    default:
        break;
    }

    if (p != DisplayPage)
        return;
    const std::optional<double> high = textToNumber(ValeurEtalonnageHaut[0]->text());
    const std::optional<double> low = textToNumber(ValeurEtalonnageBas[0]->text());
    if (!high || !low)
        return;
    if (*high >= *low) {
        PenteEchelle = *high != *low ? 16 / (*high - *low) : 16;
        OrdonneeEchelle = 4 - *low * PenteEchelle;
        // The same text again: each box's change handler runs once more.
        for (QLineEdit* box : {ValeurEtalonnageHaut[0], ValeurEtalonnageBas[0],
                               ValeurEtalonnageHaut[1], ValeurEtalonnageBas[1]})
            emit box->textChanged(box->text());
    } else {
        platform::messageBox(translated(QStringLiteral("La valeur haute est < à la valeur basse")),
                             platform::Buttons::Ok, platform::Icon::Critical);
        Tabulations->setCurrentIndex(DisplayPage);
    }
}
