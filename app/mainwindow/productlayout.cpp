// The layout of the product-dependent controls of the "Set Range" and "Configuration" pages by
// device type, and the guidance option of the "Configuration" page, which shows the valve
// guidance table there or the guidance text of the "Set Range" page.

#include "app/basics/devicetypes.h"
#include "app/mainwindow/mainscreen.h"

void MainScreen::AdapteChoixProduit() {
    const bool quelm = etype == TYPE_QUELM || etype == TYPE_QUELM_PB;
    const bool tarvix34 = etype == TYPE_TARVIX_34;

    setRange().showProductList(tarvix34);
    // Brushless_Click runs here when the box changes; what follows overrides its layout.
    setBrushless(quelm);
    configuration().showProductLayout(quelm, tarvix34);
    if (!tarvix34)
        return;

    setRange().showGuidance(false);
    const std::optional<int> block = setRange().chosenGuidanceBlock();
    configuration().showGuidanceTable(block ? std::optional(TablesGuidage[std::size_t(*block)])
                                            : std::nullopt);
    setRange().showGuidance(false);
}

void MainScreen::choice_Click(int Index) {
    configuration().showGuidanceChoice(Index);
    setRange().showGuidance(Index != 1);
}
