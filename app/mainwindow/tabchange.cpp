// The tab change: the calibration lock, the curve on the pages that show it, calibration
// mode on the "Set Range" page, live reading stopped on the pages that write settings, and
// the set range checked when the user leaves the "Display" page.

#include "app/curve/courbe.h"
#include "app/decoders/firmwareversion.h"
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
constexpr int DisplayPageIndex = 0;
constexpr int SetRangePageIndex = 1;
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
        setRange().showCancelButton();
        platform::messageBox(
            translated(QStringLiteral("You must complete or cancel the calibration")));
        return;
    }

    Courbe->hide();
    display().showLegend(false);

    const auto captionCurrentTab = [this](const char* key) {
        Tabulations->setTabText(Tabulations->currentIndex(), translated(QString::fromLatin1(key)));
    };

    switch (t) {
    case DisplayPageIndex:
        captionCurrentTab("Display");
        placeCurveOnPage(DisplayPageIndex);
        display().showLegend(true);
        CalculEquations();
        PositionneSeuil();
        Courbe->show();
        break;
    case SetRangePageIndex:
        AdapteChoixProduit();
        // Asks the user and enters calibration mode.
        Etalonnage_Click();
        if (ModeEtalonnage) {
            captionCurrentTab("Set Range");
            display().stopLiveReading();
        } else {
            Tabulations->setCurrentIndex(p);
        }
        break;
    case ConfigurationPageIndex:
        captionCurrentTab("Configuration");
        display().stopLiveReading();
        return;
    case AlarmsPageIndex:
        captionCurrentTab("Alarms");
        placeCurveOnPage(AlarmsPageIndex);
        Courbe->show();
        display().stopLiveReading();
        break;
    case MaintenancePageIndex: {
        const bool v3 = firmware::usesBlockReads(version_numerique);
        if (v3)
            AfficheCompteursV3(true);
        maintenance().showOutputCalibrationEntries(v3);
        break;
    }
    default:
        break;
    }

    if (p != DisplayPageIndex)
        return;
    const std::optional<bool> applied = setRange().applySetRangeScale();
    if (applied && !*applied) {
        platform::messageBox(translated(QStringLiteral("La valeur haute est < à la valeur basse")),
                             platform::Buttons::Ok, platform::Icon::Critical);
        Tabulations->setCurrentIndex(DisplayPageIndex);
    }
}
