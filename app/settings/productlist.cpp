// The product list of the main window: loading the product table beside the program, the
// choice of a product, and the layout of the product-dependent controls by device type.

#include "app/link/general.h"
#include "app/mainwindow/mainscreen.h"
#include "app/pagekit/tabletextbox.h"
#include "app/settings/producttable.h"
#include "app/settings/units.h"
#include "platform/ui/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>

void MainScreen::ChargeTableIdProduits() {
    const QString separator = LitInfoLocale(systemDefaultLcid(), LOCALE_SMONDECIMALSEP);
    const QString path = platform::programFolder() + QLatin1Char('/') + products::FileName;
    // No file: no product to choose, and nothing to say (the devices without product table
    // never need one).
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        platform::messageBox(
            translated(QStringLiteral("The product table %1 cannot be read; no product can be "
                                      "chosen."))
                .arg(products::FileName),
            platform::Buttons::Ok, platform::Icon::Exclamation);
        return;
    }
    const QString text = QString::fromLocal8Bit(file.readAll());
    if (text.isEmpty())
        return;

    const products::Table table = products::parseTable(text, separator);
    if (!table.titleLine.isNull())
        setRange().TextIdProduit->setPlainText(table.titleLine);
    if (!table.rows.isEmpty()) {
        TableIdProduits = table.rows;
        // Filling the list chooses nothing: no product is applied until one is chosen.
        const QSignalBlocker quiet(setRange().ListID);
        setRange().ListID->clear();
        for (qsizetype i = 1; i + 1 < TableIdProduits.size(); ++i)
            setRange().ListID->addItem(products::itemText(TableIdProduits[i]));
        setRange().ListID->setCurrentIndex(-1);
    }

    QStringList told;
    for (const products::Problem& problem : table.problems) {
        switch (problem.kind) {
        case products::Problem::NoLineEnd:
            told << translated(QStringLiteral("The product table %1 has no line ended by CR LF; "
                                              "no product can be chosen."))
                        .arg(products::FileName);
            break;
        case products::Problem::NoTab:
            told << translated(QStringLiteral("The title line of the product table %1 has no "
                                              "TAB; no product can be chosen."))
                        .arg(products::FileName);
            break;
        case products::Problem::FewTitles:
            told << translated(QStringLiteral("The title line of the product table %1 has fewer "
                                              "than nine fields; the missing fields stay empty."))
                        .arg(products::FileName);
            break;
        case products::Problem::ExtraFields:
            told << translated(QStringLiteral("Line %2 of the product table %1 has more fields "
                                              "than its title line; the extra fields are left "
                                              "out."))
                        .arg(products::FileName)
                        .arg(problem.line);
            break;
        }
    }
    if (!told.isEmpty())
        platform::messageBox(told.join(QLatin1Char('\n')), platform::Buttons::Ok,
                             platform::Icon::Exclamation);
}

std::optional<int> MainScreen::IndexIdProduit(int Code) const {
    return products::indexOfCode(TableIdProduits, Code);
}

int MainScreen::chosenProductRow() const {
    return setRange().ListID->currentIndex() + 1;
}

void MainScreen::ListID_Click() {
    // The set-range checks stay quiet while the product fills the boxes.
    ControleSaisie = false;
    const auto checksBack = qScopeGuard([this] { ControleSaisie = true; });

    AdapteChoixProduit();

    const int r = chosenProductRow();
    if (TableIdProduits.isEmpty() || r >= TableIdProduits.size())
        return;
    const QStringList row = TableIdProduits[r];
    setRange().TextIdProduit->setPlainText(products::description(TableIdProduits[0], row));

    const std::optional<products::UnitChoice> unit = products::unitChoice(row.value(8));
    if (!unit)
        return;
    units::assignListIndex(setRange().ListeUnites, unit->pair);
    IndexFocus = unit->column;
    // Each box converts its value into the other unit's box.
    setRange().ValeurEtalonnageHaut[std::size_t(unit->column)]->setText(row.value(6));
    setRange().ValeurEtalonnageBas[std::size_t(unit->column)]->setText(row.value(5));
}

void MainScreen::AdapteChoixProduit() {
    const bool quelm = etype == TYPE_QUELM || etype == TYPE_QUELM_PB;
    const bool tarvix34 = etype == TYPE_TARVIX_34;

    setRange().ListID->setVisible(tarvix34);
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

    setRange().TextIdProduit->show();
    setRange().TexteGuidance->hide();
    const int r = chosenProductRow();
    // Without a product table there is no product to guide: no guidance table.
    const std::optional<int> block =
        r < TableIdProduits.size() ? products::guidanceBlock(TableIdProduits[r]) : std::nullopt;
    if (block) {
        // The valve guidance option is chosen again, which runs its click.
        units::assignOption(configuration().choice[1]);
        configuration().TextChoice2->show();
        configuration().TextChoice2->setPlainText(TablesGuidage[std::size_t(*block)]);
    } else {
        configuration().TextChoice2->hide();
    }
    configuration().texteSpring->hide();
    setRange().TexteGuidance->hide();
}

void MainScreen::choice_Click(int Index) {
    configuration().TextChoice2->setVisible(Index == 1);
    configuration().texteSpring->setVisible(Index != 1);
    setRange().TexteGuidance->setVisible(Index != 1);
}
