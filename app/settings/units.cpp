/*
 * Fills the four Quelm value labels from the chosen valve size and switches the page between its
 * brushless layout and the other one. Brushless_Click stores the variant, sets what is visible,
 * puts up the matching notes and rebuilds the summary last. With the box off it goes through
 * AdapteChoixProduit, which sets that same box, so the two can run inside each other.
 */
#include "app/setrange/units.h"

#include "app/curve/courbe.h"
#include "app/link/xml.h"
#include "app/mainwindow/mainscreen.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/tabletextbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStringList>

// ---- The units and valve handlers of the main window ----------------------------------------

void MainScreen::ListeVanne_Click() {
    const int index = configuration().ListeVanne->currentIndex();
    // An index of -1, meaning no selection, leaves the labels as they are.
    if (index < 0 || index >= int(units::ValveSizes.size()))
        return;
    const units::ValveSize& valve = units::ValveSizes[std::size_t(index)];
    // The order must match the labels: index 0 is lift, 3 the stroke time.
    const char* values[4] = {valve.lift, valve.turns, valve.rpm, valve.strokeTime};
    for (std::size_t i = 0; i < 4; ++i)
        configuration().LabelvaleurQuelm[i]->setText(QString::fromLatin1(values[i]));
}

void MainScreen::Brushless_Click() {
    const bool brushless = configuration().Brushless->isChecked();
    // The motor variant chosen last is the one the next start restores.
    EcritConfig(QStringLiteral("Rapport"),
                brushless ? QStringLiteral("150") : QStringLiteral("272"));
    for (std::size_t i = 0; i < 4; ++i) {
        configuration().LabelQuelm[i]->setVisible(brushless);
        configuration().LabelvaleurQuelm[i]->setVisible(brushless);
    }
    if (brushless) {
        for (QRadioButton* option : configuration().choice)
            option->hide();
        configuration().texteSpring->hide();
        configuration().TextChoice2->hide();
        configuration().ListeVanne->show();
        setRange().showGuidance(false);
    } else {
        // Must come before the hiding below, as it can show texteSpring and TextChoice2 again.
        AdapteChoixProduit();
        configuration().texteSpring->hide();
        configuration().TextChoice2->hide();
        configuration().ListeVanne->hide();
        setRange().showGuidance(false);
    }
    // Note 1 belongs to brushless, note 0 to the other variant; 1 - shown is the one to hide.
    const std::size_t shown = brushless ? 1 : 0;
    configuration().ConfigurationNotes[shown]->show();
    configuration().ConfigurationNotes[1 - shown]->hide();
    configuration().ConfigurationNotes[shown]->setPlainText(
        units::linesWithCrLf(translated(brushless ? QStringLiteral("ConfigurationNotes_Quelm")
                                                  : QStringLiteral("ConfigurationNotes_TQV33"))));

    Donne_Resume();
}
