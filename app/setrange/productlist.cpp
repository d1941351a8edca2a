// The product list of the "Set Range" page: loading the product table beside the program and
// the choice of a product; and the unit-pair list.

#include "app/setrange/setrangepage.h"

#include "app/basics/localeinfo.h"
#include "app/curve/courbe.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagecontrols.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/sharedstate.h"
#include "app/pagekit/tabletextbox.h"
#include "app/setrange/producttable.h"
#include "app/setrange/units.h"
#include "platform/files/regularfile.h"
#include "platform/program/programfolder.h"
#include "platform/ui/desktop.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalBlocker>

void SetRangePage::ChargeTableIdProduits() {
    const QString separator = LitInfoLocale(systemDefaultLcid(), LOCALE_SMONDECIMALSEP);
    const QString path = platform::programFolder() + QLatin1Char('/') + products::FileName;
    // Opened without waiting, and only a regular file of a table's size is read, so that a
    // FIFO or a device in its place cannot hold the start.
    const platform::RegularFile file = platform::readRegularFile(path, products::MaxFileBytes);
    using Failure = platform::RegularFile::Failure;
    // No file: no product to choose, and nothing to say (the devices without product table
    // never need one).
    if (file.failure == Failure::Missing)
        return;
    if (!file.ok()) {
        const QString refusal =
            file.failure == Failure::NotRegular
                ? QStringLiteral("The product table %1 is not a regular file; no product can be "
                                 "chosen.")
            : file.failure == Failure::TooLarge
                ? QStringLiteral("The product table %1 is larger than any product table; no "
                                 "product can be chosen.")
                : QStringLiteral("The product table %1 cannot be read; no product can be chosen.");
        platform::messageBox(host.translated(refusal).arg(products::FileName),
                             platform::Buttons::Ok, platform::Icon::Exclamation);
        return;
    }
    const QString text = QString::fromLocal8Bit(file.content);
    if (text.isEmpty())
        return;

    const products::Table table = products::parseTable(text, separator);
    if (!table.titleLine.isNull())
        TextIdProduit->setPlainText(table.titleLine);
    if (!table.rows.isEmpty()) {
        TableIdProduits = table.rows;
        // Filling the list chooses nothing: no product is applied until one is chosen.
        const QSignalBlocker quiet(ListID);
        ListID->clear();
        for (qsizetype i = 1; i + 1 < TableIdProduits.size(); ++i)
            ListID->addItem(products::itemText(TableIdProduits[i]));
        ListID->setCurrentIndex(-1);
    }

    QStringList told;
    for (const products::Problem& problem : table.problems) {
        switch (problem.kind) {
        case products::Problem::NoLineEnd:
            told << host.translated(
                            QStringLiteral("The product table %1 has no line ended by CR LF; "
                                           "no product can be chosen."))
                        .arg(products::FileName);
            break;
        case products::Problem::NoTab:
            told << host.translated(QStringLiteral("The title line of the product table %1 has no "
                                                   "TAB; no product can be chosen."))
                        .arg(products::FileName);
            break;
        case products::Problem::FewTitles:
            told << host.translated(
                            QStringLiteral("The title line of the product table %1 has fewer "
                                           "than nine fields; the missing fields stay empty."))
                        .arg(products::FileName);
            break;
        case products::Problem::ExtraFields:
            told << host.translated(
                            QStringLiteral("Line %2 of the product table %1 has more fields "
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

std::optional<int> SetRangePage::IndexIdProduit(int Code) const {
    return products::indexOfCode(TableIdProduits, Code);
}

int SetRangePage::chosenProductRow() const {
    return ListID->currentIndex() + 1;
}

void SetRangePage::ListID_Click() {
    // The set-range checks stay quiet while the product fills the boxes.
    shared().ControleSaisie = false;
    const auto checksBack = qScopeGuard([this] { shared().ControleSaisie = true; });

    host.AdapteChoixProduit();

    const int r = chosenProductRow();
    if (TableIdProduits.isEmpty() || r >= TableIdProduits.size())
        return;
    const QStringList row = TableIdProduits[r];
    TextIdProduit->setPlainText(products::description(TableIdProduits[0], row));

    const std::optional<products::UnitChoice> unit = products::unitChoice(row.value(8));
    if (!unit)
        return;
    pagekit::assignListIndex(ListeUnites, unit->pair);
    IndexFocus = unit->column;
    // Each box converts its value into the other unit's box.
    ValeurEtalonnageHaut[std::size_t(unit->column)]->setText(row.value(6));
    ValeurEtalonnageBas[std::size_t(unit->column)]->setText(row.value(5));
}

// ---- The unit pairs ---------------------------------------------------------------------------

void SetRangePage::Donne_ListeUnites() {
    // Filling the list selects nothing and runs no handler; the caller selects afterwards.
    const QSignalBlocker quiet(ListeUnites);
    ListeUnites->clear();
    for (std::size_t p = 0; p < units::UnitPairs.size(); ++p) {
        const units::UnitPair& pair = units::UnitPairs[p];
        ListeUnites->addItem(QString::fromLatin1(pair.text));
        shared().TableUnites.factor[p] = pair.factor;
        shared().TableUnites.format[p] = {QString::fromLatin1(pair.firstFormat),
                                          QString::fromLatin1(pair.secondFormat)};
    }
    ListeUnites->setCurrentIndex(-1);
}

void SetRangePage::ListeUnites_Click() {
    const int p = ListeUnites->currentIndex();
    if (p < 0 || p >= int(units::UnitPairs.size()))
        return;
    const units::UnitNames names = units::unitNames(ListeUnites->currentText());
    const QString& firstFormat = shared().TableUnites.format[std::size_t(p)][0];
    const QString& secondFormat = shared().TableUnites.format[std::size_t(p)][1];

    LabelUnitePoint[0]->setText(names.second);
    LabelUnitePoint[1]->setText(names.first);
    displayPage->showUnitNames(names.first, names.second);

    // Each box runs its change handler (set range page).
    ValeurEtalonnageHaut[1]->setText(formatNumber(0, firstFormat));
    ValeurEtalonnageBas[1]->setText(formatNumber(0, firstFormat));
    ValeurEtalonnageHaut[0]->setText(formatNumber(0, secondFormat));
    ValeurEtalonnageBas[0]->setText(formatNumber(0, secondFormat));

    host.curve().setIndexUnite(0);
    host.curve().setTexteUnite(names.second);
    host.curve().setFormatUnite(secondFormat);
    host.curve().setIndexUnite(1);
    host.curve().setTexteUnite(names.first);
    host.curve().setFormatUnite(firstFormat);

    host.Donne_Resume();
}

// ---- What the window asks of the page ---------------------------------------------------------

void SetRangePage::showGuidance(bool visible) {
    TexteGuidance->setVisible(visible);
}

std::optional<int> SetRangePage::chosenGuidanceBlock() const {
    const int r = chosenProductRow();
    // Without a product table there is no product to guide: no guidance table.
    return r < TableIdProduits.size() ? products::guidanceBlock(TableIdProduits[r]) : std::nullopt;
}
