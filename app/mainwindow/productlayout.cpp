// The layout of the product-dependent controls of the "Set Range" and "Configuration" pages by
// device type, and the guidance option of the "Configuration" page, which shows the valve
// guidance table there or the guidance text of the "Set Range" page.

#include "app/link/general.h"
#include "app/mainwindow/mainscreen.h"
#include "app/pagekit/tabletextbox.h"
#include "app/setrange/units.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>

void MainScreen::AdapteChoixProduit() {
    const bool quelm = etype == TYPE_QUELM || etype == TYPE_QUELM_PB;
    const bool tarvix34 = etype == TYPE_TARVIX_34;

    setRange().showProductList(tarvix34);
    // Brushless_Click runs here when the box changes; what follows overrides its layout.
    setBrushless(quelm);
    configuration().texteSpring->setVisible(!quelm && !tarvix34);
    if (!tarvix34)
        configuration().TextChoice2->hide();
    for (QRadioButton* option : configuration().choice)
        option->hide();
    if (quelm)
        configuration().ListeVanne->show();
    else if (!tarvix34)
        configuration().ListeVanne->hide();
    if (!tarvix34)
        return;

    setRange().showGuidance(false);
    const std::optional<int> block = setRange().chosenGuidanceBlock();
    if (block) {
        // The valve guidance option is chosen again, which runs its click.
        units::assignOption(configuration().choice[1]);
        configuration().TextChoice2->show();
        configuration().TextChoice2->setPlainText(TablesGuidage[std::size_t(*block)]);
    } else {
        configuration().TextChoice2->hide();
    }
    configuration().texteSpring->hide();
    setRange().showGuidance(false);
}

void MainScreen::choice_Click(int Index) {
    configuration().TextChoice2->setVisible(Index == 1);
    configuration().texteSpring->setVisible(Index != 1);
    setRange().showGuidance(Index != 1);
}
